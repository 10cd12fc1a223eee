#pragma once
// Window, message queue, keys, message box, tick clock, debugger output and music
// commands in the shape the program calls them, built on SDL2 and SDL2_mixer.
// Only what the program (and its tests) use is declared here.
//
// Behaviour of this layer in brief:
// - One process-wide table of window classes; windows belong to the thread that
//   creates them, and that thread pumps their events in PeekMessageA.
// - Every thread has its own message queue. Key presses (auto-repeats included)
//   become WM_KEYDOWN with virtual-key codes, key releases WM_KEYUP; with Alt held
//   (or for F10) they are WM_SYSKEYDOWN / WM_SYSKEYUP. A close request of the
//   window system (or SDL's quit request) becomes WM_CLOSE. WM_QUIT is handed out
//   only once no other message is waiting, as the system does it.
// - DefWindowProcA: WM_CLOSE destroys the window (the procedure receives
//   WM_DESTROY while it runs); Alt+F4 sends WM_CLOSE; everything else returns 0.
// - A destroyed window disappears from the screen at once, but its SDL window
//   lives on (hidden) until the process ends, so a GL context made on it can
//   still be released safely.
// - Environment (tests and recordings only): DEMO_TICK_MS=N makes every
//   GetTickCount call return the previous value plus N (starting from 0).
#include "platform/wintypes.h"

// ---------------------------------------------------------------- calling conventions
#define WINAPI
#define CALLBACK
#define APIENTRY

// ---------------------------------------------------------------- extra types
typedef unsigned short WORD;
typedef WORD ATOM;
typedef DWORD MCIERROR;

struct PlatformIcon;
typedef PlatformIcon* HICON;
struct PlatformCursor;
typedef PlatformCursor* HCURSOR;
struct PlatformBrush;
typedef PlatformBrush* HBRUSH;
struct PlatformMenu;
typedef PlatformMenu* HMENU;

typedef LRESULT(CALLBACK* WNDPROC)(HWND, UINT, WPARAM, LPARAM);

// The window class. cbSize must be sizeof(WNDCLASSEXA): registration fails otherwise.
struct WNDCLASSEXA
{
    UINT cbSize;
    UINT style;
    WNDPROC lpfnWndProc;
    int cbClsExtra;
    int cbWndExtra;
    HINSTANCE hInstance;
    HICON hIcon;
    HCURSOR hCursor;
    HBRUSH hbrBackground;
    LPCSTR lpszMenuName;
    LPCSTR lpszClassName;
    HICON hIconSm;
};

// One queued message. `time` is the GetTickCount value when it was queued.
struct MSG
{
    HWND hwnd = nullptr;
    UINT message = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
    DWORD time = 0;
};
typedef MSG* LPMSG;

// ---------------------------------------------------------------- class and window styles
#define CS_VREDRAW 0x0001u
#define CS_HREDRAW 0x0002u

#define WS_POPUP 0x80000000u
#define WS_VISIBLE 0x10000000u
#define WS_CLIPSIBLINGS 0x04000000u
#define WS_CLIPCHILDREN 0x02000000u

// x, y (or width, height) chosen by the system: the origin of the primary display
// (or the size of its desktop).
#define CW_USEDEFAULT ((int)0x80000000)

// The background brush is given as a system colour index plus one.
#define COLOR_WINDOW ((INT_PTR)5)

// ---------------------------------------------------------------- show modes
#define SW_HIDE 0
#define SW_SHOWNORMAL 1
#define SW_SHOW 5
#define SW_SHOWDEFAULT 10

// ---------------------------------------------------------------- messages
#define WM_DESTROY 0x0002u
#define WM_CLOSE 0x0010u
#define WM_QUIT 0x0012u
#define WM_KEYDOWN 0x0100u
#define WM_KEYUP 0x0101u
#define WM_SYSKEYDOWN 0x0104u
#define WM_SYSKEYUP 0x0105u

#define PM_NOREMOVE 0x0000u
#define PM_REMOVE 0x0001u

// ---------------------------------------------------------------- virtual keys
// Letters and digits are their upper-case ASCII codes ('A' = 65 ... 'Z' = 90,
// '0' = 48 ... '9' = 57).
#define VK_BACK 0x08
#define VK_TAB 0x09
#define VK_RETURN 0x0D
#define VK_SHIFT 0x10
#define VK_CONTROL 0x11
#define VK_MENU 0x12
#define VK_PAUSE 0x13
#define VK_ESCAPE 0x1B
#define VK_SPACE 0x20
#define VK_PRIOR 0x21
#define VK_NEXT 0x22
#define VK_END 0x23
#define VK_HOME 0x24
#define VK_LEFT 0x25
#define VK_UP 0x26
#define VK_RIGHT 0x27
#define VK_DOWN 0x28
#define VK_INSERT 0x2D
#define VK_DELETE 0x2E
#define VK_F1 0x70
#define VK_F4 0x73
#define VK_F10 0x79
#define VK_F12 0x7B

// ---------------------------------------------------------------- message boxes
#define MB_OK 0x00000000u
#define MB_ICONERROR 0x00000010u
#define MB_ICONWARNING 0x00000030u
#define MB_ICONINFORMATION 0x00000040u
#define IDOK 1

// ---------------------------------------------------------------- resources and metrics
#define IDI_APPLICATION ((LPCSTR)(UINT_PTR)32512)
#define IDC_ARROW ((LPCSTR)(UINT_PTR)32512)

#define SM_CXSCREEN 0
#define SM_CYSCREEN 1

// ---------------------------------------------------------------- multimedia command errors
// Results of mciSendStringA; 0 is success.
#define MCIERR_BASE 256u
#define MCIERR_UNRECOGNIZED_KEYWORD (MCIERR_BASE + 3)
#define MCIERR_UNRECOGNIZED_COMMAND (MCIERR_BASE + 5)
#define MCIERR_HARDWARE (MCIERR_BASE + 6)                 // no audio device
#define MCIERR_INVALID_DEVICE_NAME (MCIERR_BASE + 7)      // unknown alias or device type
#define MCIERR_MISSING_COMMAND_STRING (MCIERR_BASE + 11)
#define MCIERR_PARAM_OVERFLOW (MCIERR_BASE + 12)          // command string too long
#define MCIERR_MISSING_PARAMETER (MCIERR_BASE + 17)
#define MCIERR_FILE_NOT_FOUND (MCIERR_BASE + 19)
#define MCIERR_DUPLICATE_ALIAS (MCIERR_BASE + 33)
#define MCIERR_NO_CLOSING_QUOTE (MCIERR_BASE + 38)
#define MCIERR_INVALID_FILE (MCIERR_BASE + 40)            // unreadable or not decodable

// ---------------------------------------------------------------- window
// Zero when the record is malformed (size, procedure or name missing) or a class of
// that name (compared without case) exists already.
ATOM WINAPI RegisterClassExA(const WNDCLASSEXA* wcex);

// A borderless SDL window with an OpenGL-capable surface. CW_USEDEFAULT position:
// the origin of the primary display; CW_USEDEFAULT or non-positive size: its
// desktop size. Shown (and raised) when the style holds WS_VISIBLE. NULL when the
// class is unknown, SDL can initialise no video, or it cannot create the window.
// Without a display SDL would fall back to a driver that shows nothing
// (offscreen, dummy): that counts as no video unless SDL_VIDEODRIVER names it.
HWND WINAPI CreateWindowExA(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x, int y,
                            int width, int height, HWND parent, HMENU menu, HINSTANCE instance, LPVOID param);

// SM_CXSCREEN / SM_CYSCREEN: the desktop size of the primary display; 0 without video
// (and for every other index).
int WINAPI GetSystemMetrics(int index);

// {0, 0, width, height} of the window's client area in pixels; FALSE for an unknown
// or destroyed window.
BOOL WINAPI GetClientRect(HWND window, RECT* rect);

// SW_HIDE hides, every other mode shows. Returns whether the window was visible before.
BOOL WINAPI ShowWindow(HWND window, int showMode);

// Display counter as the system keeps it: the cursor is shown over our windows while
// the counter is >= 0. Returns the new counter.
int WINAPI ShowCursor(BOOL show);

// Handles that stand for the standard icon and arrow; they need no release.
HICON WINAPI LoadIconA(HINSTANCE instance, LPCSTR name);
HCURSOR WINAPI LoadCursorA(HINSTANCE instance, LPCSTR name);

BOOL WINAPI SetWindowTextA(HWND window, LPCSTR text);

// ---------------------------------------------------------------- messages
// Pumps SDL events into the calling thread's queue, then copies the first message
// for `window` (NULL: any window of the thread and the thread's own messages such as
// WM_QUIT) within [filterMin, filterMax] (0, 0: all) into *msg; PM_REMOVE takes it
// out of the queue. Nonzero when a message was copied.
BOOL WINAPI PeekMessageA(LPMSG msg, HWND window, UINT filterMin, UINT filterMax, UINT removeMode);

// Nothing to translate here: no character messages are made. Returns FALSE.
BOOL WINAPI TranslateMessage(const MSG* msg);

// Calls the procedure of msg->hwnd synchronously and returns its result; 0 for a
// message without a (living) window, such as WM_QUIT.
LRESULT WINAPI DispatchMessageA(const MSG* msg);

LRESULT WINAPI DefWindowProcA(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// Queues WM_QUIT with wParam = exitCode for the calling thread.
void WINAPI PostQuitMessage(int exitCode);

// ---------------------------------------------------------------- message box
// Always writes "caption: text" to stderr. Shows a modal SDL box and waits for it
// only when somebody can answer it: DEMO_TICK_MS is unset, SDL video works, and the
// display is a desktop (Wayland, or X11 with a running window manager; a bare
// Xvfb has none). Returns IDOK.
int WINAPI MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type);

// ---------------------------------------------------------------- clock and debugger
// Milliseconds of the monotonic clock, unsigned 32-bit, wrapping; with DEMO_TICK_MS=N
// the previous result plus N (first result N).
DWORD WINAPI GetTickCount(void);

// The text to stderr, unchanged (no newline added).
void WINAPI OutputDebugStringA(LPCSTR text);

// ---------------------------------------------------------------- music commands
// Commands (keywords without case, blanks between words, "..." around names with
// blanks, at most 1023 characters):
//   open <file> [type mpegvideo] [alias <name>]   the file (backslashes allowed) is
//                                                  loaded; <name> defaults to <file>
//   play <name>                                    plays it once from the start; while
//                                                  it plays already, nothing changes
//   close <name> | close all                       stops and frees it
// Returns 0 or an MCIERR_ code; on success an empty string goes into returnString
// (when given with returnLength > 0). The callback window is not used.
MCIERROR WINAPI mciSendStringA(LPCSTR command, LPSTR returnString, UINT returnLength, HWND callback);
