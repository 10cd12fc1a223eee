/*
 * Registers a window class whose procedure is mainWindowProc, then creates a visible borderless
 * popup at the screen's size with the cursor hidden. The procedure turns destruction and Escape
 * into a quit message with code 0, Space into a pause toggle shown in the title, and R, Right and
 * Left into timeline calls made only once g_timeline exists.
 */
#include "runtime/main_window.h"

#include "runtime/frame.h"
#include "runtime/renderer.h"
#include "runtime/scene_timeline.h"

namespace
{
const char* const kWindowClass = "c";
const char* const kWindowTitle = "Dizuri Intro V";
const char* const kPausedTitle = "pause";
const char* const kRunningTitle = "Dizuri Intro 5";
}

HRESULT createMainWindow(HINSTANCE hInstance, int nCmdShow)
{
    WNDCLASSEXA wcex;
    wcex.cbSize = sizeof(WNDCLASSEXA);
    wcex.style = CS_HREDRAW | CS_VREDRAW;
    wcex.lpfnWndProc = mainWindowProc;
    wcex.cbClsExtra = 0;
    wcex.cbWndExtra = 0;
    wcex.hInstance = hInstance;
    wcex.hIcon = LoadIconA(hInstance, IDI_APPLICATION);
    wcex.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    wcex.hbrBackground = (HBRUSH)(COLOR_WINDOW + 1);
    wcex.lpszMenuName = nullptr;
    wcex.lpszClassName = kWindowClass;
    wcex.hIconSm = LoadIconA(hInstance, IDI_APPLICATION);
    // Registration fails on a name already registered, compared without case, so a second call
    // returns E_FAIL.
    if (!RegisterClassExA(&wcex))
        return E_FAIL;

    const int width = GetSystemMetrics(SM_CXSCREEN);
    const int height = GetSystemMetrics(SM_CYSCREEN);
    // The cursor counter starts at 0, so this one call takes it to -1 and hides the cursor.
    ShowCursor(FALSE);

    // CW_USEDEFAULT puts the window at the desktop's origin.
    g_window = CreateWindowExA(0, kWindowClass, kWindowTitle, WS_POPUP | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN,
                               CW_USEDEFAULT, CW_USEDEFAULT, width, height, nullptr, nullptr, hInstance, nullptr);
    if (!g_window)
        return E_FAIL;

    ShowWindow(g_window, nCmdShow);
    return S_OK;
}

LRESULT CALLBACK mainWindowProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message)
    {
    // WM_CLOSE and Alt+F4 reach this through DefWindowProcA's destruction, so closing the window
    // also ends the program.
    case WM_DESTROY:
        PostQuitMessage(0);
        return 0;

    case WM_KEYDOWN:
        // Every key-down counts, auto-repeats included. The timeline is touched only when it
        // exists (keys pressed during loading wait in the queue until the main loop).
        if (wParam == VK_ESCAPE)
            PostQuitMessage(0);
        if (wParam == VK_SPACE)
        {
            g_paused = !g_paused;
            SetWindowTextA(hWnd, g_paused ? kPausedTitle : kRunningTitle);
        }
        if (wParam == 'R' && g_timeline)
            g_timeline->restart();
        if (wParam == VK_RIGHT && g_timeline)
        {
            // One second forward in ten capped steps, each updating the scene current at that step.
            for (int i = 0; i < 10; ++i)
                g_timeline->advance(0.11f);
        }
        if (wParam == VK_LEFT && g_timeline)
            g_timeline->advance(-1.01f);
        return 0;

    default:
        // DefWindowProcA destroys the window on WM_CLOSE and sends WM_CLOSE on Alt+F4.
        return DefWindowProcA(hWnd, message, wParam, lParam);
    }
}
