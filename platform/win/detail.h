#pragma once
// Internals shared by the units of platform/win/ and its tests; not for the program.
#include <cstdint>
#include <string>
#include <SDL.h>

namespace platform_win
{
// Brings up one SDL subsystem (SDL_INIT_VIDEO or SDL_INIT_AUDIO) with the layer's
// hints (SDL leaves SIGINT/SIGTERM alone: they end the process as usual). True on
// success; a failed video start is remembered and not retried.
bool initSdlSubsystem(Uint32 subsystem);

// Whether a Wayland client could find a compositor with this environment
// (WAYLAND_DISPLAY, WAYLAND_SOCKET, XDG_RUNTIME_DIR; NULL for unset). Without a
// driver asked for by name, SDL's video start leaves Wayland out when it could not.
bool waylandReachable(const char* waylandDisplay, const char* waylandSocket, const char* runtimeDir);

// Whether the text of /proc/asound/cards lists a card. Without one (and without an
// ALSA configuration of one's own) the audio start asks the sound servers only.
bool soundCardListed(const std::string& cards);

// Milliseconds of the monotonic clock, truncated to 32 bits. Unlike GetTickCount it
// never follows DEMO_TICK_MS (message time stamps must not move the demo's clock).
uint32_t realTickCount();

// Parses a DEMO_TICK_MS value: decimal digits only, 0 .. 4294967295.
bool parseTickStep(const char* text, uint32_t* step);

// The virtual-key code of an SDL key (layout-aware for letters like the system:
// the letter the layout produces, else the letter at that position); 0 when the key
// has none.
unsigned virtualKeyFromSdl(SDL_Keycode sym, SDL_Scancode scancode);
}
