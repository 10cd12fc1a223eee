#pragma once
// The main window: one borderless window over the whole screen, the cursor hidden, and the five
// keys of the demo (Escape quits, Space pauses, R restarts, Right and Left seek).
#include "platform/win/win32.h"

// g_window (the main window, NULL until created) is declared with the renderer, which reads it;
// g_paused (toggled by Space) with the frame, which honours it.

// Registers the window class "c" and creates the window "Dizuri Intro V" at the screen's size.
// E_FAIL when the class cannot be registered or the window cannot be created.
HRESULT createMainWindow(HINSTANCE hInstance, int nCmdShow);

LRESULT CALLBACK mainWindowProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);
