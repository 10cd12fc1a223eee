#include "tests/scene1/scene1_fixture.h"

#include "model/model.h"
#include "platform/gfx/headless.h"
#include "platform/win/win32.h"
#include "runtime/frame.h"
#include "runtime/picture_scenes.h"
#include "runtime/renderer.h"
#include "runtime/scene_timeline.h"

#include <algorithm>
#include <cstdlib>
#include <stdexcept>

namespace scene1test {

namespace {

Scene1* g_recorded = nullptr;
std::vector<StepSeen>* g_seen = nullptr;

void recordAndAdvance(float)
{
    if (g_recorded) g_seen->push_back({g_recorded->m_models_num, g_recorded->m_camera});
    g_timeline->advance(kStep);
}

void holdStill(float) {}

LRESULT CALLBACK windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    return DefWindowProcA(window, message, wParam, lParam);
}

void startRenderer(int width, int height)
{
    WNDCLASSEXA wcex = {};
    wcex.cbSize = sizeof(WNDCLASSEXA);
    wcex.lpfnWndProc = windowProc;
    wcex.lpszClassName = "scene1_tests";
    if (!RegisterClassExA(&wcex)) throw std::runtime_error("RegisterClassExA failed");
    g_window = CreateWindowExA(0, "scene1_tests", "scene1 tests", WS_POPUP, 0, 0, width, height, NULL, NULL, NULL,
                               NULL);
    if (!g_window) throw std::runtime_error("CreateWindowExA failed");
    gfxUseHeadless(true);
    if (FAILED(createRenderer())) throw std::runtime_error("createRenderer failed");
}

LoadedScene1 load(int width, int height)
{
    // The hidden window needs no display.
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    startRenderer(width, height);

    LoadedScene1 loaded;
    g_timeline = new SceneTimeline();
    SceneLoading* loading = new SceneLoading();
    loaded.scene = new Scene1();
    g_timeline->addScene(loading, 1e-05f);
    g_timeline->addScene(loaded.scene, 60.0f);
    loading->load();
    loading->loadShaders();

    const int before = g_loadingStep;
    loadRecording(loaded.scene, loaded.seen);
    loaded.steps = g_loadingStep - before;
    loaded.scene->loadShaders();

    g_timeline->restart();
    for (unsigned k = 0; k < loaded.scene->m_models_num; ++k)
        loaded.clocks_after_restart.push_back(loaded.scene->m_models[k]->m_x_position->m_time);
    g_timelineAdvance = holdStill;
    return loaded;
}

}  // namespace

const LoadedScene1& loadScene1(int width, int height)
{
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

void setTrackClock(Model* model, float t) { model->update(t - model->m_x_position->m_time); }

Frame drawFrame(Scene* scene, bool sky_only)
{
    std::vector<bool> hidden(scene->m_models_num);
    for (unsigned k = 0; k < scene->m_models_num; ++k) {
        hidden[k] = scene->m_models[k]->m_hidden;
        if (sky_only) scene->m_models[k]->m_hidden = true;
    }
    renderFrame(scene);
    for (unsigned k = 0; k < scene->m_models_num; ++k) scene->m_models[k]->m_hidden = hidden[k];

    Frame frame;
    if (!gfxReadBackBuffer(g_swapChain, frame.rgba, &frame.width, &frame.height))
        throw std::runtime_error("gfxReadBackBuffer failed");
    return frame;
}

double shareDiffering(const Frame& a, const Frame& b, int tolerance)
{
    if (a.rgba.size() != b.rgba.size() || a.rgba.empty()) return 1.0;
    size_t differing = 0;
    for (size_t i = 0; i < a.rgba.size(); i += 4) {
        int diff = 0;
        for (int c = 0; c < 3; ++c) diff = std::max(diff, std::abs(a.rgba[i + c] - b.rgba[i + c]));
        differing += diff > tolerance;
    }
    return double(differing) / double(a.rgba.size() / 4);
}

}  // namespace scene1test
