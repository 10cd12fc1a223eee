// platform_win on a display (run under Xvfb): the window, the message queue and the
// whole message loop of a program, driven by real X input from xdotool.
#include "platform/win/win32.h"
#include "tests/platform_win/support.h"

#include <SDL.h>
#include <gtest/gtest.h>
// After gtest: the X11 headers behind it define None, Bool, Status ...
#include <SDL_syswm.h>
#include <X11/extensions/Xfixes.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

using namespace win_test;

namespace
{
// One call to recordingProc, with the arguments as it received them.
struct Seen
{
    HWND window;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};
// Procedure calls in arrival order; cleared in SetUp, and tests index it by position.
std::vector<Seen> g_seen;
// The code recordingProc hands to PostQuitMessage on WM_DESTROY.
int g_quitCode = 0;
// When set, WM_DESTROY closes the window again, which the close test uses to check that
// destruction happens only once.
bool g_closeAgainOnDestroy = false;

// Records everything; quits on WM_DESTROY; the rest goes to the default procedure.
LRESULT CALLBACK recordingProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Recorded before any handling, so messages that end in a close or destroy are in the log too.
    g_seen.push_back({window, message, wParam, lParam});
    if (message == WM_DESTROY)
    {
        if (g_closeAgainOnDestroy)
            DefWindowProcA(window, WM_CLOSE, 0, 0);  // must not destroy it twice
        PostQuitMessage(g_quitCode);
        return 0;
    }
    // Plain key-downs stop here. WM_SYSKEYDOWN still reaches DefWindowProcA, which is how Alt+F4
    // closes the window.
    if (message == WM_KEYDOWN)
        return 0;
    return DefWindowProcA(window, message, wParam, lParam);
}

class Window : public testing::Test
{
protected:
    // Registered once for the whole suite: every test shares class "c", and a second registration
    // would be refused as a duplicate.
    static void SetUpTestSuite()
    {
        WNDCLASSEXA wcex = {};
        wcex.cbSize = sizeof(WNDCLASSEXA);
        wcex.style = CS_HREDRAW | CS_VREDRAW;
        wcex.lpfnWndProc = recordingProc;
        wcex.hIcon = LoadIconA(nullptr, IDI_APPLICATION);
        wcex.hCursor = LoadCursorA(nullptr, IDC_ARROW);
        wcex.hbrBackground = (HBRUSH)(COLOR_WINDOW + 1);
        wcex.lpszClassName = "c";
        ASSERT_NE(RegisterClassExA(&wcex), 0);
    }
    // Leftover messages, such as a WM_QUIT from an earlier test, are drained before the
    // screen-sized window is made.
    void SetUp() override
    {
        g_seen.clear();
        g_quitCode = 0;
        g_closeAgainOnDestroy = false;
        drain();
        window = CreateWindowExA(0, "c", "window test", WS_POPUP | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN,
                                 CW_USEDEFAULT, CW_USEDEFAULT, GetSystemMetrics(SM_CXSCREEN),
                                 GetSystemMetrics(SM_CYSCREEN), nullptr, nullptr, nullptr, nullptr);
        ASSERT_NE(window, nullptr);
    }
    // Tests that destroyed the window set it to null so it is not closed twice. The drain then
    // takes the WM_QUIT that WM_DESTROY posts.
    void TearDown() override
    {
        if (window)
            DefWindowProcA(window, WM_CLOSE, 0, 0);
        drain();
    }
    // Dispatches until nothing waits; forgets a pending WM_QUIT.
    static void drain()
    {
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageA(&msg);
    }
    // Pumps and dispatches until `done` holds or the time is up.
    template <typename F> static bool pumpUntil(F done, int timeoutMs = 5000)
    {
        // The deadline is checked only while done() is false, so a condition that holds is
        // reported true even if the time is up.
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        MSG msg;
        while (!done())
        {
            if (std::chrono::steady_clock::now() > end)
                return false;
            // When the queue is empty it sleeps 2 ms so the wait does not spin.
            if (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
                DispatchMessageA(&msg);
            else
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return true;
    }
    unsigned long xWindow() const
    {
        SDL_SysWMinfo info;
        // SDL_GetWindowWMInfo needs the caller's SDL version filled in before the call.
        SDL_VERSION(&info.version);
        EXPECT_TRUE(SDL_GetWindowWMInfo(platformSdlWindow(window), &info));
        EXPECT_EQ(info.subsystem, SDL_SYSWM_X11);
        return info.info.x11.window;
    }
    // Puts a synthetic key event on SDL's queue for this window; PeekMessageA later turns it into
    // a key message.
    void pushKey(SDL_Keycode sym, SDL_Scancode scancode, Uint16 mod = 0, bool repeat = false, bool down = true)
    {
        SDL_Event e = {};
        e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.windowID = SDL_GetWindowID(platformSdlWindow(window));
        e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
        e.key.repeat = repeat;
        e.key.keysym.sym = sym;
        e.key.keysym.scancode = scancode;
        e.key.keysym.mod = mod;
        ASSERT_EQ(SDL_PushEvent(&e), 1);
    }
    // Simulates a window-manager close request for this window.
    void pushClose()
    {
        SDL_Event e = {};
        e.type = SDL_WINDOWEVENT;
        e.window.windowID = SDL_GetWindowID(platformSdlWindow(window));
        e.window.event = SDL_WINDOWEVENT_CLOSE;
        ASSERT_EQ(SDL_PushEvent(&e), 1);
    }
    // Simulates SDL's quit event, which on its own also closes the window (see the termination
    // test).
    void pushQuit()
    {
        SDL_Event e = {};
        e.type = SDL_QUIT;
        ASSERT_EQ(SDL_PushEvent(&e), 1);
    }
    HWND window = nullptr;
};

TEST_F(Window, CoversTheDesktopBorderlessAtTheOrigin)
{
    // scripts/with-xvfb starts the server with a 1280x720 screen (see CMakeLists.txt).
    EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 1280);
    EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), 720);
    RECT rect{};
    ASSERT_TRUE(GetClientRect(window, &rect));
    EXPECT_EQ(rect.left, 0);
    EXPECT_EQ(rect.top, 0);
    EXPECT_EQ(rect.right, 1280);
    EXPECT_EQ(rect.bottom, 720);
    SDL_Window* sdl = platformSdlWindow(window);
    ASSERT_NE(sdl, nullptr);
    const Uint32 flags = SDL_GetWindowFlags(sdl);
    EXPECT_TRUE(flags & SDL_WINDOW_BORDERLESS);
    EXPECT_TRUE(flags & SDL_WINDOW_OPENGL);
    EXPECT_TRUE(flags & SDL_WINDOW_SHOWN);
    const std::string geometry = shell("xdotool getwindowgeometry --shell " + std::to_string(xWindow()));
    EXPECT_NE(geometry.find("X=0\nY=0\nWIDTH=1280\nHEIGHT=720"), std::string::npos) << geometry;

    // The graphics layer's OpenGL 4.5 core context can be made on it.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 4);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 5);
    SDL_GLContext context = SDL_GL_CreateContext(sdl);
    EXPECT_NE(context, nullptr) << SDL_GetError();
    if (context)
        SDL_GL_DeleteContext(context);

    // ShowWindow returns the previous visibility: true when hiding a shown window, false when
    // showing a hidden one.
    EXPECT_TRUE(ShowWindow(window, SW_HIDE));
    EXPECT_TRUE(SDL_GetWindowFlags(sdl) & SDL_WINDOW_HIDDEN);
    EXPECT_FALSE(ShowWindow(window, SW_SHOWDEFAULT));
    EXPECT_TRUE(SDL_GetWindowFlags(sdl) & SDL_WINDOW_SHOWN);
}

// Whether the cursor the X server shows now has any visible pixel.
bool xCursorVisible()
{
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return true;
    bool visible = false;
    if (XFixesCursorImage* image = XFixesGetCursorImage(display))
    {
        // XFixes cursor pixels are ARGB; the cursor counts as visible if any pixel has a non-zero
        // alpha.
        for (int i = 0; i < int(image->width) * int(image->height); ++i)
            visible = visible || (image->pixels[i] >> 24) != 0;
        XFree(image);
    }
    XCloseDisplay(display);
    return visible;
}

// Hidden before the window exists, as a program does it: the window never shows it.
TEST(WindowCursor, HiddenOverTheWindowWhileTheCounterIsNegative)
{
    WNDCLASSEXA wcex = {};
    wcex.cbSize = sizeof(WNDCLASSEXA);
    wcex.lpfnWndProc = recordingProc;
    wcex.lpszClassName = "cursor";
    ASSERT_NE(RegisterClassExA(&wcex), 0);
    ASSERT_GT(GetSystemMetrics(SM_CXSCREEN), 0);
    // The counter starts at 0 and is lowered before the window exists. The cursor stays hidden
    // while the counter is below 0.
    EXPECT_EQ(ShowCursor(FALSE), -1);
    HWND window = CreateWindowExA(0, "cursor", "cursor", WS_POPUP | WS_VISIBLE, CW_USEDEFAULT, CW_USEDEFAULT, 0, 0,
                                  nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(window, nullptr);
    // Pumps messages in 20 rounds 5 ms apart so cursor changes reach the X server before it is
    // asked.
    auto settle = [] {
        MSG msg;
        for (int i = 0; i < 20; ++i, SDL_Delay(5))
            while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
                DispatchMessageA(&msg);
    };
    int status = -1;
    shell("xdotool mousemove 200 150", &status);
    ASSERT_EQ(status, 0);
    settle();
    EXPECT_FALSE(xCursorVisible());
    // The counter goes -1 → -2 → -1, still hidden; only the rise to 0 shows the cursor again.
    EXPECT_EQ(ShowCursor(FALSE), -2);
    EXPECT_EQ(ShowCursor(TRUE), -1);
    settle();
    EXPECT_FALSE(xCursorVisible());
    EXPECT_EQ(ShowCursor(TRUE), 0);
    settle();
    EXPECT_TRUE(xCursorVisible());
    DefWindowProcA(window, WM_CLOSE, 0, 0);
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
        DispatchMessageA(&msg);
}

TEST_F(Window, OneMessagePerPeekInOrderAndQuitAfterTheRest)
{
    pushKey(SDLK_r, SDL_SCANCODE_R);
    pushKey(SDLK_LEFT, SDL_SCANCODE_LEFT);
    PostQuitMessage(3);  // handed out only once no other message waits
    pushKey(SDLK_RIGHT, SDL_SCANCODE_RIGHT, 0, true);

    MSG msg;
    // PM_NOREMOVE only looks: the first PM_REMOVE below returns the same key-down.
    ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE));
    EXPECT_EQ(msg.message, WM_KEYDOWN);
    EXPECT_EQ(msg.wParam, 82u);
    const std::vector<std::pair<UINT, WPARAM>> expected = {
        {WM_KEYDOWN, 82}, {WM_KEYDOWN, 37}, {WM_KEYDOWN, 39}, {WM_QUIT, 3}};
    for (const auto& [message, wParam] : expected)
    {
        const size_t seen = g_seen.size();
        ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
        EXPECT_EQ(msg.message, message);
        EXPECT_EQ(msg.wParam, wParam);
        EXPECT_EQ(msg.hwnd, message == WM_QUIT ? nullptr : window);
        EXPECT_EQ(g_seen.size(), seen);  // nothing reaches the procedure before dispatch
        // TranslateMessage reports FALSE here; DispatchMessageA returns the procedure's 0.
        EXPECT_EQ(TranslateMessage(&msg), FALSE);
        EXPECT_EQ(DispatchMessageA(&msg), 0);
        if (message != WM_QUIT)
        {
            ASSERT_EQ(g_seen.size(), seen + 1);
            EXPECT_EQ(g_seen.back().window, window);
            EXPECT_EQ(g_seen.back().message, message);
            EXPECT_EQ(g_seen.back().wParam, wParam);
        }
        else
            EXPECT_EQ(g_seen.size(), seen);
    }
    EXPECT_FALSE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
    // Auto-repeat: a key-down like any other, with the previous-state bit set.
    EXPECT_EQ(g_seen[2].lParam & (1 << 30), 1 << 30);
    EXPECT_EQ(g_seen[0].lParam & (1 << 30), 0);
}

TEST_F(Window, FiltersByWindowAndMessageRange)
{
    pushKey(SDLK_SPACE, SDL_SCANCODE_SPACE);
    pushKey(SDLK_SPACE, SDL_SCANCODE_SPACE, 0, false, false);
    PostQuitMessage(0);
    MSG msg;
    // The range filter takes the key-up ahead of the earlier key-down; bit 31 marks a key-up.
    ASSERT_TRUE(PeekMessageA(&msg, nullptr, WM_KEYUP, WM_KEYUP, PM_REMOVE));
    EXPECT_EQ(msg.message, WM_KEYUP);
    EXPECT_EQ(msg.wParam, 32u);
    EXPECT_TRUE(msg.lParam & (LPARAM(1) << 31));
    // A window filter never yields the thread's WM_QUIT.
    ASSERT_TRUE(PeekMessageA(&msg, window, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, WM_KEYDOWN);
    EXPECT_FALSE(PeekMessageA(&msg, window, 0, 0, PM_REMOVE));
    // A range does not hold WM_QUIT back.
    ASSERT_TRUE(PeekMessageA(&msg, nullptr, WM_KEYDOWN, WM_KEYDOWN, PM_REMOVE));
    EXPECT_EQ(msg.message, WM_QUIT);
}

TEST_F(Window, CloseRequestDestroysTheWindowAndQuitsWithTheCode)
{
    g_quitCode = 7;
    g_closeAgainOnDestroy = true;
    pushClose();
    pushQuit();  // SDL follows the last window's close request with its quit event
    pushKey(SDLK_r, SDL_SCANCODE_R);
    MSG msg;
    // The close request comes out first, addressed to the window.
    ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, WM_CLOSE);
    EXPECT_EQ(msg.hwnd, window);
    DispatchMessageA(&msg);
    // WM_CLOSE went to the default procedure, which sent WM_DESTROY during the dispatch.
    ASSERT_EQ(g_seen.size(), 2u);
    EXPECT_EQ(g_seen[0].message, WM_CLOSE);
    EXPECT_EQ(g_seen[1].message, WM_DESTROY);
    EXPECT_EQ(g_seen[1].window, window);
    // The key queued for the destroyed window is gone; WM_QUIT carries the code.
    ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, WM_QUIT);
    EXPECT_EQ(msg.wParam, 7u);
    EXPECT_FALSE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));

    // The handle is dead: no procedure calls, no title, no size; the SDL window
    // stays (hidden) for a GL context that may still live on it.
    RECT rect;
    // Once destroyed, the handle rejects every call, and g_seen stays at two entries.
    EXPECT_FALSE(GetClientRect(window, &rect));
    EXPECT_FALSE(SetWindowTextA(window, "late"));
    MSG stale;
    stale.hwnd = window;
    stale.message = WM_KEYDOWN;
    stale.wParam = VK_ESCAPE;
    EXPECT_EQ(DispatchMessageA(&stale), 0);
    DefWindowProcA(window, WM_CLOSE, 0, 0);
    EXPECT_EQ(g_seen.size(), 2u);
    ASSERT_NE(platformSdlWindow(window), nullptr);
    EXPECT_TRUE(SDL_GetWindowFlags(platformSdlWindow(window)) & SDL_WINDOW_HIDDEN);
    // Cleared so TearDown does not close the dead handle again.
    window = nullptr;
}

// A quit event alone reaches the window as WM_CLOSE, then WM_DESTROY, during pumping.
TEST_F(Window, TerminationRequestClosesTheWindow)
{
    pushQuit();
    ASSERT_TRUE(pumpUntil([] { return g_seen.size() >= 2; }));
    EXPECT_EQ(g_seen[0].message, WM_CLOSE);
    EXPECT_EQ(g_seen[1].message, WM_DESTROY);
    window = nullptr;
}

// With Alt held, Escape is a system key-down. F10 is one without Alt. Alt+F4 is a system key-down
// that the default procedure turns into a close: five calls in all.
TEST_F(Window, AltMakesSystemKeysAndAltF4Closes)
{
    pushKey(SDLK_ESCAPE, SDL_SCANCODE_ESCAPE, KMOD_LALT);
    pushKey(SDLK_F10, SDL_SCANCODE_F10);
    pushKey(SDLK_F4, SDL_SCANCODE_F4, KMOD_LALT);
    ASSERT_TRUE(pumpUntil([] { return g_seen.size() >= 5; }));
    EXPECT_EQ(g_seen[0].message, WM_SYSKEYDOWN);
    EXPECT_EQ(g_seen[0].wParam, unsigned(VK_ESCAPE));
    EXPECT_EQ(g_seen[1].message, WM_SYSKEYDOWN);
    EXPECT_EQ(g_seen[1].wParam, unsigned(VK_F10));
    EXPECT_EQ(g_seen[2].message, WM_SYSKEYDOWN);
    EXPECT_EQ(g_seen[3].message, WM_CLOSE);
    EXPECT_EQ(g_seen[4].message, WM_DESTROY);
    window = nullptr;
}

TEST_F(Window, KeysTypedOnTheDisplayArriveAsKeyDowns)
{
    // Keys from xdotool go to the focused window, so typing waits for input focus.
    ASSERT_TRUE(pumpUntil([this] { return SDL_GetWindowFlags(platformSdlWindow(window)) & SDL_WINDOW_INPUT_FOCUS; }));
    int status = -1;
    shell("xdotool key Escape space r Left Right F1", &status);
    ASSERT_EQ(status, 0);
    std::vector<WPARAM> downs;
    // The key-downs are recounted from the whole log on every check, since each pump may add more.
    const bool all = pumpUntil([&] {
        downs.clear();
        for (const Seen& s : g_seen)
            if (s.message == WM_KEYDOWN)
                downs.push_back(s.wParam);
        return downs.size() >= 6;
    });
    ASSERT_TRUE(all) << downs.size() << " keys arrived";
    EXPECT_EQ(downs, (std::vector<WPARAM>{27, 32, 82, 37, 39, 0x70}));
}

TEST_F(Window, TitleIsTheOneTheDisplayReports)
{
    const std::string id = std::to_string(xWindow());
    EXPECT_EQ(shell("xdotool getwindowname " + id), "window test");
    ASSERT_TRUE(SetWindowTextA(window, "pause"));
    // Pumped before the display is asked, so the new title has reached the X server.
    drain();
    EXPECT_EQ(shell("xdotool getwindowname " + id), "pause");
    ASSERT_TRUE(SetWindowTextA(window, "running again"));
    drain();
    // The UTF-8 title property is checked directly as well, not only the name xdotool reports.
    EXPECT_NE(shell("xprop -id " + id + " _NET_WM_NAME").find("\"running again\""), std::string::npos);
}
}  // namespace
