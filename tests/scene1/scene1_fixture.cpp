/*
 * Loads Scene1 once per process the way the program does, and draws frames of it on the headless
 * renderer. The hook stored in g_timelineAdvance is swapped during the load, so that each loading
 * frame records the model count and camera it sees and advances the timeline by kStep. After the
 * load, the timeline is restarted and the hook becomes a no-op, so later frames never move the
 * timeline.
 */
#include "tests/scene1/scene1_fixture.h"

#include "model/model.h"
#include "runtime/frame.h"
#include "runtime/picture_scenes.h"
#include "runtime/scene_timeline.h"
#include "tests/support/headless_renderer.h"

#include <cstdlib>

namespace scene1test {

namespace {

// Non-null only while loadRecording runs, so frames drawn outside it record nothing.
Scene1* g_recorded = nullptr;
std::vector<StepSeen>* g_seen = nullptr;

void recordAndAdvance(float)
{
    if (g_recorded) g_seen->push_back({g_recorded->m_models_num, g_recorded->m_camera});
    g_timeline->advance(kStep);
}

// Keeps the timeline still, so every frame drawn after the load is fixed.
void holdStill(float) {}

LoadedScene1 load(int width, int height)
{
    // The hidden window needs no display.
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    testsupport::startHeadlessRenderer(unsigned(width), unsigned(height));

    LoadedScene1 loaded;
    g_timeline = new SceneTimeline();
    SceneLoading* loading = new SceneLoading();
    loaded.scene = new Scene1();
    g_timeline->addScene(loading, 1e-05f);
    g_timeline->addScene(loaded.scene, 60.0f);
    loading->load();
    loading->loadShaders();

    // The load reports its steps through g_loadingStep, so the count is the difference across the
    // call.
    const int before = g_loadingStep;
    loadRecording(loaded.scene, loaded.seen);
    loaded.steps = g_loadingStep - before;
    loaded.scene->loadShaders();

    // The restart leaves model k's clock at minus k steps, since it joined the scene k loading
    // frames late.
    g_timeline->restart();
    for (unsigned k = 0; k < loaded.scene->m_models_num; ++k)
        loaded.clocks_after_restart.push_back(loaded.scene->m_models[k]->m_x_position->m_time);
    g_timelineAdvance = holdStill;
    return loaded;
}

}  // namespace

const LoadedScene1& loadScene1(int width, int height)
{
    // Function-local static, so the first call's width and height win.
    static const LoadedScene1 loaded = load(width, height);
    return loaded;
}

void loadRecording(Scene1* scene, std::vector<StepSeen>& seen)
{
    g_recorded = scene;
    g_seen = &seen;
    g_timelineAdvance = recordAndAdvance;
    try {
        scene->load();
    } catch (...) {
        g_recorded = nullptr;
        g_timelineAdvance = holdStill;
        throw;
    }
    g_recorded = nullptr;
    g_timelineAdvance = holdStill;
}

// Moves the clocks by the gap from the x-position clock, for example from -5.43 to 5 via
// update(10.43).
void setTrackClock(Model* model, float t) { model->update(t - model->m_x_position->m_time); }

testsupport::Image drawFrame(Scene* scene, bool sky_only)
{
    // The hidden flags are saved and restored, so a sky-only frame leaves the scene as it was.
    std::vector<bool> hidden(scene->m_models_num);
    for (unsigned k = 0; k < scene->m_models_num; ++k) {
        hidden[k] = scene->m_models[k]->m_hidden;
        if (sky_only) scene->m_models[k]->m_hidden = true;
    }
    renderFrame(scene);
    for (unsigned k = 0; k < scene->m_models_num; ++k) scene->m_models[k]->m_hidden = hidden[k];

    return testsupport::readBackBuffer();
}

}  // namespace scene1test
