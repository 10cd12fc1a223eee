#pragma once
// The scene timeline: the single owner of the scenes, their durations and the playing time
// (scene_timeline.cpp); and the loading progress that the scene builders report while the timeline
// is built. The demo's one timeline, its list of scenes and its loading steps are defined with the
// scenes, in scenes/demo_timeline.cpp: a program that builds the timeline links `scenes`.
#include "model/array.h"

class Scene;

class SceneTimeline
{
public:
    SceneTimeline();
    ~SceneTimeline();

    // The one timeline. The first call creates it, stores it in g_timeline and only then builds
    // it: every loading step calls back in here and must find the timeline under construction.
    static SceneTimeline* getInstance();

    // Adds the six scenes with their durations, loads them and gives them their shaders while the
    // loading bar is drawn. Called only by getInstance.
    void build();

    void addScene(Scene* scene, float seconds);

    // The scene whose interval [start, start + duration) holds the playing time, the starts summed
    // in single precision in playing order. The last scene has no end and also takes every time
    // that lies in no interval (negative times, NaN).
    Scene* getCurrentScene();

    // Moves the playing time by dt (forward steps capped at 0.1 s, backward steps not bounded)
    // and updates the scene that is current at the new time, and only that one, by the same step.
    void advance(float dt);

    // Playing time 0; every scene but the first (the loading scene) wound back to its own start.
    void restart();

    void unloadAll();
    Scene* getFirstScene();

    Array<Scene*> m_scenes;    // playing order
    Array<float> m_durations;  // seconds, index for index with m_scenes
    float m_time;              // seconds since the start of the first scene
};

extern SceneTimeline* g_timeline;  // NULL until the first SceneTimeline::getInstance
extern int g_loadingStep;          // loading steps reported so far

// Every loading step of a complete start-up: one per model of the four content scenes
// (549 + 24 + 126 + 10), eleven of the timeline's build and the last one of the entry point.
const int kLoadingStepsTotal = 721;

// Draws the loading bar at g_loadingStep / 721 (one whole frame), then counts the step.
void reportLoadingStep();

// Sets the loading scene's progress to step / total and draws one whole frame of it.
void drawLoadingProgress(int step, int total);
