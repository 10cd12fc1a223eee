#pragma once
// The program's entry function: window, renderer, timeline with the loading bar, music, message
// loop, shutdown. Returns the process exit value: 0 after Escape or a closed window, 1 after a
// failure, which has then been shown in a message box titled "error" and written to stderr.
#include "platform/win/win32.h"

int WINAPI wWinMain(HINSTANCE hInstance, HINSTANCE hPrevInstance, LPWSTR lpCmdLine, int nCmdShow);
