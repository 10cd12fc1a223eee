// Shortcuts of the frame leave every picture as it was: loading frames drawn without the skybox pass
// that the loading quad covers, and scene frames drawn without the models outside the view, are
// byte-identical to the full drawing. Runs on the real timeline, built from the content pack.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "platform/gfx/headless.h"
#include "runtime/frame.h"
#include "runtime/renderer.h"
#include "runtime/scene.h"
#include "runtime/scene_timeline.h"
#include "tests/support/headless_renderer.h"

namespace {

constexpr unsigned kWidth = 640;
constexpr unsigned kHeight = 360;

// The renderer behind a hidden window on the headless device, then the whole timeline, built as at
// start-up (721 loading frames, every file of the pack). Afterwards the timeline is held still: the
// tests move the scenes' clocks themselves.
SceneTimeline* timeline() {
    static SceneTimeline* built = [] {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        testsupport::startHeadlessRenderer(kWidth, kHeight);
        SceneTimeline* t = SceneTimeline::getInstance();
        reportLoadingStep();
        t->restart();
        g_timelineAdvance = nullptr;
        return t;
    }();
    return built;
}

std::vector<uint8_t> backBuffer() {
    testsupport::Image image = testsupport::readBackBuffer();
    if (image.width != kWidth || image.height != kHeight)
        throw std::runtime_error("gfxReadBackBuffer failed");
    return std::move(image.rgba);
}

// Index of the first differing byte, or -1.
long firstDifference(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
    if (a.size() != b.size())
        return 0;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i] != b[i])
            return long(i);
    return -1;
}

void setSceneTime(Scene* scene, float t) {
    scene->update(t - scene->m_time);
}

TEST(LoadingFrames, EveryProgressIsTheFullDrawingWithOneDrawInsteadOfSeven) {
    SceneTimeline* t = timeline();
    Scene* scene1 = t->m_scenes[1];
    setSceneTime(scene1, 20.0f);
    for (int step : {0, 1, 2, 100, 360, 543, 719, 720}) {
        SCOPED_TRACE("step " + std::to_string(step));
        // Something else on screen (and in the depth buffer) before each loading frame.
        renderFrame(scene1);
        g_skipCoveredSkybox = true;
        const uint64_t draws0 = gfxStats().draws;
        drawLoadingProgress(step, kLoadingStepsTotal);
        const uint64_t fast_draws = gfxStats().draws - draws0;
        const std::vector<uint8_t> fast = backBuffer();

        renderFrame(scene1);
        g_skipCoveredSkybox = false;
        const uint64_t draws1 = gfxStats().draws;
        drawLoadingProgress(step, kLoadingStepsTotal);
        const uint64_t full_draws = gfxStats().draws - draws1;
        const std::vector<uint8_t> full = backBuffer();
        g_skipCoveredSkybox = true;

        EXPECT_EQ(fast_draws, 1u);
        EXPECT_EQ(full_draws, 7u);  // six skybox faces and the quad
        EXPECT_EQ(firstDifference(fast, full), -1);
    }
    setSceneTime(scene1, 0.0f);
}

struct SceneTimes {
    int index;  // in the timeline
    const char* name;
    std::vector<float> times;
    bool culls;  // some model lies outside the view at one of the times at least
};

// Times spread over every scene; Scene3's from 50 s on see its explosions, from 60 s on pieces that
// have faded away.
const SceneTimes kSceneTimes[] = {
    {1, "Scene1", {0.0f, 7.5f, 15.0f, 30.0f, 45.0f, 59.9f}, true},
    {2, "Scene2", {0.0f, 12.0f, 25.0f, 50.0f, 75.0f, 99.9f}, true},
    {3, "Scene3", {0.0f, 20.0f, 40.0f, 50.5f, 52.0f, 55.0f, 58.0f, 61.0f, 67.9f}, true},
    {5, "Scene4", {0.0f, 5.0f, 30.0f, 120.0f}, false},
};

TEST(FrustumCulling, FramesOfEveryScenePixelIdenticalWithCullingOnAndOff) {
    SceneTimeline* t = timeline();
    for (const SceneTimes& s : kSceneTimes) {
        Scene* scene = t->m_scenes[s.index];
        unsigned culled_total = 0;
        std::string counts;
        for (float time : s.times) {
            SCOPED_TRACE(std::string(s.name) + " at " + std::to_string(time) + " s");
            setSceneTime(scene, time);
            // The frame before leaves depths and the bound rasterizer state to the next skybox pass:
            // start both drawings from the same full frame.
            g_frustumCulling = false;
            renderFrame(scene);
            g_frustumCulling = true;
            renderFrame(scene);
            const unsigned culled = g_modelsCulled;
            const std::vector<uint8_t> culled_frame = backBuffer();
            g_frustumCulling = false;
            renderFrame(scene);
            const std::vector<uint8_t> full_frame = backBuffer();
            g_frustumCulling = true;
            EXPECT_EQ(g_modelsCulled, 0u);
            EXPECT_EQ(firstDifference(culled_frame, full_frame), -1);
            culled_total += culled;
            counts += ' ';
            counts += std::to_string(culled);
            counts += '/';
            counts += std::to_string(scene->m_models_num);
        }
        std::printf("%s: models culled at each time:%s\n", s.name, counts.c_str());
        if (s.culls) {
            EXPECT_GT(culled_total, 0u) << s.name;
        }
        setSceneTime(scene, 0.0f);
    }
}

}  // namespace
