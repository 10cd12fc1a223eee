// The dog-walk scene on the CPU: building it, and the per-frame work of advancing its 480 tracks and
// computing the world matrices of its visible meshes through their parent chains.
#include <benchmark/benchmark.h>

#include "model/model.h"
#include "scenes/scene_dog_walk3.h"

static void BM_Construct(benchmark::State& state)
{
    for (auto _ : state)
    {
        SceneDogWalk3 scene(static_cast<int>(state.range(0)));
        benchmark::DoNotOptimize(scene.m_models);
    }
}
BENCHMARK(BM_Construct)->Arg(0)->Arg(6);

static void BM_FrameMatrices(benchmark::State& state)
{
    SceneDogWalk3 scene(static_cast<int>(state.range(0)));
    float sum = 0;
    for (auto _ : state)
    {
        scene.update(0.016f);
        for (unsigned i = 0; i < scene.m_models_num; i++)
        {
            Model* m = scene.m_models[i];
            if (m->getVertexCount() != 0 && !m->m_hidden)
                sum += m->getWorldMatrix().m[3][0];
        }
    }
    benchmark::DoNotOptimize(sum);
}
BENCHMARK(BM_FrameMatrices)->Arg(5)->Arg(6);

BENCHMARK_MAIN();
