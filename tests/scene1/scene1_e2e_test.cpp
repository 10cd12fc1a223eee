// The real program in the middle of Scene1, on the virtual X server of 320 x 240 that
// scripts/with-xvfb gives this test: one frame captured with a fixed tick step, compared with the same view drawn here
// on the headless device.
//
// With a tick of 100 ms every loading frame moves the timeline by 0.1 s, and Scene1 is current from
// its first model on, so the camera (the 544th model) comes into the scene 54.3 s late: at 30 s of
// the timeline it still holds its first pose, as does the sphere. Every other model stands still, so
// the frame is fully known.
#include "model/model.h"
#include "tests/scene1/scene1_fixture.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

using namespace scene1test;
using testsupport::compareImages;
using testsupport::Image;
using testsupport::ImageDifference;

namespace {

constexpr int kTickMs = 100;
constexpr unsigned kLoadingFrames = 721;
constexpr unsigned kCapturedFrame = kLoadingFrames + 30 * 1000 / kTickMs;  // timeline time 30 s

// Runs the demo from the run directory until it has written the capture of `frame`, then ends it.
bool captureFrame(const std::string& display, unsigned frame, Image& image, std::string& log)
{
    char dir_template[] = "/tmp/scene1_e2e_XXXXXX";
    if (!mkdtemp(dir_template)) return false;
    const std::string dir = dir_template;
    const std::string png = dir + "/frame-" + [&] {
        char n[16];
        std::snprintf(n, sizeof n, "%06u", frame);
        return std::string(n);
    }() + ".png";
    const std::string log_path = dir + "/demo.log";
    const std::vector<std::string> env = {"DISPLAY=" + display, "SDL_VIDEODRIVER=x11", "SDL_AUDIODRIVER=dummy",
                                          "DEMO_TICK_MS=" + std::to_string(kTickMs), "DEMO_CAPTURE_DIR=" + dir,
                                          "DEMO_CAPTURE_FRAMES=" + std::to_string(frame)};

    const pid_t pid = fork();
    if (pid == 0) {
        if (chdir(DEMO_RUN_DIR) != 0) _exit(126);
        const int fd = open(log_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        dup2(fd, 1);
        dup2(fd, 2);
        for (const std::string& e : env) putenv(const_cast<char*>(e.c_str()));
        execl(DEMO_PROGRAM, DEMO_PROGRAM, (char*)nullptr);
        _exit(127);
    }
    if (pid < 0) return false;

    bool captured = false, exited = false;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    while (!captured && !exited && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        exited = waitpid(pid, nullptr, WNOHANG) == pid;
        captured = access(png.c_str(), F_OK) == 0 && testsupport::loadPng(png, image);
    }
    if (!exited) {
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
    }
    if (FILE* f = std::fopen(log_path.c_str(), "r")) {
        char buffer[4096];
        log.assign(buffer, std::fread(buffer, 1, sizeof buffer, f));
        std::fclose(f);
    }
    std::remove(png.c_str());
    std::remove(log_path.c_str());
    rmdir(dir.c_str());
    return captured;
}

TEST(Scene1EndToEnd, MiddleOfScene1ShowsThePiecesFromTheFirstPose)
{
    Image shown;
    std::string log;
    {
        const char* display = std::getenv("DISPLAY");
        if (!display || !*display)
            GTEST_SKIP() << "needs an X display (ctest runs this under scripts/with-xvfb)";
        ASSERT_TRUE(captureFrame(display, kCapturedFrame, shown, log)) << log;
    }

    const LoadedScene1& loaded = loadScene1(int(shown.width), int(shown.height));
    setTrackClock(loaded.scene->m_camera, 5.0f);
    const Image expected = drawFrame(loaded.scene);
    const Image sky = drawFrame(loaded.scene, true);
    ASSERT_EQ(expected.width, shown.width);
    ASSERT_EQ(expected.height, shown.height);

    // A pixel shows a piece when a channel is more than 8 levels away from the sky there; pieces must
    // cover over 10 % of the frame, or the comparison below would say little.
    const ImageDifference pieces = compareImages(shown, sky, 8);
    // The program draws through the window's swap chain and this test on the headless device: a pixel
    // may move by up to 24 levels between the two, and under 2 % of the pixels may move further.
    const ImageDifference mismatch = compareImages(shown, expected, 24);
    RecordProperty("pieces_share", std::to_string(pieces.share));
    RecordProperty("mismatch_share", std::to_string(mismatch.share));
    EXPECT_GT(pieces.share, 0.1) << "share of the frame that is not sky: " << pieces;
    EXPECT_LT(mismatch.share, 0.02) << "share of the frame that differs from the view drawn here: " << mismatch;
}

}  // namespace
