/*
 * Starts the renderer once per process behind a popup window whose procedure hands every message
 * to DefWindowProcA: the window, of the asked size, goes into g_window, and the headless device is
 * chosen before createRenderer runs.
 */
#include "tests/scene1/headless_renderer.h"

#include "platform/gfx/headless.h"
#include "platform/win/win32.h"
#include "runtime/renderer.h"

namespace {

LRESULT CALLBACK windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    return DefWindowProcA(window, message, wParam, lParam);
}

}  // namespace

bool startHeadlessRenderer(int width, int height)
{
    // Only a successful start is remembered; after a failure the flag stays false.
    static bool started = false;
    if (started) return true;

    WNDCLASSEXA wcex = {};
    wcex.cbSize = sizeof(WNDCLASSEXA);
    wcex.lpfnWndProc = windowProc;
    wcex.lpszClassName = "scene1_tests";
    if (!RegisterClassExA(&wcex)) return false;
    g_window = CreateWindowExA(0, "scene1_tests", "scene1 tests", WS_POPUP, 0, 0, width, height, NULL, NULL, NULL,
                               NULL);
    if (!g_window) return false;
    gfxUseHeadless(true);
    started = SUCCEEDED(createRenderer());
    return started;
}
