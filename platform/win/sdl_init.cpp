// Start-up of SDL's subsystems for the layer.
#include "platform/win/detail.h"

#include <cstdio>
#include <cstring>
#include <mutex>

namespace platform_win
{
bool initSdlSubsystem(Uint32 subsystem)
{
    static std::mutex mutex;
    static bool videoFailed = false;
    std::lock_guard<std::mutex> lock(mutex);
    if (SDL_WasInit(subsystem) == subsystem)
        return true;
    if (subsystem == SDL_INIT_VIDEO && videoFailed)
        return false;
    // SDL would otherwise turn SIGINT/SIGTERM into an event that nobody reads.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (SDL_InitSubSystem(subsystem) != 0)
    {
        if (subsystem == SDL_INIT_VIDEO)
        {
            videoFailed = true;
            std::fprintf(stderr, "video: %s\n", SDL_GetError());
        }
        return false;
    }
    if (subsystem == SDL_INIT_VIDEO && !SDL_GetHint(SDL_HINT_VIDEODRIVER))
    {
        // Without a display SDL falls back to drivers that show nothing; a window
        // nobody can see (or close) counts as no window, unless asked for by name.
        const char* driver = SDL_GetCurrentVideoDriver();
        if (driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0))
        {
            SDL_QuitSubSystem(SDL_INIT_VIDEO);
            videoFailed = true;
            std::fprintf(stderr, "video: no display\n");
            return false;
        }
    }
    return true;
}
}
