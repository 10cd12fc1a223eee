#pragma once
// A timeline of six stand-in scenes with the durations of the demo's timeline, for tests of the
// timeline's logic and of the keys. The scenes record every update they receive.
#include <cmath>
#include <vector>

#include "runtime/scene.h"
#include "runtime/scene_timeline.h"

class RecordingScene : public Scene
{
public:
    void update(float dt) override
    {
        updates.push_back(dt);
        Scene::update(dt);
    }
    std::vector<float> updates;
};

class FakeTimeline
{
public:
    static constexpr float kDurations[6] = {1e-05f, 60.0f, 100.0f, 68.0f, 3.0f, 1.0f};

    FakeTimeline()
    {
        for (int i = 0; i < 6; ++i)
            timeline.addScene(&scenes[i], kDurations[i]);
    }

    // Index of the scene the timeline picks now.
    int current()
    {
        Scene* scene = timeline.getCurrentScene();
        for (int i = 0; i < 6; ++i)
            if (scene == &scenes[i])
                return i;
        return -1;
    }

    // Start of scene i, summed in single precision in playing order, as the timeline does.
    static float start(int i)
    {
        float sum = 0.0f;
        for (int k = 0; k < i; ++k)
            sum = sum + kDurations[k];
        return sum;
    }

    static float below(float t) { return std::nextafter(t, -INFINITY); }

    void clearUpdates()
    {
        for (RecordingScene& s : scenes)
            s.updates.clear();
    }

    RecordingScene scenes[6];
    SceneTimeline timeline;
};
