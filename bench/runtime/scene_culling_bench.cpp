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

#include "bench/runtime/scene_bench_support.h"
#include "platform/gfx/headless.h"
#include "platform/win/win32.h"
#include "runtime/frame.h"
#include "runtime/renderer.h"
#include "runtime/scene.h"
#include "runtime/scene_timeline.h"

namespace {

using scene_bench::median;
using scene_bench::timeline;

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
