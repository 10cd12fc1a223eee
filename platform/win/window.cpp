// Window classes, windows and the per-thread message queue on SDL2.
#include "platform/win/detail.h"
#include "platform/win/win32.h"

#include <SDL.h>
#include <strings.h>

#include <atomic>
#include <cstdio>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

struct PlatformWindow
{
    SDL_Window* sdl = nullptr;
    Uint32 sdlId = 0;
    WNDPROC proc = nullptr;
    std::thread::id owner;
    bool destroying = false;  // inside its WM_DESTROY
    bool destroyed = false;
};

struct PlatformIcon
{
    int unused;
};
struct PlatformCursor
{
    int unused;
};

namespace
{
struct WindowClass
{
    std::string name;
    WNDPROC proc;
};

// Classes and windows of the process. Windows are never freed: a handle stays a
// valid pointer for the whole run, so a stale handle is recognised, not followed.
std::mutex g_mutex;
std::vector<WindowClass> g_classes;
std::vector<PlatformWindow*> g_windows;

std::atomic<int> g_cursorCounter{0};

PlatformIcon g_applicationIcon;
PlatformCursor g_arrowCursor;

// The calling thread's messages. WM_QUIT is kept apart and handed out only when no
// other message waits.
struct ThreadQueue
{
    std::deque<MSG> messages;
    bool quitPending = false;
    int quitCode = 0;
};
thread_local ThreadQueue t_queue;

bool isOurs(HWND window)  // g_mutex held
{
    for (PlatformWindow* w : g_windows)
        if (w == window)
            return true;
    return false;
}

// The procedure of a living window, or nullptr.
WNDPROC liveProcedure(HWND window)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    return window && isOurs(window) && !window->destroyed ? window->proc : nullptr;
}

void applyCursor()
{
    if (!SDL_WasInit(SDL_INIT_VIDEO))
        return;
    SDL_ShowCursor(g_cursorCounter.load() >= 0 ? SDL_ENABLE : SDL_DISABLE);
    SDL_SetCursor(nullptr);  // applies the state to windows made since, too

}

bool desktopRect(SDL_Rect* rect)
{
    if (!platform_win::initSdlSubsystem(SDL_INIT_VIDEO))
        return false;
    SDL_DisplayMode mode;
    if (SDL_GetDisplayBounds(0, rect) != 0 || SDL_GetDesktopDisplayMode(0, &mode) != 0)
        return false;
    rect->w = mode.w;
    rect->h = mode.h;
    return true;
}

void post(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    MSG msg;
    msg.hwnd = window;
    msg.message = message;
    msg.wParam = wParam;
    msg.lParam = lParam;
    msg.time = platform_win::realTickCount();
    t_queue.messages.push_back(msg);
}

// The window an SDL event is meant for: ours with that id; events without a window
// (id 0) go to the thread's first living window. nullptr: drop the event.
HWND eventTarget(Uint32 sdlId)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    const std::thread::id self = std::this_thread::get_id();
    for (PlatformWindow* w : g_windows)
        if (sdlId != 0 && w->sdlId == sdlId)
            return w->destroyed ? nullptr : w;
    if (sdlId != 0)
        return nullptr;
    for (PlatformWindow* w : g_windows)
        if (!w->destroyed && w->owner == self)
            return w;
    return nullptr;
}

std::vector<HWND> liveWindowsOfThisThread()
{
    std::lock_guard<std::mutex> lock(g_mutex);
    std::vector<HWND> result;
    for (PlatformWindow* w : g_windows)
        if (!w->destroyed && w->owner == std::this_thread::get_id())
            result.push_back(w);
    return result;
}

void translateKey(const SDL_KeyboardEvent& key)
{
    const unsigned vk = platform_win::virtualKeyFromSdl(key.keysym.sym, key.keysym.scancode);
    if (vk == 0)
        return;
    HWND target = eventTarget(key.windowID);
    if (!target)
        return;
    const bool down = key.type == SDL_KEYDOWN;
    const Uint16 mod = key.keysym.mod;
    // Alt (without Ctrl, which would make it AltGr) or F10 make a system key.
    const bool alt = (mod & KMOD_ALT) != 0 && (mod & KMOD_CTRL) == 0;
    const bool system = alt || vk == VK_F10 || (vk == VK_MENU && (mod & KMOD_CTRL) == 0);
    // lParam: repeat count 1; bit 29 Alt held; bit 30 key was down before; bit 31 release.
    uint32_t bits = 1;
    if (alt)
        bits |= 1u << 29;
    if (!down || key.repeat)
        bits |= 1u << 30;
    if (!down)
        bits |= 1u << 31;
    UINT message = down ? (system ? WM_SYSKEYDOWN : WM_KEYDOWN) : (system ? WM_SYSKEYUP : WM_KEYUP);
    post(target, message, WPARAM(vk), LPARAM(bits));
}

void pumpEvents()
{
    if (!SDL_WasInit(SDL_INIT_VIDEO))
        return;
    SDL_Event event;
    while (SDL_PollEvent(&event))
    {
        switch (event.type)
        {
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            translateKey(event.key);
            break;
        case SDL_WINDOWEVENT:
            if (event.window.event == SDL_WINDOWEVENT_CLOSE && event.window.windowID != 0)
                if (HWND target = eventTarget(event.window.windowID))
                    post(target, WM_CLOSE, 0, 0);
            break;
        case SDL_QUIT:
            // A termination request (SDL_QUIT also follows the close request of the
            // last window; the repeated WM_CLOSE goes with the destroyed window).
            for (HWND target : liveWindowsOfThisThread())
                post(target, WM_CLOSE, 0, 0);
            break;
        default:
            break;
        }
    }
}

bool inRange(UINT message, UINT filterMin, UINT filterMax)
{
    return (filterMin == 0 && filterMax == 0) || (message >= filterMin && message <= filterMax);
}

// Removes the window from the screen, lets its procedure see WM_DESTROY, then
// forgets its queued messages.
void destroyWindow(HWND window)
{
    WNDPROC proc = nullptr;
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        if (!window || !isOurs(window) || window->destroyed || window->destroying)
            return;
        window->destroying = true;  // a close request from inside WM_DESTROY is not a second destruction
        proc = window->proc;
    }
    SDL_HideWindow(window->sdl);
    proc(window, WM_DESTROY, 0, 0);
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        window->destroyed = true;
    }
    std::deque<MSG>& q = t_queue.messages;
    for (auto it = q.begin(); it != q.end();)
        it = it->hwnd == window ? q.erase(it) : it + 1;
}
}

SDL_Window* platformSdlWindow(HWND window)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    return window && isOurs(window) ? window->sdl : nullptr;
}

ATOM WINAPI RegisterClassExA(const WNDCLASSEXA* wcex)
{
    if (!wcex || wcex->cbSize != sizeof(WNDCLASSEXA) || !wcex->lpfnWndProc || !wcex->lpszClassName ||
        !*wcex->lpszClassName)
        return 0;
    std::lock_guard<std::mutex> lock(g_mutex);
    for (const WindowClass& c : g_classes)
        if (strcasecmp(c.name.c_str(), wcex->lpszClassName) == 0)
            return 0;
    g_classes.push_back({wcex->lpszClassName, wcex->lpfnWndProc});
    return ATOM(0xC000u + g_classes.size());
}

HWND WINAPI CreateWindowExA(DWORD, LPCSTR className, LPCSTR windowName, DWORD style, int x, int y, int width,
                            int height, HWND, HMENU, HINSTANCE, LPVOID)
{
    WNDPROC proc = nullptr;
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        for (const WindowClass& c : g_classes)
            if (className && strcasecmp(c.name.c_str(), className) == 0)
                proc = c.proc;
    }
    SDL_Rect desktop;
    if (!proc || !desktopRect(&desktop))
        return nullptr;
    if (x == CW_USEDEFAULT)
        x = desktop.x, y = desktop.y;
    if (width == CW_USEDEFAULT || width <= 0 || height <= 0)
        width = desktop.w, height = desktop.h;
    const bool visible = (style & WS_VISIBLE) != 0;
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_BORDERLESS | (visible ? SDL_WINDOW_SHOWN : SDL_WINDOW_HIDDEN);
    SDL_Window* sdl = SDL_CreateWindow(windowName ? windowName : "", x, y, width, height, flags);
    if (!sdl)
    {
        std::fprintf(stderr, "CreateWindowExA: %s\n", SDL_GetError());
        return nullptr;
    }
    auto* window = new PlatformWindow;
    window->sdl = sdl;
    window->sdlId = SDL_GetWindowID(sdl);
    window->proc = proc;
    window->owner = std::this_thread::get_id();
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        g_windows.push_back(window);
    }
    if (visible)
        SDL_RaiseWindow(sdl);
    SDL_StopTextInput();  // key presses only: no input method between the keys and us
    applyCursor();
    return window;
}

int WINAPI GetSystemMetrics(int index)
{
    SDL_Rect desktop;
    if ((index != SM_CXSCREEN && index != SM_CYSCREEN) || !desktopRect(&desktop))
        return 0;
    return index == SM_CXSCREEN ? desktop.w : desktop.h;
}

BOOL WINAPI GetClientRect(HWND window, RECT* rect)
{
    if (!rect || !liveProcedure(window))
        return FALSE;
    int w = 0, h = 0;
    SDL_GetWindowSize(window->sdl, &w, &h);
    *rect = RECT{0, 0, w, h};
    return TRUE;
}

BOOL WINAPI ShowWindow(HWND window, int showMode)
{
    if (!liveProcedure(window))
        return FALSE;
    const BOOL wasVisible = (SDL_GetWindowFlags(window->sdl) & SDL_WINDOW_SHOWN) ? TRUE : FALSE;
    if (showMode == SW_HIDE)
        SDL_HideWindow(window->sdl);
    else
    {
        SDL_ShowWindow(window->sdl);
        SDL_RaiseWindow(window->sdl);
    }
    return wasVisible;
}

int WINAPI ShowCursor(BOOL show)
{
    const int counter = show ? ++g_cursorCounter : --g_cursorCounter;
    applyCursor();
    return counter;
}

HICON WINAPI LoadIconA(HINSTANCE, LPCSTR name)
{
    return name == IDI_APPLICATION ? &g_applicationIcon : nullptr;
}

HCURSOR WINAPI LoadCursorA(HINSTANCE, LPCSTR name)
{
    return name == IDC_ARROW ? &g_arrowCursor : nullptr;
}

BOOL WINAPI SetWindowTextA(HWND window, LPCSTR text)
{
    if (!liveProcedure(window))
        return FALSE;
    SDL_SetWindowTitle(window->sdl, text ? text : "");
    return TRUE;
}

BOOL WINAPI PeekMessageA(LPMSG msg, HWND window, UINT filterMin, UINT filterMax, UINT removeMode)
{
    if (!msg)
        return FALSE;
    pumpEvents();
    ThreadQueue& q = t_queue;
    for (auto it = q.messages.begin(); it != q.messages.end(); ++it)
    {
        if ((window && it->hwnd != window) || !inRange(it->message, filterMin, filterMax))
            continue;
        *msg = *it;
        if (removeMode & PM_REMOVE)
            q.messages.erase(it);
        return TRUE;
    }
    // WM_QUIT belongs to the thread, not to a window; no message range holds it back.
    if (q.quitPending && !window)
    {
        *msg = MSG{};
        msg->message = WM_QUIT;
        msg->wParam = WPARAM(q.quitCode);
        msg->time = platform_win::realTickCount();
        if (removeMode & PM_REMOVE)
            q.quitPending = false;
        return TRUE;
    }
    return FALSE;
}

BOOL WINAPI TranslateMessage(const MSG*)
{
    return FALSE;
}

LRESULT WINAPI DispatchMessageA(const MSG* msg)
{
    if (!msg)
        return 0;
    WNDPROC proc = liveProcedure(msg->hwnd);
    return proc ? proc(msg->hwnd, msg->message, msg->wParam, msg->lParam) : 0;
}

LRESULT WINAPI DefWindowProcA(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message)
    {
    case WM_CLOSE:
        destroyWindow(window);
        return 0;
    case WM_SYSKEYDOWN:
        // Alt+F4 asks the window to close, as a click on its close box would.
        if (wParam == VK_F4 && (lParam & (LPARAM(1) << 29)))
            if (WNDPROC proc = liveProcedure(window))
                proc(window, WM_CLOSE, 0, 0);
        return 0;
    default:
        return 0;
    }
}

void WINAPI PostQuitMessage(int exitCode)
{
    t_queue.quitPending = true;
    t_queue.quitCode = exitCode;
}
