// The demo's one timeline: created on first use and built from its six scenes while the loading
// bar is drawn, one step per model. Declared with the timeline in runtime/scene_timeline.h; its
// playing logic is runtime/scene_timeline.cpp.
#include "runtime/frame.h"
#include "runtime/picture_scenes.h"
#include "runtime/scene.h"
#include "runtime/scene_timeline.h"
#include "scenes/content_scene.h"
#include "scenes/scene1.h"
#include "scenes/scene2.h"
#include "scenes/scene3.h"
#include "scenes/scene4.h"

int g_loadingStep = 0;

namespace
{
// The picture between Scene3 and Scene4. The only data path written with a forward slash.
const char* const kPicturePath = "data/rysunek_ural.png";
}

SceneTimeline* SceneTimeline::getInstance()
{
    if (!g_timeline)
    {
        g_timeline = new SceneTimeline();
        // From here on every frame advances this timeline, the loading frames of the build too.
        g_timelineAdvance = [](float dt) { SceneTimeline::getInstance()->advance(dt); };
        g_timelineUnloadAll = [] { SceneTimeline::getInstance()->unloadAll(); };
        g_timeline->build();
    }
    return g_timeline;
}

void SceneTimeline::build()
{
    addScene(new SceneLoading(), 1e-05f);
    addScene(new Scene1(), 60.0f);
    addScene(new Scene2(), 100.0f);
    addScene(new Scene3(), 68.0f);
    addScene(new SceneTextureShow(kPicturePath), 3.0f);
    addScene(new Scene4(), 1.0f);  // open-ended: its duration is never read

    // The loading scene first, with its shaders, so that the first step can draw the bar.
    m_scenes[0]->load();
    m_scenes[0]->loadShaders();
    reportLoadingStep();

    const unsigned n = m_scenes.m_count;
    for (unsigned i = 1; i < n; ++i)
    {
        m_scenes[i]->load();
        reportLoadingStep();
    }
    for (unsigned i = 1; i < n; ++i)
    {
        m_scenes[i]->loadShaders();
        reportLoadingStep();
    }
}

void reportLoadingStep()
{
    drawLoadingProgress(g_loadingStep, kLoadingStepsTotal);
    g_loadingStep = g_loadingStep + 1;
}

void drawLoadingProgress(int step, int total)
{
    // The build puts the loading scene first.
    SceneLoading* loading = static_cast<SceneLoading*>(SceneTimeline::getInstance()->getFirstScene());
    loading->m_progress = static_cast<float>(step) / static_cast<float>(total);
    renderFrame(loading);
}
