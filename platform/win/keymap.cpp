// SDL keys to virtual-key codes.
#include "platform/win/detail.h"
#include "platform/win/win32.h"

namespace platform_win
{
namespace
{
// Everything but the letters goes by position, which is what the system's codes
// mean for these keys on every layout.
unsigned virtualKeyFromScancode(SDL_Scancode s)
{
    // Reached for letters only when the layout's keycode is not a..z; the letter then is the one
    // at that position.
    if (s >= SDL_SCANCODE_A && s <= SDL_SCANCODE_Z)
        return 'A' + unsigned(s - SDL_SCANCODE_A);
    // SDL numbers the digit row 1..9 and then 0, so 0 is matched in the switch; SDL_SCANCODE_5
    // gives '1' + 4 = '5'.
    if (s >= SDL_SCANCODE_1 && s <= SDL_SCANCODE_9)
        return '1' + unsigned(s - SDL_SCANCODE_1);
    if (s >= SDL_SCANCODE_F1 && s <= SDL_SCANCODE_F12)
        return VK_F1 + unsigned(s - SDL_SCANCODE_F1);
    // F13..F24 form their own run in SDL, apart from F1..F12, so they continue after F12's code:
    // F13 gives VK_F1 + 12 = 0x7C.
    if (s >= SDL_SCANCODE_F13 && s <= SDL_SCANCODE_F24)
        return VK_F1 + 12 + unsigned(s - SDL_SCANCODE_F13);
    // The pad's 0 comes after 9 in SDL's order, as in the digit row, so it is matched in the
    // switch; KP_3 gives 0x61 + 2 = 0x63.
    if (s >= SDL_SCANCODE_KP_1 && s <= SDL_SCANCODE_KP_9)
        return 0x61 + unsigned(s - SDL_SCANCODE_KP_1);  // numeric pad 1..9
    switch (s)
    {
    case SDL_SCANCODE_0: return '0';
    case SDL_SCANCODE_KP_0: return 0x60;
    case SDL_SCANCODE_BACKSPACE: return VK_BACK;
    case SDL_SCANCODE_TAB: return VK_TAB;
    // Both Enter keys share one code, and left and right modifiers collapse into the single Shift,
    // Control and Alt codes.
    case SDL_SCANCODE_RETURN:
    case SDL_SCANCODE_KP_ENTER: return VK_RETURN;
    case SDL_SCANCODE_LSHIFT:
    case SDL_SCANCODE_RSHIFT: return VK_SHIFT;
    case SDL_SCANCODE_LCTRL:
    case SDL_SCANCODE_RCTRL: return VK_CONTROL;
    case SDL_SCANCODE_LALT:
    case SDL_SCANCODE_RALT: return VK_MENU;
    case SDL_SCANCODE_PAUSE: return VK_PAUSE;
    case SDL_SCANCODE_CAPSLOCK: return 0x14;
    case SDL_SCANCODE_ESCAPE: return VK_ESCAPE;
    case SDL_SCANCODE_SPACE: return VK_SPACE;
    case SDL_SCANCODE_PAGEUP: return VK_PRIOR;
    case SDL_SCANCODE_PAGEDOWN: return VK_NEXT;
    case SDL_SCANCODE_END: return VK_END;
    case SDL_SCANCODE_HOME: return VK_HOME;
    case SDL_SCANCODE_LEFT: return VK_LEFT;
    case SDL_SCANCODE_UP: return VK_UP;
    case SDL_SCANCODE_RIGHT: return VK_RIGHT;
    case SDL_SCANCODE_DOWN: return VK_DOWN;
    case SDL_SCANCODE_PRINTSCREEN: return 0x2C;
    case SDL_SCANCODE_INSERT: return VK_INSERT;
    case SDL_SCANCODE_DELETE: return VK_DELETE;
    case SDL_SCANCODE_LGUI: return 0x5B;
    case SDL_SCANCODE_RGUI: return 0x5C;
    case SDL_SCANCODE_APPLICATION: return 0x5D;
    case SDL_SCANCODE_KP_MULTIPLY: return 0x6A;
    case SDL_SCANCODE_KP_PLUS: return 0x6B;
    case SDL_SCANCODE_KP_MINUS: return 0x6D;
    case SDL_SCANCODE_KP_PERIOD: return 0x6E;
    case SDL_SCANCODE_KP_DIVIDE: return 0x6F;
    case SDL_SCANCODE_NUMLOCKCLEAR: return 0x90;
    case SDL_SCANCODE_SCROLLLOCK: return 0x91;
    case SDL_SCANCODE_SEMICOLON: return 0xBA;
    case SDL_SCANCODE_EQUALS: return 0xBB;
    case SDL_SCANCODE_COMMA: return 0xBC;
    case SDL_SCANCODE_MINUS: return 0xBD;
    case SDL_SCANCODE_PERIOD: return 0xBE;
    case SDL_SCANCODE_SLASH: return 0xBF;
    case SDL_SCANCODE_GRAVE: return 0xC0;
    case SDL_SCANCODE_LEFTBRACKET: return 0xDB;
    case SDL_SCANCODE_BACKSLASH: return 0xDC;
    case SDL_SCANCODE_RIGHTBRACKET: return 0xDD;
    case SDL_SCANCODE_APOSTROPHE: return 0xDE;
    case SDL_SCANCODE_NONUSBACKSLASH: return 0xE2;
    // 0 stands for a key with no virtual-key code.
    default: return 0;
    }
}
}

unsigned virtualKeyFromSdl(SDL_Keycode sym, SDL_Scancode scancode)
{
    // Keycodes a..z are lower-case ASCII, turned to upper case: on a layout whose key at Q's
    // position produces 'a', that key gives 'A'.
    if (sym >= SDLK_a && sym <= SDLK_z)
        return 'A' + unsigned(sym - SDLK_a);
    return virtualKeyFromScancode(scancode);
}
}
