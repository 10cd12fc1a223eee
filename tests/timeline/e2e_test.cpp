// The real program as a user runs it, on the X server that scripts/with-xvfb gives this test: the loading
// bar, the picture scene and Scene4 captured with a fixed tick step, Escape sent with xdotool;
// and a start without shader.fx. Every wait is bounded and polls for files the program writes.
#include <gtest/gtest.h>

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/image.h"


namespace
{

using Clock = std::chrono::steady_clock;

// Tick step: the largest step the timeline takes whole (0.1 s per frame).
const int kTickMs = 100;
const unsigned kLoadingFrames = 721;
// Besides the frames asked for by number, every kEvery-th frame is captured.
const unsigned kEvery = 20;

std::string tempDir(const char* name)
{
    std::string pattern = ::testing::TempDir() + name + "-XXXXXX";
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    const char* dir = mkdtemp(buffer.data());
    return dir ? dir : "";
}

std::string readFile(const std::string& path)
{
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The demo program started in a directory with extra environment; stdout and stderr go to a file.
class Demo
{
public:
    Demo(const std::string& dir, const std::vector<std::string>& env, const std::string& log) : m_log(log)
    {
        m_pid = fork();
        if (m_pid == 0)
        {
            if (chdir(dir.c_str()) != 0)
                _exit(126);
            const int fd = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            dup2(fd, 1);
            dup2(fd, 2);
            for (const std::string& e : env)
                putenv(const_cast<char*>(e.c_str()));
            execl(DEMO_PROGRAM, DEMO_PROGRAM, (char*)nullptr);
            _exit(127);
        }
    }
    ~Demo()
    {
        if (m_pid > 0 && !m_exited)
        {
            kill(m_pid, SIGKILL);
            waitpid(m_pid, nullptr, 0);
        }
    }
    bool running()
    {
        poll();
        return !m_exited;
    }
    // The exit status, or -1 when the program did not end within the time given (it is then killed).
    int waitExit(std::chrono::seconds limit)
    {
        const auto deadline = Clock::now() + limit;
        while (running() && Clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        if (!m_exited)
            return -1;
        return WIFEXITED(m_status) ? WEXITSTATUS(m_status) : 128 + WTERMSIG(m_status);
    }
    std::string output() const { return readFile(m_log); }

private:
    void poll()
    {
        if (m_exited || m_pid <= 0)
            return;
        if (waitpid(m_pid, &m_status, WNOHANG) == m_pid)
            m_exited = true;
    }
    pid_t m_pid = -1;
    int m_status = 0;
    bool m_exited = false;
    std::string m_log;
};

using testsupport::Image;

std::string captureName(const std::string& dir, unsigned frame)
{
    char name[32];
    std::snprintf(name, sizeof name, "/frame-%06u.png", frame);
    return dir + name;
}

// The smallest captured frame number at or above `from`, or -1.
long firstCaptureFrom(const std::string& dir, unsigned from)
{
    long best = -1;
    if (DIR* d = opendir(dir.c_str()))
    {
        while (dirent* entry = readdir(d))
        {
            unsigned frame = 0;
            if (std::sscanf(entry->d_name, "frame-%u.png", &frame) == 1 && frame >= from &&
                (best < 0 || (long)frame < best))
                best = frame;
        }
        closedir(d);
    }
    return best;
}

// The largest captured frame number so far, or -1.
long lastCapture(const std::string& dir)
{
    long last = -1;
    if (DIR* d = opendir(dir.c_str()))
    {
        while (dirent* entry = readdir(d))
        {
            unsigned frame = 0;
            if (std::sscanf(entry->d_name, "frame-%u.png", &frame) == 1 && (long)frame > last)
                last = frame;
        }
        closedir(d);
    }
    return last;
}

// Waits, while the program runs, for the first capture at or above frame `from` to read as a
// whole PNG. Returns its frame number, or -1.
long waitForCapture(Demo& demo, const std::string& dir, unsigned from, Clock::time_point deadline, Image& image)
{
    while (Clock::now() < deadline)
    {
        const bool alive = demo.running();
        const long frame = firstCaptureFrom(dir, from);
        if (frame >= 0 && testsupport::loadPng(captureName(dir, (unsigned)frame), image))
            return frame;
        if (!alive)
            return -1;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return -1;
}

// Keys through the X server, as a user types them; returns when the server has them.
bool sendKeys(const std::string& keys)
{
    return std::system(("xdotool key --delay 0 " + keys).c_str()) == 0;
}

std::string repeated(const std::string& key, int times)
{
    std::string keys;
    for (int i = 0; i < times; ++i)
        keys += key + " ";
    return keys;
}

bool isRed(const unsigned char* p)
{
    return p[0] > 200 && p[1] < 60 && p[2] < 60;
}

bool isWhite(const unsigned char* p)
{
    return p[0] > 200 && p[1] > 200 && p[2] > 200;
}

class EndToEnd : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!std::getenv("DISPLAY"))
            GTEST_SKIP() << "needs an X display (ctest runs this under scripts/with-xvfb)";
    }
    // The directories a test made stay for a look when it failed.
    void TearDown() override
    {
        for (const std::string& dir : m_dirs)
        {
            if (HasFailure())
                std::printf("kept %s\n", dir.c_str());
            else
                std::filesystem::remove_all(dir);
        }
    }
    std::string makeDir(const char* name)
    {
        m_dirs.push_back(tempDir(name));
        return m_dirs.back();
    }
    std::vector<std::string> m_dirs;
};

TEST_F(EndToEnd, LoadsPlaysSeeksAndQuitsOnEscape)
{
    const unsigned bar = 360;                      // the loading bar at 360/721, about half
    const unsigned playing = kLoadingFrames + 10;  // Scene1, one second in
    const std::string captures = makeDir("demo-captures");
    ASSERT_FALSE(captures.empty());

    Demo demo(DEMO_RUN_DIR,
              {"DEMO_TICK_MS=" + std::to_string(kTickMs), "DEMO_CAPTURE_DIR=" + captures,
               "DEMO_CAPTURE_FRAMES=" + std::to_string(bar) + "," + std::to_string(playing),
               "DEMO_CAPTURE_EVERY=" + std::to_string(kEvery), "SDL_AUDIODRIVER=dummy"},
              captures + "/demo.log");
    // Generous limits for a loaded machine; every wait ends as soon as its capture is written.
    const auto deadline = Clock::now() + std::chrono::seconds(200);

    Image image;
    ASSERT_EQ(waitForCapture(demo, captures, bar, deadline, image), (long)bar) << demo.output();
    {
        // White frame above and beside the bar; red fill from 6 % of the width to about half of it.
        const int w = image.width, h = image.height, row = h / 2;
        const double fill_end = w * (0.06 + 0.88 * bar / 721.0);
        EXPECT_TRUE(isWhite(image.at(w / 2, (int)(h * 0.41))));
        EXPECT_TRUE(isWhite(image.at((int)(w * 0.03), row)));
        EXPECT_TRUE(isRed(image.at((int)(w * 0.07), row)));
        EXPECT_TRUE(isRed(image.at((int)(fill_end - 3), row)));
        EXPECT_FALSE(isRed(image.at((int)(fill_end + 3), row)));
        EXPECT_FALSE(isRed(image.at((int)(w * 0.9), row)));
        EXPECT_FALSE(isRed(image.at(w / 4, (int)(h * 0.3))));
    }
    ASSERT_EQ(waitForCapture(demo, captures, playing, deadline, image), (long)playing) << demo.output();

    // Pause, restart (time 0, still paused) and seek 229 s forward: the middle of the picture's
    // 3 s, shown from then on while the clock stands still. The keys are handled within a frame
    // or two of their arrival; captures 2 * kEvery frames later show their effect.
    ASSERT_TRUE(sendKeys("space r " + repeated("Right", 229)));
    long sent = lastCapture(captures);
    ASSERT_GE(sent, (long)playing);
    ASSERT_GE(waitForCapture(demo, captures, sent + 2 * kEvery, deadline, image), 0) << demo.output();
    const Image picture = image;
    EXPECT_EQ(std::system("xdotool search --name '^pause$' > /dev/null"), 0) << "window title while paused";
    {
        // The picture fitted into the screen: the centre pixel shows the picture's centre.
        Image source;
        ASSERT_TRUE(testsupport::loadPng(std::string(DEMO_RUN_DIR) + "/data/rysunek_ural.png", source));
        const unsigned char* got = image.at(image.width / 2, image.height / 2);
        const unsigned char* want = source.at(source.width / 2, source.height / 2);
        for (int c = 0; c < 3; ++c)
            EXPECT_NEAR(got[c], want[c], 40) << "channel " << c;
    }

    // Three seconds on: Scene4 (t = 232). Resume, and it plays on until Escape.
    ASSERT_TRUE(sendKeys(repeated("Right", 3) + "space"));
    sent = lastCapture(captures);
    ASSERT_GE(waitForCapture(demo, captures, sent + 2 * kEvery, deadline, image), 0) << demo.output();
    EXPECT_EQ(std::system("xdotool search --name '^Dizuri Intro 5$' > /dev/null"), 0) << "title after resuming";
    // A pixel has changed when a channel moves by more than 30 levels (a clear change); Scene4
    // changes over 30 % of the screen.
    const testsupport::ImageDifference scene4 = testsupport::compareImages(image, picture, 30);
    EXPECT_GT(scene4.share, 0.3) << "Scene4 in place of the picture: " << scene4;
    ASSERT_TRUE(demo.running()) << demo.output();

    ASSERT_TRUE(sendKeys("Escape"));
    EXPECT_EQ(demo.waitExit(std::chrono::seconds(60)), 0) << demo.output();
}

TEST_F(EndToEnd, EscapeDuringLoadingQuitsOnceLoadingIsDone)
{
    // Keys wait in the queue while the scenes are built; the main loop handles them first.
    const unsigned bar = 360;
    const unsigned last_step = kLoadingFrames - 1;  // the entry point's own step, 720/721
    const std::string captures = makeDir("demo-escape");
    Demo demo(DEMO_RUN_DIR,
              {"DEMO_TICK_MS=" + std::to_string(kTickMs), "DEMO_CAPTURE_DIR=" + captures,
               "DEMO_CAPTURE_FRAMES=" + std::to_string(bar) + "," + std::to_string(last_step),
               "SDL_AUDIODRIVER=dummy"},
              captures + "/demo.log");
    const auto deadline = Clock::now() + std::chrono::seconds(200);
    Image image;
    ASSERT_EQ(waitForCapture(demo, captures, bar, deadline, image), (long)bar) << demo.output();
    ASSERT_TRUE(sendKeys("Escape"));
    EXPECT_EQ(demo.waitExit(std::chrono::seconds(120)), 0) << demo.output();
    EXPECT_EQ(firstCaptureFrom(captures, last_step), (long)last_step) << "loading ran to its end";
}

// Links every entry of `from` into `to` but `left_out`; `copied` (a subfolder) is linked into a
// folder of its own the same way, with its own left-out entry.
bool linkEntries(const std::string& from, const std::string& to, const std::string& left_out,
                 const std::string& copied = "", const std::string& copied_left_out = "")
{
    DIR* d = opendir(from.c_str());
    if (!d)
        return false;
    bool ok = true;
    while (dirent* entry = readdir(d))
    {
        const std::string name = entry->d_name;
        if (name == "." || name == ".." || name == left_out)
            continue;
        if (name == copied)
            ok = ok && mkdir((to + "/" + name).c_str(), 0755) == 0 &&
                 linkEntries(from + "/" + name, to + "/" + name, copied_left_out);
        else
            ok = ok && symlink((from + "/" + name).c_str(), (to + "/" + name).c_str()) == 0;
    }
    closedir(d);
    return ok;
}

// Start-up failures end the program with a message (box and stderr) and status 1. With
// DEMO_TICK_MS set the message box does not wait for an answer.
TEST_F(EndToEnd, FailuresEndWithTheirMessageAndStatusOne)
{
    struct Case
    {
        const char* name;
        const char* left_out;       // entry of the run directory missing from the copy
        const char* data_left_out;  // entry of data/ missing from the copy
        const char* video;          // SDL video driver
        const char* message;
    };
    const Case cases[] = {
        // No window: SDL has no such video driver.
        {"no-window", "", "", "no-such-driver", "error: inid window fail"},
        // Thrown message text: the effect file cannot be compiled.
        {"no-shader", "shader.fx", "", "x11", "error: error in shader"},
        // Thrown Exception: a data file of Scene2 is missing, after Scene1 has loaded.
        {"no-scene2-data", "", "s2", "x11", "error: can not open float array file"},
    };
    for (const Case& c : cases)
    {
        const std::string dir = makeDir(c.name);
        ASSERT_TRUE(linkEntries(DEMO_RUN_DIR, dir, c.left_out, "data", c.data_left_out)) << c.name;
        Demo demo(dir,
                  {"DEMO_TICK_MS=" + std::to_string(kTickMs), "SDL_AUDIODRIVER=dummy",
                   std::string("SDL_VIDEODRIVER=") + c.video},
                  dir + "/demo.log");
        const int status = demo.waitExit(std::chrono::seconds(90));
        const std::string output = demo.output();
        EXPECT_EQ(status, 1) << c.name << ":\n" << output;
        EXPECT_NE(output.find(c.message), std::string::npos) << c.name << ":\n" << output;
    }
}

// Two faults at once: a face index of Scene2's Cube outside its vertices, and a file of Scene3
// missing. Loading stops at the first, which stderr names with its index; Scene3 is never reached.
TEST_F(EndToEnd, AFaultyFaceFileIsNamedAndLoadingStopsThere)
{
    const std::string dir = makeDir("bad-faces");
    const std::string data = std::string(DEMO_RUN_DIR) + "/data";
    ASSERT_TRUE(linkEntries(DEMO_RUN_DIR, dir, "data"));
    ASSERT_EQ(mkdir((dir + "/data").c_str(), 0755), 0);
    ASSERT_TRUE(linkEntries(data, dir + "/data", "", "s2", "_Cube_faces.dat"));
    ASSERT_EQ(unlink((dir + "/data/s3").c_str()), 0);
    ASSERT_EQ(mkdir((dir + "/data/s3").c_str(), 0755), 0);
    ASSERT_TRUE(linkEntries(data + "/s3", dir + "/data/s3", "_ruve_uv.dat"));
    {
        // The fifth number of the Cube's faces made 2147483647.
        std::istringstream in(readFile(data + "/s2/_Cube_faces.dat"));
        std::ofstream out(dir + "/data/s2/_Cube_faces.dat");
        long index = 0;
        for (int i = 1; in >> index; ++i)
            out << (i == 5 ? 2147483647L : index) << '\n';
    }
    Demo demo(dir, {"DEMO_TICK_MS=40", "SDL_AUDIODRIVER=dummy", "SDL_VIDEODRIVER=x11"}, dir + "/demo.log");
    const int status = demo.waitExit(std::chrono::seconds(120));
    const std::string output = demo.output();
    EXPECT_EQ(status, 1) << output;
    const size_t named = output.find("data\\s2\\_Cube_faces.dat: face index 2147483647 (number 5 of ");
    const size_t message = output.find("error: face index outside the model's vertices\n");
    EXPECT_NE(named, std::string::npos) << output;
    EXPECT_NE(message, std::string::npos) << output;
    EXPECT_LT(named, message) << output;
    EXPECT_EQ(output.find("s3"), std::string::npos) << output;
}

// A driver without OpenGL 4.5 (Mesa told to offer 3.3): the requirement is said once, with what
// the driver offers, although the renderer asks once per driver type; the box's text stays.
TEST_F(EndToEnd, MissingOpenGl45IsSaidOnceWithWhatTheDriverOffers)
{
    const std::string dir = makeDir("old-gl");
    Demo demo(DEMO_RUN_DIR,
              {"DEMO_TICK_MS=" + std::to_string(kTickMs), "SDL_AUDIODRIVER=dummy", "SDL_VIDEODRIVER=x11",
               "MESA_GL_VERSION_OVERRIDE=3.3"},
              dir + "/demo.log");
    const int status = demo.waitExit(std::chrono::seconds(60));
    const std::string output = demo.output();
    if (status != 1 && output.find("needs OpenGL 4.5") == std::string::npos)
        GTEST_SKIP() << "the driver is not Mesa, or ignores MESA_GL_VERSION_OVERRIDE:\n" << output;
    EXPECT_EQ(status, 1) << output;
    size_t said = 0;
    for (size_t at = output.find("needs OpenGL 4.5"); at != std::string::npos; at = output.find("needs OpenGL 4.5", at + 1))
        ++said;
    EXPECT_EQ(said, 1u) << output;
    EXPECT_NE(output.find("the driver offers OpenGL 3.3"), std::string::npos) << output;
    EXPECT_NE(output.find("error: can not create device and swap chain\n"), std::string::npos) << output;
}

}  // namespace
