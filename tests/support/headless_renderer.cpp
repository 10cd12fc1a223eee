/*
 * Provides the program's renderer for tests on a headless device. It first makes a hidden popup
 * window in g_window with a pass-through window procedure, then switches graphics to headless and
 * calls createRenderer. readBackBuffer copies the back buffer of g_swapChain into an Image, so it
 * is used after startHeadlessRenderer. Every failure throws std::runtime_error.
 */
#include "tests/support/headless_renderer.h"

#include <stdexcept>

#include "platform/gfx/headless.h"
#include "platform/win/win32.h"
#include "runtime/renderer.h"

namespace testsupport {

namespace {

LRESULT CALLBACK windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    return DefWindowProcA(window, message, wParam, lParam);
}

}  // namespace

void createHiddenWindow(unsigned width, unsigned height)
{
    WNDCLASSEXA wcex = {};
    wcex.cbSize = sizeof(WNDCLASSEXA);
    wcex.lpfnWndProc = windowProc;
    wcex.lpszClassName = "test_window";
    if (!RegisterClassExA(&wcex))
        throw std::runtime_error("RegisterClassExA failed");
    g_window = CreateWindowExA(0, "test_window", "test window", WS_POPUP, 0, 0, int(width), int(height), NULL, NULL,
                               NULL, NULL);
    if (!g_window)
        throw std::runtime_error("CreateWindowExA failed (SDL_VIDEODRIVER=offscreen?)");
}

void startHeadlessRenderer(unsigned width, unsigned height)
{
    createHiddenWindow(width, height);
    gfxUseHeadless(true);
    if (FAILED(createRenderer()))
        throw std::runtime_error("createRenderer failed");
}

Image readBackBuffer()
{
    Image image;
    UINT w = 0, h = 0;
    // The read fills the pixels and the width and height.
    if (!gfxReadBackBuffer(g_swapChain, image.rgba, &w, &h))
        throw std::runtime_error("gfxReadBackBuffer failed");
    image.width = w;
    image.height = h;
    return image;
}

}  // namespace testsupport
