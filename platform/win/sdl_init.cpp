// Start-up of SDL's subsystems for the layer.
#include "platform/win/detail.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <mutex>
#include <sstream>
#include <string>

namespace platform_win
{
bool waylandReachable(const char* waylandDisplay, const char* waylandSocket, const char* runtimeDir)
{
    if (waylandSocket && *waylandSocket)
        return true;  // an inherited connection
    if (waylandDisplay && *waylandDisplay == '/')
        return true;  // an absolute socket path needs no runtime directory
    return runtimeDir && *runtimeDir == '/';
}

bool soundCardListed(const std::string& cards)
{
    // /proc/asound/cards: " 0 [PCH            ]: HDA-Intel - ..." per card, or
    // "--- no soundcards ---".
    std::istringstream lines(cards);
    std::string line;
    while (std::getline(lines, line))
    {
        const size_t first = line.find_first_not_of(' ');
        if (first != std::string::npos && line[first] >= '0' && line[first] <= '9')
            return true;
    }
    return false;
}

namespace
{
std::string readWhole(const char* path)
{
    std::ifstream in(path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

bool exists(const std::string& path)
{
    return std::ifstream(path).good();
}

// Without a sound card ALSA's default device cannot open, and SDL, which settles on the
// first driver whose library loads, would pick ALSA (or sndio on top of it) and let it
// print its whole configuration walk. A configuration of one's own may route the default
// device elsewhere: then ALSA keeps its turn.
bool onlySoundServersCanPlay()
{
    if (soundCardListed(readWhole("/proc/asound/cards")))
        return false;
    const char* home = std::getenv("HOME");
    if (std::getenv("ALSA_CONFIG_PATH") || exists("/etc/asound.conf") ||
        (home && exists(std::string(home) + "/.asoundrc")))
        return false;
    return true;
}

// SDL's video drivers in its own order, without Wayland's. SDL probes Wayland when X is
// not there, and Wayland's client library complains on stderr when it has no runtime
// directory to find a compositor in, where it could not connect anyway.
std::string videoDriversButWayland()
{
    std::string list;
    for (int i = 0, n = SDL_GetNumVideoDrivers(); i < n; ++i)
    {
        const char* name = SDL_GetVideoDriver(i);
        if (!name || std::strcmp(name, "wayland") == 0)
            continue;
        if (!list.empty())
            list += ',';
        list += name;
    }
    return list;
}
}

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

    // A driver asked for by name (SDL_VIDEODRIVER, SDL_AUDIODRIVER) is used as asked.
    // Otherwise the drivers that cannot work here are left out of SDL's search, for the
    // time of this start only.
    const char* hint = subsystem == SDL_INIT_VIDEO ? SDL_HINT_VIDEODRIVER : SDL_HINT_AUDIODRIVER;
    const char* asked = SDL_GetHint(hint);
    const bool named = asked && *asked;
    bool narrowed = false;
    if (!named && subsystem == SDL_INIT_VIDEO &&
        !waylandReachable(std::getenv("WAYLAND_DISPLAY"), std::getenv("WAYLAND_SOCKET"),
                          std::getenv("XDG_RUNTIME_DIR")))
        narrowed = SDL_SetHint(hint, videoDriversButWayland().c_str());
    if (!named && subsystem == SDL_INIT_AUDIO && onlySoundServersCanPlay())
        narrowed = SDL_SetHint(hint, "pipewire,pulseaudio");
    const bool started = SDL_InitSubSystem(subsystem) == 0;
    if (narrowed)
    {
        SDL_ResetHint(hint);
        if (!started && subsystem == SDL_INIT_AUDIO)
        {
            const std::string why = SDL_GetError();
            SDL_SetError("no sound card, and no sound server answered (%s)", why.c_str());
        }
    }
    if (!started)
    {
        if (subsystem == SDL_INIT_VIDEO)
        {
            videoFailed = true;
            std::fprintf(stderr, "video: %s\n", SDL_GetError());
        }
        return false;
    }
    if (subsystem == SDL_INIT_VIDEO && !named)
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
