// A small program on the window layer, run by the tests as a child process:
//   win_probe ticks N      prints N GetTickCount values
//   win_probe box          shows a message box, then exits with 3
//   win_probe window       makes a desktop-sized window and prints its client size
//   win_probe demo FILE    opens the full-screen window, plays FILE through the
//                          music commands, and runs the message loop until Escape
//                          or a close request; exits with WM_QUIT's code
#include "platform/win/win32.h"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace
{
LRESULT CALLBACK probeProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message)
    {
    case WM_DESTROY:
        PostQuitMessage(0);
        return 0;
    case WM_KEYDOWN:
        if (wParam == VK_ESCAPE)
            PostQuitMessage(0);
        return 0;
    default:
        return DefWindowProcA(window, message, wParam, lParam);
    }
}

bool registerProbeClass()
{
    WNDCLASSEXA wcex = {};
    wcex.cbSize = sizeof(WNDCLASSEXA);
    wcex.style = CS_HREDRAW | CS_VREDRAW;
    wcex.lpfnWndProc = probeProc;
    wcex.hIcon = LoadIconA(nullptr, IDI_APPLICATION);
    wcex.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    wcex.hbrBackground = (HBRUSH)(COLOR_WINDOW + 1);
    wcex.lpszClassName = "c";
    wcex.hIconSm = wcex.hIcon;
    return RegisterClassExA(&wcex) != 0;
}

// Prints the client size of a desktop-sized window, or fails like the program does.
int window()
{
    if (!registerProbeClass())
        return 10;
    HWND window = CreateWindowExA(0, "c", "probe window", WS_POPUP, CW_USEDEFAULT, CW_USEDEFAULT,
                                  GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN), nullptr, nullptr,
                                  nullptr, nullptr);
    RECT rect;
    if (!window || !platformSdlWindow(window) || !GetClientRect(window, &rect))
    {
        MessageBoxA(nullptr, "no window", "error", MB_ICONERROR);
        return 11;
    }
    std::printf("%d %d\n", int(rect.right), int(rect.bottom));
    return 0;
}

int demo(const char* file)
{
    if (!registerProbeClass())
        return 10;
    const int width = GetSystemMetrics(SM_CXSCREEN), height = GetSystemMetrics(SM_CYSCREEN);
    ShowCursor(FALSE);
    HWND window = CreateWindowExA(0, "c", "probe window", WS_POPUP | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN,
                                  CW_USEDEFAULT, CW_USEDEFAULT, width, height, nullptr, nullptr, nullptr, nullptr);
    if (!window)
    {
        MessageBoxA(nullptr, "no window", "error", MB_ICONERROR);
        return 11;
    }
    ShowWindow(window, SW_SHOWDEFAULT);

    const std::string open = std::string("open \"") + file + "\" type mpegvideo alias song1";
    std::printf("open %u\n", unsigned(mciSendStringA(open.c_str(), nullptr, 0, nullptr)));
    std::printf("play %u\n", unsigned(mciSendStringA("play song1", nullptr, 0, nullptr)));
    std::fflush(stdout);

    MSG msg = {0};
    while (msg.message != WM_QUIT)
    {
        if (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
        {
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
        else
            SDL_Delay(1);  // a frame would be drawn here
    }
    std::printf("close %u\n", unsigned(mciSendStringA("close song1", nullptr, 0, nullptr)));
    return int(msg.wParam);
}
}

int main(int argc, char** argv)
{
    if (argc == 3 && std::strcmp(argv[1], "ticks") == 0)
    {
        for (int i = 0, n = std::atoi(argv[2]); i < n; ++i)
            std::printf("%s%u", i ? " " : "", unsigned(GetTickCount()));
        std::printf("\n");
        return 0;
    }
    if (argc == 2 && std::strcmp(argv[1], "box") == 0)
    {
        MessageBoxA(nullptr, "probe text", "probe caption", MB_ICONERROR);
        return 3;
    }
    if (argc == 2 && std::strcmp(argv[1], "window") == 0)
        return window();
    if (argc == 3 && std::strcmp(argv[1], "demo") == 0)
        return demo(argv[2]);
    std::fprintf(stderr, "usage: win_probe ticks N | box | window | demo FILE\n");
    return 2;
}
