// The real program as a user runs it, on the X server that xvfb-run gives this test: the loading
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
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <stb_image.h>

namespace
{

using Clock = std::chrono::steady_clock;

// Tick step of the recording: the largest step the timeline takes whole (0.1 s per frame).
const int kTickMs = 100;
const int kLoadingFrames = 721;

// The Present index that draws the timeline at time t (seconds) once loading is done: loading
// presents 721 frames, then main-loop frame k draws the scene current at k steps.
unsigned frameAt(double t)
{
    return kLoadingFrames + (unsigned)(t * 1000.0 / kTickMs + 0.5);
}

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

struct Image
{
    int width = 0, height = 0;
    std::vector<unsigned char> rgba;
    const unsigned char* at(int x, int y) const { return &rgba[((size_t)y * width + x) * 4]; }
};

bool loadImage(const std::string& path, Image& image)
{
    int channels = 0;
    stbi_uc* data = stbi_load(path.c_str(), &image.width, &image.height, &channels, 4);
    if (!data)
        return false;
    image.rgba.assign(data, data + (size_t)image.width * image.height * 4);
    stbi_image_free(data);
    return true;
}

std::string captureName(const std::string& dir, unsigned frame)
{
    char name[32];
    std::snprintf(name, sizeof name, "/frame-%06u.png", frame);
    return dir + name;
}

// Waits until the capture of `frame` exists and reads as a whole PNG, while the program runs.
bool waitForCapture(Demo& demo, const std::string& dir, unsigned frame, Clock::time_point deadline, Image& image)
{
    const std::string path = captureName(dir, frame);
    while (Clock::now() < deadline)
    {
        const bool alive = demo.running();
        if (access(path.c_str(), F_OK) == 0 && loadImage(path, image))
            return true;
        if (!alive)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return false;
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
            GTEST_SKIP() << "needs an X display (ctest runs this under xvfb-run)";
    }
};

TEST_F(EndToEnd, PlaysTheTimelineAndQuitsOnEscape)
{
    const unsigned loading = 360;            // the bar at 360/721, about half
    const unsigned scene1 = frameAt(30.0);   // middle of Scene1
    const unsigned picture = frameAt(229.5);  // middle of the picture's 3 s
    const unsigned scene4 = frameAt(233.0);  // two seconds into Scene4
    const std::string captures = tempDir("demo-captures");
    ASSERT_FALSE(captures.empty());
    std::ostringstream frames;
    frames << loading << ',' << scene1 << ',' << picture << ',' << scene4;

    Demo demo(DEMO_RUN_DIR,
              {"DEMO_TICK_MS=" + std::to_string(kTickMs), "DEMO_CAPTURE_DIR=" + captures,
               "DEMO_CAPTURE_FRAMES=" + frames.str(), "SDL_AUDIODRIVER=dummy"},
              captures + "/demo.log");
    // Generous limits: the whole run is about 3000 frames at the test's small screen size.
    const auto deadline = Clock::now() + std::chrono::seconds(200);

    Image bar;
    ASSERT_TRUE(waitForCapture(demo, captures, loading, deadline, bar)) << demo.output();
    {
        // White frame above and beside the bar; red fill from 6 % of the width to about half of it.
        const int w = bar.width, h = bar.height, row = h / 2;
        const double fill_end = w * (0.06 + 0.88 * loading / 721.0);
        EXPECT_TRUE(isWhite(bar.at(w / 2, (int)(h * 0.41))));
        EXPECT_TRUE(isWhite(bar.at((int)(w * 0.03), row)));
        EXPECT_TRUE(isRed(bar.at((int)(w * 0.07), row)));
        EXPECT_TRUE(isRed(bar.at((int)(fill_end - 3), row)));
        EXPECT_FALSE(isRed(bar.at((int)(fill_end + 3), row)));
        EXPECT_FALSE(isRed(bar.at((int)(w * 0.9), row)));
        EXPECT_FALSE(isRed(bar.at(w / 4, (int)(h * 0.3))));
    }

    Image shown;
    ASSERT_TRUE(waitForCapture(demo, captures, scene1, deadline, shown)) << demo.output();
    ASSERT_TRUE(waitForCapture(demo, captures, picture, deadline, shown)) << demo.output();
    {
        // The picture fitted into the screen: the centre pixel shows the picture's centre.
        Image source;
        ASSERT_TRUE(loadImage(std::string(DEMO_RUN_DIR) + "/data/rysunek_ural.png", source));
        const unsigned char* got = shown.at(shown.width / 2, shown.height / 2);
        const unsigned char* want = source.at(source.width / 2, source.height / 2);
        for (int c = 0; c < 3; ++c)
            EXPECT_NEAR(got[c], want[c], 40) << "channel " << c;
    }
    ASSERT_TRUE(waitForCapture(demo, captures, scene4, deadline, shown)) << demo.output();
    ASSERT_TRUE(demo.running()) << demo.output();

    // Escape through the X server, as a user presses it.
    ASSERT_EQ(std::system("xdotool key Escape"), 0);
    const int status = demo.waitExit(std::chrono::seconds(60));
    EXPECT_EQ(status, 0) << demo.output();
}

TEST_F(EndToEnd, MissingShaderFileEndsWithErrorAndStatusOne)
{
    // A copy of the run directory (links to its entries) without shader.fx.
    const std::string dir = tempDir("demo-noshader");
    ASSERT_FALSE(dir.empty());
    DIR* run = opendir(DEMO_RUN_DIR);
    ASSERT_NE(run, nullptr);
    while (dirent* entry = readdir(run))
    {
        const std::string name = entry->d_name;
        if (name == "." || name == ".." || name == "shader.fx")
            continue;
        ASSERT_EQ(symlink((std::string(DEMO_RUN_DIR) + "/" + name).c_str(), (dir + "/" + name).c_str()), 0) << name;
    }
    closedir(run);

    // With DEMO_TICK_MS set the message box does not wait for an answer.
    Demo demo(dir, {"DEMO_TICK_MS=" + std::to_string(kTickMs), "SDL_AUDIODRIVER=dummy"}, dir + ".log");
    const int status = demo.waitExit(std::chrono::seconds(60));
    const std::string output = demo.output();
    EXPECT_EQ(status, 1) << output;
    EXPECT_NE(output.find("error in shader"), std::string::npos) << output;
}

}  // namespace
