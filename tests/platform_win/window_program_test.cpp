// platform_win on a display (run under Xvfb): programs of their own (the window probe) that put up
// message boxes and play music, driven by real X input from xdotool.
#include "platform/win/win32.h"
#include "tests/platform_win/support.h"

#include <gtest/gtest.h>
// After gtest: the X11 headers define None, Bool, Status ...
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <sys/wait.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

using namespace win_test;

#ifndef WIN_PROBE
#error "WIN_PROBE must name the probe program"
#endif

namespace
{

TEST(WindowProgram, MessageBoxNeverWaitsOnABareDisplay)
{
    const std::string dir = makeTempDir();
    const pid_t pid = spawn({WIN_PROBE, "box"}, {{"DEMO_TICK_MS", ""}}, dir + "/out", dir + "/err");
    EXPECT_EQ(waitChild(pid, 10000), 3);
    EXPECT_NE(readFile(dir + "/err").find("probe caption: probe text\n"), std::string::npos);
}

// Makes the display look like a desktop: the root names a window that names itself,
// as a running window manager does.
class FakeWindowManager
{
public:
    FakeWindowManager() : display_(XOpenDisplay(nullptr))
    {
        if (!display_)
            return;
        const ::Window root = DefaultRootWindow(display_);
        check_ = XCreateSimpleWindow(display_, root, 0, 0, 1, 1, 0, 0, 0);
        atom_ = XInternAtom(display_, "_NET_SUPPORTING_WM_CHECK", False);
        for (::Window w : {root, check_})
            XChangeProperty(display_, w, atom_, XA_WINDOW, 32, PropModeReplace,
                            reinterpret_cast<const unsigned char*>(&check_), 1);
        XSync(display_, False);
    }
    ~FakeWindowManager()
    {
        if (!display_)
            return;
        XDeleteProperty(display_, DefaultRootWindow(display_), atom_);
        XDestroyWindow(display_, check_);
        XCloseDisplay(display_);
    }
    explicit operator bool() const { return display_ != nullptr; }

private:
    Display* display_;
    ::Window check_ = 0;
    Atom atom_ = 0;
};

int ignoreXErrors(Display*, XErrorEvent*)
{
    return 0;  // a window may go away while the tree is walked
}

// The title a window gives itself: _NET_WM_NAME (UTF-8) when set, WM_NAME otherwise.
std::string windowTitle(Display* display, ::Window window)
{
    std::string title;
    const Atom netName = XInternAtom(display, "_NET_WM_NAME", False);
    const Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(display, window, netName, 0, 1024, False, utf8, &type, &format, &count, &after, &data) ==
            Success &&
        data && type == utf8 && format == 8)
        title.assign(reinterpret_cast<const char*>(data), count);
    if (data)
        XFree(data);
    if (title.empty())
    {
        char* name = nullptr;
        if (XFetchName(display, window, &name) && name)
        {
            title = name;
            XFree(name);
        }
    }
    return title;
}

// A viewable window titled `title` anywhere below `parent`, or 0. Every window of the tree is
// looked at by its own properties: SDL's message box sets no WM_CLASS and no PID, so tools that
// search by those miss it.
::Window findShownWindow(Display* display, ::Window parent, const std::string& title)
{
    ::Window root = 0, up = 0;
    ::Window* children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(display, parent, &root, &up, &children, &count))
        return 0;
    ::Window found = 0;
    for (unsigned i = 0; i < count && !found; ++i)
    {
        XWindowAttributes attributes;
        if (XGetWindowAttributes(display, children[i], &attributes) && attributes.map_state == IsViewable &&
            windowTitle(display, children[i]) == title)
            found = children[i];
        else
            found = findShownWindow(display, children[i], title);
    }
    if (children)
        XFree(children);
    return found;
}

// The box titled `title` if one is on the display now (viewable, with a size), else 0.
::Window shownBox(const std::string& title, int* width = nullptr, int* height = nullptr)
{
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return 0;
    XErrorHandler previous = XSetErrorHandler(ignoreXErrors);
    const ::Window box = findShownWindow(display, DefaultRootWindow(display), title);
    if (box)
    {
        XWindowAttributes attributes;
        XGetWindowAttributes(display, box, &attributes);
        if (width)
            *width = attributes.width;
        if (height)
            *height = attributes.height;
    }
    XSync(display, False);
    XSetErrorHandler(previous);
    XCloseDisplay(display);
    return box;
}

// On a desktop the box is put up and waits for an answer; in a recording it never is. SDL's X11
// box draws with core fonts: on a server without any scalable core font it cannot be shown, SDL
// says so ("message box: ...") and the call returns at once. Either way the outcome is checked:
// the box is found on the display and answered with Return, or SDL's failure is on stderr.
TEST(WindowProgram, MessageBoxIsShownOnADesktopButNotInARecording)
{
    FakeWindowManager desktop;
    ASSERT_TRUE(desktop);
    const std::string dir = makeTempDir();

    pid_t pid = spawn({WIN_PROBE, "box"}, {{"DEMO_TICK_MS", "40"}}, dir + "/out", dir + "/err");
    EXPECT_EQ(waitChild(pid, 10000), 3);
    std::string errors = readFile(dir + "/err");
    EXPECT_NE(errors.find("probe caption: probe text\n"), std::string::npos);
    EXPECT_EQ(errors.find("message box:"), std::string::npos) << errors;
    EXPECT_EQ(shownBox("probe caption"), 0u);

    pid = spawn({WIN_PROBE, "box"}, {{"DEMO_TICK_MS", ""}}, dir + "/out", dir + "/err");
    int exitStatus = -1;
    bool shown = false;
    for (int i = 0; i < 500 && exitStatus == -1; ++i)
    {
        int status = 0;
        if (waitpid(pid, &status, WNOHANG) == pid)
        {
            exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            break;
        }
        int width = 0, height = 0;
        const ::Window box = shownBox("probe caption", &width, &height);
        if (box)
        {
            shown = true;
            EXPECT_GT(width, 0);
            EXPECT_GT(height, 0);
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
            EXPECT_EQ(waitpid(pid, nullptr, WNOHANG), 0) << "the box must wait for an answer";
            EXPECT_NE(shownBox("probe caption"), 0u) << "the box must stay up until answered";
            // Keys go to the focus window, which an earlier program may have left at None.
            const std::string id = std::to_string(box);
            shell("xdotool windowfocus " + id + " mousemove --window " + id + " 5 5 key Return");
            exitStatus = waitChild(pid, 10000);
            EXPECT_EQ(shownBox("probe caption"), 0u) << "the answered box is gone";
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    errors = readFile(dir + "/err");
    EXPECT_NE(errors.find("probe caption: probe text\n"), std::string::npos);
    if (shown)
        EXPECT_EQ(errors.find("message box:"), std::string::npos) << errors;
    else
        EXPECT_NE(errors.find("message box:"), std::string::npos) << "no box seen and no failure said: " << errors;
    if (exitStatus == -1)
        waitChild(pid, 0);  // still up: end it
    EXPECT_EQ(exitStatus, 3);
    std::printf("message box: %s\n", shown ? "shown and answered" : "not shown by SDL on this server");
}

// The message loop of a program: window, music from an MP3, Escape typed on the
// display ends it with status 0.
TEST(WindowProgram, PlaysMusicAndQuitsOnEscape)
{
    const std::string dir = makeTempDir();
    ASSERT_TRUE(writeSineMp3(dir + "/tone.mp3", 3.0, 440.0));
    const std::string audio = dir + "/audio.raw";
    const pid_t pid = spawn({WIN_PROBE, "demo", dir + "/tone.mp3"},
                            {{"SDL_AUDIODRIVER", "disk"}, {"SDL_DISKAUDIOFILE", audio}}, dir + "/out", dir + "/err");
    // The window shows up, and a quarter second of music is played.
    int status = -1;
    const std::string found = shell("timeout 10 xdotool search --sync --onlyvisible --name '^probe window$'", &status);
    ASSERT_EQ(status, 0) << readFile(dir + "/err");
    for (int i = 0; i < 1000 && fileSize(audio) < 44100; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_GE(fileSize(audio), 44100);

    shell("xdotool key Escape", &status);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(waitChild(pid, 10000), 0) << readFile(dir + "/err");
    EXPECT_EQ(readFile(dir + "/out"), "open 0\nplay 0\nclose 0\n");
    const std::vector<int16_t> samples = readSamples(audio);
    EXPECT_GT(leftRms(samples), 2000.0);
    EXPECT_NEAR(leftFrequency(samples, 44100, 4000), 440.0, 10.0);
}
}  // namespace
