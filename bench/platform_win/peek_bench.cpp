// Per-pass cost of the message loop with an empty queue: PeekMessageA pumps the
// window system every time. Needs a display; without one it reports an error.
#include "platform/win/win32.h"

#include <benchmark/benchmark.h>

namespace
{
LRESULT CALLBACK benchProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    return DefWindowProcA(window, message, wParam, lParam);
}

HWND benchWindow()
{
    static HWND window = [] {
        WNDCLASSEXA wcex = {};
        wcex.cbSize = sizeof(WNDCLASSEXA);
        wcex.lpfnWndProc = benchProc;
        wcex.lpszClassName = "bench";
        RegisterClassExA(&wcex);
        return CreateWindowExA(0, "bench", "bench", WS_POPUP | WS_VISIBLE, CW_USEDEFAULT, CW_USEDEFAULT, 0, 0,
                               nullptr, nullptr, nullptr, nullptr);
    }();
    return window;
}

void BM_PeekMessageEmptyQueue(benchmark::State& state)
{
    if (!benchWindow())
    {
        state.SkipWithError("no display");
        return;
    }
    MSG msg;
    for (auto _ : state)
    {
        BOOL got = PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE);
        if (got)
            DispatchMessageA(&msg);
        benchmark::DoNotOptimize(got);
    }
}
BENCHMARK(BM_PeekMessageEmptyQueue);

void BM_GetTickCount(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(GetTickCount());
}
BENCHMARK(BM_GetTickCount);
}

BENCHMARK_MAIN();
