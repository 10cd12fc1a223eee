#pragma once
// The GL 4.5 core context a device draws with: on an SDL window (its GL
// context), or headless on Mesa's surfaceless EGL platform (no window at all).
#include <epoxy/egl.h>

#include "platform/wintypes.h"

namespace gfx {

struct GlContext
{
    SDL_Window* window = nullptr;  // windowed only
    void* sdlContext = nullptr;    // SDL_GLContext, windowed only
    EGLDisplay display = EGL_NO_DISPLAY;
    EGLContext egl = EGL_NO_CONTEXT;

    // Each makes the context and makes it current: false (nothing left behind
    // headless; a message on stderr windowed) when that fails. The caller checks
    // the GL version.
    bool createHeadless();
    bool createWindowed(SDL_Window* window);
    bool exists() const { return sdlContext || egl != EGL_NO_CONTEXT; }
    void makeCurrent();
    // Copies nothing: shows the window's back buffer (windowed only).
    void swap();
    // The window's drawable size in pixels (windowed only).
    void drawableSize(int& width, int& height);
    void destroy();
};

// The driver lacks OpenGL 4.5 core: says so on stderr once per process, with
// the best the driver offers on this window. `why` is the failed request's
// error, or NULL when a context was made but reports an older version (that
// context is current then and is the one described).
void reportNoGl45(SDL_Window* window, const char* why);
// The window's size in screen units.
void windowSize(SDL_Window* window, UINT& width, UINT& height);
// The SDL window behind a window handle: platformSdlWindow when it is linked
// in, else NULL (as for NULL).
SDL_Window* windowOf(HWND window);

}  // namespace gfx
