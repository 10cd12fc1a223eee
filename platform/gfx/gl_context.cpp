// GL contexts: SDL's on a window, EGL surfaceless headless.
#include "platform/gfx/gl_context.h"

#include <epoxy/gl.h>
#include <SDL.h>

#include <atomic>
#include <cstdio>
#include <string>

// The one way from a window handle to its SDL window: platformSdlWindow
// (wintypes.h), defined by the window layer. Weak, so that this library links
// without the window layer (headless programs); a program whose window handles
// come from elsewhere (tests with windows of their own) defines it itself.
SDL_Window* platformSdlWindow(HWND window) __attribute__((weak));

namespace gfx {
namespace {

// Finds and initialises the display once per process, because the function-local static runs its
// lambda only on the first call. Every later call returns that same result, so if the first
// attempt yields EGL_NO_DISPLAY, it is never retried.
EGLDisplay surfacelessDisplay()
{
    static EGLDisplay display = [] {
        // Querying with EGL_NO_DISPLAY checks EGL's client extensions, since no display exists
        // yet; without Mesa's surfaceless platform there is no headless display.
        if (!epoxy_has_egl_extension(EGL_NO_DISPLAY, "EGL_MESA_platform_surfaceless"))
            return EGL_NO_DISPLAY;
        EGLDisplay d = eglGetPlatformDisplayEXT(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
        if (d == EGL_NO_DISPLAY)
            return EGL_NO_DISPLAY;
        EGLint major = 0, minor = 0;
        if (!eglInitialize(d, &major, &minor))
            return EGL_NO_DISPLAY;
        return d;
    }();
    return display;
}

}  // namespace

bool GlContext::createHeadless()
{
    display = surfacelessDisplay();
    // eglCreateContext makes a context of the API bound on this thread, so desktop OpenGL must be
    // bound first. EGL_NO_CONFIG_KHR works because no surface is ever made for this context.
    if (display == EGL_NO_DISPLAY || !eglBindAPI(EGL_OPENGL_API))
        return false;
    const EGLint attributes[] = {EGL_CONTEXT_MAJOR_VERSION,
                                 4,
                                 EGL_CONTEXT_MINOR_VERSION,
                                 5,
                                 EGL_CONTEXT_OPENGL_PROFILE_MASK,
                                 EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT,
                                 EGL_NONE};
    egl = eglCreateContext(display, EGL_NO_CONFIG_KHR, EGL_NO_CONTEXT, attributes);
    if (egl == EGL_NO_CONTEXT)
        return false;
    // A context that cannot be made current is destroyed and egl reset, so exists() reports false
    // and destroy() has nothing left to free.
    if (!eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, egl))
    {
        eglDestroyContext(display, egl);
        egl = EGL_NO_CONTEXT;
        return false;
    }
    return true;
}

// Asked once per driver type by the renderer; said once.
void reportNoGl45(SDL_Window* window, const char* why)
{
    // exchange returns the old value, so only the first caller in the process, on any thread, goes
    // on to print.
    static std::atomic<bool> said{false};
    if (said.exchange(true))
        return;
    const std::string failure = why ? why : "";
    std::string offered = "no OpenGL context at all";
    auto describe = [&offered] {
        const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
        const char* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
        offered = std::string("OpenGL ") + (version ? version : "?") + " on " + (renderer ? renderer : "?");
    };
    // With no error, the caller's older context is current, and describe() reads that context.
    if (!why)
        describe();
    else
    {
        // A core 3.2 request gets the highest core version there is; else any context.
        const int asks[2][3] = {{3, 2, SDL_GL_CONTEXT_PROFILE_CORE}, {2, 1, 0}};
        // Tries core 3.2, then 2.1 with profile 0. The first context made is described, unmade and
        // deleted, and the loop stops.
        for (const auto& ask : asks)
        {
            SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, ask[0]);
            SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, ask[1]);
            SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, ask[2]);
            if (SDL_GLContext probe = SDL_GL_CreateContext(window))
            {
                describe();
                SDL_GL_MakeCurrent(window, nullptr);
                SDL_GL_DeleteContext(probe);
                break;
            }
        }
        // SDL's GL attributes persist for later SDL_GL_CreateContext calls, so the 4.5 core
        // request set by createWindowed is put back after probing.
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 4);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 5);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    }
    // For example, with why "X" the line ends "... offers OpenGL <version> on <renderer> (asking
    // for 4.5: X)"; with no why, nothing follows the description.
    std::fprintf(stderr, "gfx: the demo needs OpenGL 4.5 core; the driver offers %s%s%s\n", offered.c_str(),
                 failure.empty() ? "" : " (asking for 4.5: ", failure.empty() ? "" : (failure + ")").c_str());
}

bool GlContext::createWindowed(SDL_Window* w)
{
    // SDL reads these attributes when it creates the context, so they must be set before
    // SDL_GL_CreateContext.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 4);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 5);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    window = w;
    sdlContext = SDL_GL_CreateContext(w);
    if (!sdlContext)
    {
        reportNoGl45(w, SDL_GetError());
        return false;
    }
    SDL_GL_MakeCurrent(w, sdlContext);
    SDL_GL_SetSwapInterval(0);  // Present never waits; some drivers refuse and do not wait anyway
    return true;
}

void GlContext::makeCurrent()
{
    // A windowed context is told apart from a headless one by sdlContext alone.
    if (sdlContext)
        SDL_GL_MakeCurrent(window, sdlContext);
    else
        eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, egl);
}

void GlContext::swap() { SDL_GL_SwapWindow(window); }

void GlContext::drawableSize(int& width, int& height) { SDL_GL_GetDrawableSize(window, &width, &height); }

void GlContext::destroy()
{
    // Each handle is reset after it is freed, so a second destroy() does nothing.
    if (sdlContext)
    {
        SDL_GL_DeleteContext(sdlContext);
        sdlContext = nullptr;
    }
    if (egl != EGL_NO_CONTEXT)
    {
        // The EGL context is made not current before it is destroyed.
        eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
        eglDestroyContext(display, egl);
        egl = EGL_NO_CONTEXT;
    }
}

void windowSize(SDL_Window* window, UINT& width, UINT& height)
{
    SDL_GetWindowSize(window, reinterpret_cast<int*>(&width), reinterpret_cast<int*>(&height));
}

SDL_Window* windowOf(HWND window)
{
    // An unresolved weak function has a null address, so it is tested before the call.
    if (!window || !platformSdlWindow)
        return nullptr;
    return platformSdlWindow(window);
}

}  // namespace gfx
