// The main window and its keys, driven through the window procedure as the message loop does.
#include <gtest/gtest.h>

#include <SDL.h>

#include <vector>

#include "runtime/frame.h"
#include "runtime/main_window.h"
#include "runtime/renderer.h"
#include "tests/timeline/fake_timeline.h"
#include "tests/timeline/main_window_env.h"

namespace
{

// Removes every message waiting in this thread's queue (no window or range filter) and returns
// them in arrival order, so a test can start from an empty queue and then see exactly what a
// handler posted.
std::vector<MSG> drainMessages()
{
    std::vector<MSG> messages;
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
        messages.push_back(msg);
    return messages;
}

// Reads the title from the SDL window behind g_window, so the checks see what the window procedure
// set.
std::string title()
{
    return SDL_GetWindowTitle(platformSdlWindow(g_window));
}

// Calls mainWindowProc directly with a zero lParam instead of posting, so the key's whole effect
// is done when this returns.
LRESULT key(WPARAM vk)
{
    return mainWindowProc(g_window, WM_KEYDOWN, vk, 0);
}

// Installs a fake timeline as the process's timeline for the test's duration.
struct KeysTest : ::testing::Test
{
    // Messages left by earlier tests are dropped, and the pause flag is reset, before the global
    // timeline is pointed at the fixture's fake one.
    void SetUp() override
    {
        ASSERT_NE(g_window, nullptr);
        drainMessages();
        g_paused = false;
        g_timeline = &f.timeline;
    }
    // Clears the global before the fixture and its timeline are destroyed, so g_timeline never
    // points at a dead object.
    void TearDown() override
    {
        g_timeline = nullptr;
        g_paused = false;
    }
    FakeTimeline f;
};

TEST(MainWindow, IsABorderlessScreenSizedWindowWithTheCursorHidden)
{
    ASSERT_NE(g_window, nullptr);
    EXPECT_EQ(title(), "Dizuri Intro V");
    RECT rc;
    ASSERT_TRUE(GetClientRect(g_window, &rc));
    EXPECT_EQ(rc.right - rc.left, GetSystemMetrics(SM_CXSCREEN));
    EXPECT_EQ(rc.bottom - rc.top, GetSystemMetrics(SM_CYSCREEN));
    // createMainWindow hid the cursor once: one show brings the counter back to 0.
    EXPECT_EQ(ShowCursor(TRUE), 0);
    // Hides the cursor again, returning the counter to the value createMainWindow left.
    ShowCursor(FALSE);
    // The class "c" exists now, so a second window cannot be made.
    EXPECT_EQ(createMainWindow(nullptr, SW_SHOWDEFAULT), E_FAIL);
}

TEST_F(KeysTest, SpaceTogglesPauseAndTheTitle)
{
    EXPECT_EQ(key(VK_SPACE), 0);
    EXPECT_TRUE(g_paused);
    EXPECT_EQ(title(), "pause");
    EXPECT_EQ(key(VK_SPACE), 0);
    EXPECT_FALSE(g_paused);
    EXPECT_EQ(title(), "Dizuri Intro 5");
    EXPECT_EQ(f.timeline.m_time, 0.0f);  // pausing does not move the timeline
}

TEST_F(KeysTest, EscapeAndDestroyPostQuitWithExitCodeZero)
{
    for (UINT message : {(UINT)WM_KEYDOWN, (UINT)WM_DESTROY})
    {
        EXPECT_EQ(mainWindowProc(g_window, message, VK_ESCAPE, 0), 0);
        std::vector<MSG> messages = drainMessages();
        ASSERT_EQ(messages.size(), 1u) << message;
        EXPECT_EQ(messages[0].message, (UINT)WM_QUIT);
        EXPECT_EQ(messages[0].wParam, 0u);
    }
}

TEST_F(KeysTest, RightMovesOneSecondInTenCappedSteps)
{
    // Scene 1 spans about 1e-05 to 60 s, so all ten 0.1 s steps from 10 s land in it and end at 11
    // s.
    f.timeline.m_time = 10.0f;
    EXPECT_EQ(key(VK_RIGHT), 0);
    EXPECT_NEAR(f.timeline.m_time, 11.0f, 1e-5f);
    EXPECT_EQ(f.scenes[1].updates, std::vector<float>(10, 0.1f));

    // Auto-repeat: every key-down is a new press.
    key(VK_RIGHT);
    EXPECT_NEAR(f.timeline.m_time, 12.0f, 1e-5f);
}

TEST_F(KeysTest, RightJustBeforeABoundaryUpdatesOnlyTheNextScene)
{
    // start(2) is 1e-05 + 60; 0.05 s below it, the test expects every step of the press to reach
    // scene 2 and none to reach scene 1.
    f.timeline.m_time = FakeTimeline::start(2) - 0.05f;
    key(VK_RIGHT);
    EXPECT_TRUE(f.scenes[1].updates.empty());
    EXPECT_EQ(f.scenes[2].updates, std::vector<float>(10, 0.1f));
    EXPECT_NEAR(f.scenes[2].m_time, 1.0f, 1e-5f);
}

TEST_F(KeysTest, LeftMovesBackOnePointZeroOneSeconds)
{
    // One step of -1.01 s: 20 - 1.01 = 18.99.
    f.timeline.m_time = 20.0f;
    key(VK_LEFT);
    EXPECT_FLOAT_EQ(f.timeline.m_time, 18.99f);
    EXPECT_EQ(f.scenes[1].updates, std::vector<float>(1, -1.01f));

    // Just after the start the time turns negative, which picks the last scene.
    f.clearUpdates();
    // 0.5 - 1.01 = -0.51.
    f.timeline.m_time = 0.5f;
    key(VK_LEFT);
    EXPECT_FLOAT_EQ(f.timeline.m_time, -0.51f);
    EXPECT_EQ(f.scenes[5].updates, std::vector<float>(1, -1.01f));
    EXPECT_EQ(f.current(), 5);
}

TEST_F(KeysTest, RestartWhilePausedStaysAtTheLoadingScene)
{
    // Scene 2 is put 40 s into its own time so that the restart is seen to zero it along with the
    // timeline.
    f.timeline.m_time = 100.0f;
    f.scenes[2].m_time = 40.0f;
    key(VK_SPACE);
    key('R');
    EXPECT_TRUE(g_paused);
    EXPECT_EQ(title(), "pause");
    EXPECT_EQ(f.timeline.m_time, 0.0f);
    EXPECT_EQ(f.scenes[2].m_time, 0.0f);
    EXPECT_EQ(f.current(), 0);
}

TEST_F(KeysTest, OtherKeysAndOtherMessagesChangeNothing)
{
    f.timeline.m_time = 42.0f;
    // Lowercase 'r' is not the virtual-key code of R, so it must do nothing here, like the other
    // keys.
    for (WPARAM vk : {(WPARAM)VK_F1, (WPARAM)'A', (WPARAM)'r', (WPARAM)VK_UP, (WPARAM)VK_RETURN})
        EXPECT_EQ(key(vk), 0) << vk;
    EXPECT_EQ(mainWindowProc(g_window, WM_KEYUP, VK_SPACE, 0), 0);
    EXPECT_EQ(f.timeline.m_time, 42.0f);
    EXPECT_FALSE(g_paused);
    for (const RecordingScene& s : f.scenes)
        EXPECT_TRUE(s.updates.empty());
    // No message was posted either, so none of these keys quits.
    EXPECT_TRUE(drainMessages().empty());
}

TEST_F(KeysTest, TimelineKeysDoNothingWithoutATimeline)
{
    // With no timeline, R, Right and Left still return 0 and leave the global null.
    g_timeline = nullptr;
    for (WPARAM vk : {(WPARAM)'R', (WPARAM)VK_RIGHT, (WPARAM)VK_LEFT})
        EXPECT_EQ(key(vk), 0) << vk;
    EXPECT_EQ(g_timeline, nullptr);
}

}  // namespace

namespace
{
TEST(MainWindow, CloseRequestDestroysTheWindowAndQuitsWithZero)
{
    // A second window of the class, so that the shared one survives.
    HWND window = CreateWindowExA(0, "c", "closing", WS_POPUP, 0, 0, 64, 64, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(window, nullptr);
    // Clears the queue, so the only message counted afterwards comes from the close.
    drainMessages();
    MSG close;
    close.hwnd = window;
    close.message = WM_CLOSE;
    DispatchMessageA(&close);
    RECT rc;
    // GetClientRect fails on a handle whose window was destroyed by the WM_CLOSE handling.
    EXPECT_FALSE(GetClientRect(window, &rc));  // destroyed
    std::vector<MSG> messages = drainMessages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].message, (UINT)WM_QUIT);
    EXPECT_EQ(messages[0].wParam, 0u);
}
}  // namespace
