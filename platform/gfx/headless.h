#pragma once
// Test and recording helpers of the graphics layer.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/gfx/d3d11.h"

// Selects the headless device (EGL on Mesa's surfaceless platform, no window)
// for every later D3D11CreateDeviceAndSwapChain, even when the swap chain names
// an OutputWindow. A swap chain without OutputWindow is always headless.
void gfxUseHeadless(bool headless);

// The windowed device finds the SDL window of an OutputWindow through
// platformSdlWindow (wintypes.h): the window layer's, or, in a program without
// the window layer, its own definition.

// The back buffer of the swap chain as R8G8B8A8 bytes, top row first, width*4
// bytes per row. False (and nothing written) when the swap chain is NULL.
bool gfxReadBackBuffer(IDXGISwapChain* swapChain, std::vector<uint8_t>& rgba, UINT* width, UINT* height);

// Waits until the device has finished every command given so far (benchmarks).
void gfxFinish(ID3D11Device* device);

// Counters for tests and benchmarks: GL programs linked so far (one per vertex/pixel pair).
struct GfxStats
{
    uint64_t programsLinked;
    uint64_t draws;
    uint64_t stateChanges;  // GL state calls actually issued for state binds
};
GfxStats gfxStats();

// Refusals so far in this process: calls that failed on their arguments and
// draws, updates and clears that were dropped. `last` names the call and the
// field, as "CreateBuffer: ByteWidth is 0". With DEMO_GFX_DEBUG=1 in the
// environment each refusal is also printed on stderr as it happens.
struct GfxRefusals
{
    uint64_t count;
    std::string last;
};
GfxRefusals gfxRefusals();
