#pragma once
// What the runtime benchmarks share: the program's renderer on the headless device at 1280 x 720;
// for the real scenes, the whole timeline built once from the content pack (run from the run
// directory) with its clock left to the benchmark; and the median of a run of samples.
#include <algorithm>
#include <cstdlib>
#include <vector>

#include "platform/gfx/headless.h"
#include "platform/win/win32.h"
#include "runtime/frame.h"
#include "runtime/renderer.h"
#include "runtime/scene_timeline.h"

namespace scene_bench {

inline LRESULT CALLBACK windowProc(HWND w, UINT m, WPARAM wp, LPARAM lp) { return DefWindowProcA(w, m, wp, lp); }

// The program's renderer on the headless device, for a hidden 1280 x 720 window; aborts when it
// cannot start.
inline void startRenderer()
{
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    WNDCLASSEXA wcex = {};
    wcex.cbSize = sizeof(wcex);
    wcex.lpfnWndProc = windowProc;
    wcex.lpszClassName = "scene_bench";
    RegisterClassExA(&wcex);
    g_window = CreateWindowExA(0, "scene_bench", "bench", WS_POPUP, 0, 0, 1280, 720, NULL, NULL, NULL, NULL);
    gfxUseHeadless(true);
    if (FAILED(createRenderer()))
        std::abort();
}

// The timeline, built on first use with the renderer.
inline SceneTimeline* timeline()
{
    static SceneTimeline* built = [] {
        startRenderer();
        SceneTimeline* t = SceneTimeline::getInstance();
        reportLoadingStep();
        t->restart();
        g_timelineAdvance = nullptr;  // the benchmark moves the scenes' clocks itself
        return t;
    }();
    return built;
}

inline double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0.0 : v[v.size() / 2];
}

}  // namespace scene_bench
