// Tick clock and debugger output.
#include "platform/win/detail.h"
#include "platform/win/win32.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace platform_win
{
uint32_t realTickCount()
{
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    // Seconds and nanoseconds are joined in 64 bits before truncation: 5 s and 250000000 ns give
    // 5250.
    const uint64_t ms = uint64_t(ts.tv_sec) * 1000u + uint64_t(ts.tv_nsec) / 1000000u;
    return uint32_t(ms);  // wraps like the system's counter
}

bool parseTickStep(const char* text, uint32_t* step)
{
    // An empty value fails too, so DEMO_TICK_MS set to "" prints the warning and keeps the real
    // clock.
    if (!text || !*text)
        return false;
    uint64_t value = 0;
    for (const char* p = text; *p; ++p)
    {
        if (*p < '0' || *p > '9')
            return false;
        value = value * 10 + uint64_t(*p - '0');
        // Checked after each digit, so the 64-bit sum never overflows; "4294967296" fails on its
        // last digit.
        if (value > UINT32_MAX)
            return false;
    }
    *step = uint32_t(value);
    return true;
}
}

namespace
{
struct TickMode
{
    bool fixed = false;
    uint32_t step = 0;
};

TickMode readTickMode()
{
    TickMode mode;
    const char* text = std::getenv("DEMO_TICK_MS");
    if (!text)
        return mode;
    if (platform_win::parseTickStep(text, &mode.step))
        mode.fixed = true;
    else
        std::fprintf(stderr, "DEMO_TICK_MS=\"%s\" is not a whole number of milliseconds; using the real clock\n", text);
    return mode;
}

std::atomic<uint32_t> g_fixedTick{0};
}

DWORD WINAPI GetTickCount(void)
{
    // Read on the first call only; later changes to the environment are not seen.
    static const TickMode mode = readTickMode();
    if (mode.fixed)
        return g_fixedTick.fetch_add(mode.step, std::memory_order_relaxed) + mode.step;
    return platform_win::realTickCount();
}

void WINAPI OutputDebugStringA(LPCSTR text)
{
    if (text)
        std::fputs(text, stderr);
}
