// The loading bar and the picture scenes, drawn on the headless device from the run directory
// (shader.fx, data\loading.png, the skybox and the picture) and read back.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdint>
#include <utility>
#include <vector>

#include <stb_image.h>

#include "platform/gfx/headless.h"
#include "runtime/frame.h"
#include "runtime/picture_scenes.h"
#include "runtime/renderer.h"
#include "runtime/scene_timeline.h"
#include "runtime/texture_cache.h"
#include "scenes/scene1.h"
#include "scenes/scene2.h"
#include "scenes/scene3.h"
#include "scenes/scene4.h"
#include "tests/timeline/fake_timeline.h"
#include "tests/support/headless_renderer.h"
#include "tests/timeline/main_window_env.h"

namespace
{

using testsupport::Image;
using testsupport::readBackBuffer;

struct Rgba
{
    int r, g, b;
};

// The back buffer, of the shared main window's size.
Image readFrame()
{
    Image frame = readBackBuffer();
    EXPECT_EQ(frame.width, g_width);
    EXPECT_EQ(frame.height, g_height);
    return frame;
}

Rgba rgbAt(const Image& frame, unsigned x, unsigned y)
{
    const uint8_t* p = frame.at(x, y);
    return {p[0], p[1], p[2]};
}

bool isRed(Rgba c)
{
    return c.r > 200 && c.g < 60 && c.b < 60;
}

bool isWhite(Rgba c)
{
    return c.r > 200 && c.g > 200 && c.b > 200;
}

// One renderer per process, on the headless device, sized by the shared main window.
class PictureScenes : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        ASSERT_EQ(chdir(DEMO_RUN_DIR), 0) << DEMO_RUN_DIR;
        if (!g_device)
        {
            gfxUseHeadless(true);
            ASSERT_EQ(createRenderer(), S_OK);
        }
    }
    void TearDown() override
    {
        g_timeline = nullptr;
        g_timelineAdvance = nullptr;
    }
};

TEST_F(PictureScenes, EveryLoadingStepDrawsTheBarAtStepOver721)
{
    SceneLoading* loading = new SceneLoading();
    EXPECT_EQ(loading->m_progress, 0.0f);
    loading->load();
    loading->loadShaders();

    // The loading scene first, then a scene that the loading frames advance.
    RecordingScene next;
    SceneTimeline timeline;
    timeline.addScene(loading, 1e-05f);
    timeline.addScene(&next, 60.0f);
    g_timeline = &timeline;
    g_timelineAdvance = [](float dt) { SceneTimeline::getInstance()->advance(dt); };

    // At 1024x768 the bar's inner area spans pixel columns 61 to 962 and the fill ends at
    // column floor(1024 * (0.06 + 0.88 * step / 721) - 0.5).
    ASSERT_EQ(g_width, 1024u);
    ASSERT_EQ(g_height, 768u);
    const unsigned row = 384;
    struct Case
    {
        int step;
        int last_red;  // -1: no red at all
    };
    for (const Case& c : {Case{0, -1}, Case{1, 62}, Case{720, 960}})
    {
        g_loadingStep = c.step;
        reportLoadingStep();
        EXPECT_EQ(g_loadingStep, c.step + 1);
        EXPECT_EQ(loading->m_progress, static_cast<float>(c.step) / 721.0f);

        const Image frame = readFrame();
        EXPECT_TRUE(isWhite(rgbAt(frame, 512, 314))) << "frame above the bar, step " << c.step;
        EXPECT_TRUE(isWhite(rgbAt(frame, 512, 454))) << "frame below the bar, step " << c.step;
        EXPECT_TRUE(isWhite(rgbAt(frame, 32, row))) << "frame left of the bar, step " << c.step;
        EXPECT_FALSE(isRed(rgbAt(frame, 512, 200))) << "outside the bar, step " << c.step;
        if (c.last_red < 0)
        {
            for (unsigned x = 0; x < frame.width; ++x)
                EXPECT_FALSE(isRed(rgbAt(frame, x, row))) << "x " << x;
        }
        else
        {
            EXPECT_TRUE(isRed(rgbAt(frame, 61, row))) << "start of the fill, step " << c.step;
            EXPECT_TRUE(isRed(rgbAt(frame, c.last_red, row))) << "end of the fill, step " << c.step;
            EXPECT_TRUE(isRed(rgbAt(frame, c.last_red, row - 40))) << "end of the fill, step " << c.step;
            EXPECT_FALSE(isRed(rgbAt(frame, c.last_red + 2, row))) << "after the fill, step " << c.step;
        }
        EXPECT_FALSE(isRed(rgbAt(frame, 970, row))) << "the bar is never drawn full, step " << c.step;
    }
}

TEST_F(PictureScenes, TheQuadCoversTheWholeView)
{
    // Scene2D draws its quad with the default shaders: one flat colour over the whole screen,
    // the skybox nowhere to be seen.
    Scene2D scene;
    ASSERT_EQ(scene.m_models_num, 2u);
    EXPECT_EQ(scene.m_camera, scene.m_models[0]);
    EXPECT_EQ(scene.m_shader_mode, g_defaultShaderMode);
    scene.load();
    scene.loadShaders();
    renderFrame(&scene);

    const Image frame = readFrame();
    const unsigned w = frame.width - 1, h = frame.height - 1;
    const Rgba centre = rgbAt(frame, w / 2, h / 2);
    EXPECT_GT(centre.r, centre.g + 10);
    for (const auto& [x, y] : {std::pair{0u, 0u}, {w, 0u}, {0u, h}, {w, h}, {w / 4, h / 3}})
    {
        const Rgba c = rgbAt(frame, x, y);
        EXPECT_NEAR(c.r, centre.r, 2) << x << "," << y;
        EXPECT_NEAR(c.g, centre.g, 2) << x << "," << y;
        EXPECT_NEAR(c.b, centre.b, 2) << x << "," << y;
    }
}

TEST_F(PictureScenes, PictureSceneFetchesItsPictureOnLoad)
{
    static const char* const kPath = "data/rysunek_ural.png";
    SceneTextureShow scene(kPath);
    EXPECT_EQ(scene.m_path, kPath);
    EXPECT_STREQ(scene.m_shader_mode, "10");
    EXPECT_NE(scene.m_shader_mode, g_defaultShaderMode);
    scene.load();
    ASSERT_NE(scene.m_texture_view, nullptr);
    EXPECT_EQ(scene.m_texture_view, TextureCache::getInstance()->getFileTexture(kPath));
    scene.loadShaders();
    renderFrame(&scene);
    const Image frame = readFrame();

    // The picture in t5 fills the screen's centre: the centre pixel samples the picture halfway
    // between its four middle texels.
    int pw = 0, ph = 0, channels = 0;
    stbi_uc* picture = stbi_load(kPath, &pw, &ph, &channels, 4);
    ASSERT_NE(picture, nullptr);
    auto texel = [&](int x, int y, int ch) { return (int)picture[((size_t)y * pw + x) * 4 + ch]; };
    const Rgba centre = rgbAt(frame, frame.width / 2, frame.height / 2);
    const int cx = pw / 2, cy = ph / 2;
    const int expected[3] = {
        (texel(cx - 1, cy - 1, 0) + texel(cx, cy - 1, 0) + texel(cx - 1, cy, 0) + texel(cx, cy, 0)) / 4,
        (texel(cx - 1, cy - 1, 1) + texel(cx, cy - 1, 1) + texel(cx - 1, cy, 1) + texel(cx, cy, 1)) / 4,
        (texel(cx - 1, cy - 1, 2) + texel(cx, cy - 1, 2) + texel(cx - 1, cy, 2) + texel(cx, cy, 2)) / 4,
    };
    stbi_image_free(picture);
    EXPECT_NEAR(centre.r, expected[0], 12);
    EXPECT_NEAR(centre.g, expected[1], 12);
    EXPECT_NEAR(centre.b, expected[2], 12);
}

TEST_F(PictureScenes, FirstUseBuildsTheWholeTimelineWhileDrawingTheBar)
{
    g_timeline = nullptr;
    g_loadingStep = 0;
    SceneTimeline* timeline = SceneTimeline::getInstance();
    ASSERT_NE(timeline, nullptr);
    EXPECT_EQ(g_timeline, timeline);
    EXPECT_EQ(SceneTimeline::getInstance(), timeline);

    // One step per model of the content scenes and eleven of the build; the entry point adds the
    // last one.
    EXPECT_EQ(g_loadingStep, 720);
    ASSERT_EQ(timeline->m_scenes.m_count, 6u);
    const float durations[6] = {1e-05f, 60.0f, 100.0f, 68.0f, 3.0f, 1.0f};
    for (unsigned i = 0; i < 6; ++i)
    {
        EXPECT_EQ(timeline->m_durations[i], durations[i]) << i;
        Scene* scene = timeline->m_scenes[i];
        EXPECT_NE(scene->m_camera, nullptr) << i;
        EXPECT_NE(scene->m_vertex_shader, nullptr) << i;
        EXPECT_NE(scene->m_pixel_shader, nullptr) << i;
    }
    SceneLoading* loading = dynamic_cast<SceneLoading*>(timeline->m_scenes[0]);
    ASSERT_NE(loading, nullptr);
    EXPECT_EQ(timeline->getFirstScene(), loading);
    EXPECT_EQ(loading->m_progress, 719.0f / 721.0f);
    EXPECT_NE(dynamic_cast<Scene1*>(timeline->m_scenes[1]), nullptr);
    EXPECT_NE(dynamic_cast<Scene2*>(timeline->m_scenes[2]), nullptr);
    EXPECT_NE(dynamic_cast<Scene3*>(timeline->m_scenes[3]), nullptr);
    SceneTextureShow* picture = dynamic_cast<SceneTextureShow*>(timeline->m_scenes[4]);
    ASSERT_NE(picture, nullptr);
    EXPECT_STREQ(picture->m_path, "data/rysunek_ural.png");
    EXPECT_NE(dynamic_cast<Scene4*>(timeline->m_scenes[5]), nullptr);
    for (unsigned i : {1u, 2u, 3u, 5u})
        EXPECT_EQ(timeline->m_scenes[i]->m_shader_mode, g_defaultShaderMode) << i;
    EXPECT_STREQ(loading->m_shader_mode, "9");

    // What the entry point does next: the last step at 720/721, then the restart.
    reportLoadingStep();
    EXPECT_EQ(g_loadingStep, 721);
    EXPECT_EQ(loading->m_progress, 720.0f / 721.0f);
    timeline->restart();
    EXPECT_EQ(timeline->m_time, 0.0f);
    EXPECT_EQ(timeline->getCurrentScene(), loading);
    for (unsigned i = 1; i < 6; ++i)
        EXPECT_EQ(timeline->m_scenes[i]->m_time, 0.0f) << i;
    g_timelineUnloadAll = nullptr;
}

}  // namespace
