// Frames of the real scenes with and without frustum culling, alternated frame by frame in one
// process at 1280 x 720 on the headless device: the whole timeline is built from the content pack
// (run from the run directory), then each scene is held at a few times of its own and drawn.
//
//   cd build/run && SDL_VIDEODRIVER=offscreen ../bench/runtime/scene_culling_bench
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <vector>

#include "platform/gfx/headless.h"
#include "platform/win/win32.h"
#include "runtime/frame.h"
#include "runtime/renderer.h"
#include "runtime/scene.h"
#include "runtime/scene_timeline.h"

namespace {

LRESULT CALLBACK benchWindowProc(HWND w, UINT m, WPARAM wp, LPARAM lp) { return DefWindowProcA(w, m, wp, lp); }

SceneTimeline* timeline()
{
    static SceneTimeline* built = [] {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        WNDCLASSEXA wcex = {};
        wcex.cbSize = sizeof(wcex);
        wcex.lpfnWndProc = benchWindowProc;
        wcex.lpszClassName = "scene_culling_bench";
        RegisterClassExA(&wcex);
        g_window = CreateWindowExA(0, "scene_culling_bench", "bench", WS_POPUP, 0, 0, 1280, 720, NULL, NULL, NULL,
                                   NULL);
        gfxUseHeadless(true);
        if (FAILED(createRenderer()))
            std::abort();
        SceneTimeline* t = SceneTimeline::getInstance();
        reportLoadingStep();
        t->restart();
        g_timelineAdvance = nullptr;
        return t;
    }();
    return built;
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0.0 : v[v.size() / 2];
}

// Arg: the timeline index of the scene (1 = Scene1, 2 = Scene2, 3 = Scene3). Every iteration draws the
// scene at each of five times spread over it, once with culling and once without.
void BM_CullingRatio(benchmark::State& state)
{
    Scene* scene = timeline()->m_scenes[state.range(0)];
    const float lengths[4] = {0, 60, 100, 68};
    const float length = lengths[state.range(0)];
    std::vector<double> on_ms, off_ms;
    double culled = 0;
    for (auto _ : state)
    {
        double on = 0, off = 0;
        for (int k = 0; k < 5; k++)
        {
            scene->update(length * (k + 0.5f) / 5.0f - scene->m_time);
            for (int pass = 0; pass < 2; pass++)
            {
                g_frustumCulling = (pass == 0);
                const auto t0 = std::chrono::steady_clock::now();
                renderFrame(scene);
                gfxFinish(g_device);
                const double ms =
                    std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
                if (pass == 0)
                {
                    on += ms;
                    culled += g_modelsCulled;
                }
                else
                    off += ms;
            }
        }
        on_ms.push_back(on / 5);
        off_ms.push_back(off / 5);
    }
    g_frustumCulling = true;
    state.counters["culled_ms"] = median(on_ms);
    state.counters["all_ms"] = median(off_ms);
    state.counters["ratio"] = median(on_ms) / median(off_ms);
    state.counters["culled_models"] = culled / (5.0 * double(state.iterations()));
    state.counters["models"] = scene->m_models_num;
}
BENCHMARK(BM_CullingRatio)->Arg(1)->Arg(2)->Arg(3)->Unit(benchmark::kMillisecond)->MinTime(4.0)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
