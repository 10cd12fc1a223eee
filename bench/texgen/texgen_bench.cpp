// The texture generators on their 2048 x 2048 images, each from the same state of the random
// sequence, and one whole generation with its upload on the headless device.
#include <benchmark/benchmark.h>

#include <memory>

#include "platform/crt_rand.h"
#include "platform/gfx/headless.h"
#include "runtime/renderer.h"
#include "runtime/texture_cache.h"
#include "texgen/texgen.h"

namespace {

// A cache whose scratch image is a buffer of the benchmark's own.
struct Scratch
{
    Scratch() : cache(std::make_unique<TextureCache>()) { cache->m_pixels = new unsigned[kGeneratedPixels](); }
    ~Scratch()
    {
        delete[] cache->m_pixels;
        cache->m_pixels = nullptr;
    }
    std::unique_ptr<TextureCache> cache;
};

void BM_Noise(benchmark::State& state)
{
    Scratch s;
    for (auto _ : state)
    {
        crt::setRandState(1);
        texgen::noiseImage(s.cache->m_pixels);
        benchmark::DoNotOptimize(s.cache->m_pixels[12345]);
    }
}
BENCHMARK(BM_Noise)->Unit(benchmark::kMillisecond);

void BM_Fractal(benchmark::State& state)
{
    Scratch s;
    for (auto _ : state)
    {
        crt::setRandState(1);
        s.cache->fill(0);
        texgen::fractalImage(s.cache->m_pixels);
        benchmark::DoNotOptimize(s.cache->m_pixels[12345]);
    }
    state.counters["steps/s"] =
        benchmark::Counter(double(texgen::kFractalIterations) * double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_Fractal)->Unit(benchmark::kMillisecond);

void BM_ValueNoise(benchmark::State& state)
{
    Scratch s;
    for (auto _ : state)
    {
        crt::setRandState(1);
        s.cache->valueNoise(8, 3);
        benchmark::DoNotOptimize(s.cache->m_pixels[12345]);
    }
}
BENCHMARK(BM_ValueNoise)->Unit(benchmark::kMillisecond);

// Slot 3: a black picture, then the blob image (16,384 blobs and density x 4,096 picture draws).
void BM_BlobField(benchmark::State& state)
{
    Scratch s;
    g_pictureBlobDensity = int(state.range(0));
    for (auto _ : state)
    {
        crt::setRandState(1);
        s.cache->fill(0);
        s.cache->blobField();
        benchmark::DoNotOptimize(s.cache->m_pixels[12345]);
    }
    g_pictureBlobDensity = 32;
}
BENCHMARK(BM_BlobField)->Arg(32)->Unit(benchmark::kMillisecond);

// The picture pass over a bright picture, where every blob draws pixels.
void BM_BlobFieldBrightPicture(benchmark::State& state)
{
    Scratch s;
    g_pictureBlobDensity = 32;
    for (auto _ : state)
    {
        crt::setRandState(1);
        s.cache->fill(255);
        s.cache->blobField();
        benchmark::DoNotOptimize(s.cache->m_pixels[12345]);
    }
}
BENCHMARK(BM_BlobFieldBrightPicture)->Unit(benchmark::kMillisecond);

void BM_Mandelbrot(benchmark::State& state)
{
    Scratch s;
    for (auto _ : state)
    {
        s.cache->fill(0);
        texgen::mandelbrotImage(s.cache->m_pixels);
        benchmark::DoNotOptimize(s.cache->m_pixels[12345]);
    }
}
BENCHMARK(BM_Mandelbrot)->Unit(benchmark::kMillisecond);

// The same image one pixel at a time through mandelbrotIterations (what the four-lane loop replaces).
void BM_MandelbrotScalar(benchmark::State& state)
{
    Scratch s;
    for (auto _ : state)
    {
        for (int i = 0; i < kGeneratedSize; ++i)
            for (int j = 0; j < kGeneratedSize; ++j)
                s.cache->m_pixels[size_t(j) * kGeneratedSize + i] = TextureCache::mandelbrotIterations(
                                                                        (i - 1024) * 0.0001220703125 - 0.1,
                                                                        (j - 1024) * 0.0001220703125 + 1.02) *
                                                                    0x01010101u;
        benchmark::DoNotOptimize(s.cache->m_pixels[12345]);
    }
}
BENCHMARK(BM_MandelbrotScalar)->Unit(benchmark::kMillisecond);

void BM_RenderText(benchmark::State& state)
{
    Scratch s;
    const int index = int(state.range(0));
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(renderText(s.cache->m_pixels, index));
    }
}
BENCHMARK(BM_RenderText)->Arg(4)->Arg(6)->Unit(benchmark::kMillisecond);

// A whole request of an image-less slot (scratch, zero image, upload, view) on the headless
// device: the fixed cost that every generated slot pays on top of its generator.
void BM_GenerateEmptySlot(benchmark::State& state)
{
    gfxUseHeadless(true);
    DXGI_SWAP_CHAIN_DESC sd = {};
    sd.BufferDesc.Width = 64;
    sd.BufferDesc.Height = 64;
    sd.BufferDesc.Format = DXGI_FORMAT_R8G8B8A8_UNORM;
    sd.SampleDesc.Count = 1;
    sd.BufferUsage = DXGI_USAGE_RENDER_TARGET_OUTPUT;
    sd.BufferCount = 1;
    sd.Windowed = TRUE;
    IDXGISwapChain* swap = nullptr;
    ID3D11DeviceContext* context = nullptr;
    if (FAILED(D3D11CreateDeviceAndSwapChain(nullptr, D3D_DRIVER_TYPE_HARDWARE, nullptr, 0, nullptr, 0,
                                             D3D11_SDK_VERSION, &sd, &swap, &g_device, nullptr, &context)))
    {
        state.SkipWithError("no headless device");
        return;
    }
    auto cache = std::make_unique<TextureCache>();
    for (auto _ : state)
    {
        cache->generateTexture(5);
        gfxFinish(g_device);
    }
    if (cache->m_generated_views[5])
        cache->m_generated_views[5]->Release();
    context->Release();
    swap->Release();
    g_device->Release();
    g_device = nullptr;
}
BENCHMARK(BM_GenerateEmptySlot)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
