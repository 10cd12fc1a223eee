// Message boxes: always on stderr, on screen only when somebody can answer them.
#include "platform/win/detail.h"
#include "platform/win/win32.h"

#include <SDL.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace
{
int ignoreXError(Display*, XErrorEvent*)
{
    return 0;
}

// The window (or nothing) named by _NET_SUPPORTING_WM_CHECK on `window`.
Window supportingWindow(Display* display, Window window, Atom check)
{
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    Window result = None;
    if (XGetWindowProperty(display, window, check, 0, 1, False, XA_WINDOW, &type, &format, &count, &after, &data) ==
            Success &&
        type == XA_WINDOW && format == 32 && count == 1)
        result = Window(reinterpret_cast<unsigned long*>(data)[0]);
    if (data)
        XFree(data);
    return result;
}

// A window manager that follows the desktop conventions runs on the X display: the
// root names a window that names itself. A bare Xvfb (tests, CI) has none.
bool x11HasWindowManager()
{
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return false;
    bool found = false;
    const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", True);
    if (check != None)
    {
        XErrorHandler previous = XSetErrorHandler(ignoreXError);  // a stale window id must not abort us
        const Window wm = supportingWindow(display, DefaultRootWindow(display), check);
        found = wm != None && supportingWindow(display, wm, check) == wm;
        XSync(display, False);
        XSetErrorHandler(previous);
    }
    XCloseDisplay(display);
    return found;
}

// A modal box would wait for nobody in a recording (DEMO_TICK_MS), without video, or
// on a display that no person looks at (no window manager). Decided once.
bool boxCanBeAnswered()
{
    if (std::getenv("DEMO_TICK_MS") || !platform_win::initSdlSubsystem(SDL_INIT_VIDEO))
        return false;
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!driver)
        return false;
    if (std::strcmp(driver, "wayland") == 0)
        return true;
    return std::strcmp(driver, "x11") == 0 && x11HasWindowManager();
}
}

int WINAPI MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type)
{
    if (!text)
        text = "";
    if (!caption)
        caption = "Error";  // the system's default caption
    std::fprintf(stderr, "%s: %s\n", caption, text);
    std::fflush(stderr);

    static const bool onScreen = boxCanBeAnswered();
    if (!onScreen)
        return IDOK;
    Uint32 flags = SDL_MESSAGEBOX_INFORMATION;
    if ((type & 0xF0u) == MB_ICONERROR)
        flags = SDL_MESSAGEBOX_ERROR;
    else if ((type & 0xF0u) == MB_ICONWARNING)
        flags = SDL_MESSAGEBOX_WARNING;
    SDL_Window* parent = platformSdlWindow(owner);
    if (parent && (SDL_GetWindowFlags(parent) & SDL_WINDOW_HIDDEN))
        parent = nullptr;  // a destroyed or hidden owner cannot hold the box
    if (SDL_ShowSimpleMessageBox(flags, caption, text, parent) != 0)
        std::fprintf(stderr, "message box: %s\n", SDL_GetError());
    return IDOK;
}
