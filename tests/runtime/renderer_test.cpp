// Renderer set-up and release, and the test scene drawn from the content pack. Each case runs in a
// process of its own (the device is created once per process), started afresh by the death-test
// machinery.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <algorithm>

#include "platform/gfx/headless.h"
#include "runtime/frame.h"
#include "runtime/renderer.h"
#include "runtime/scene_test.h"
#include "runtime/texture_cache.h"
#include "runtime_fixture.h"
#include "tests/support/scratch_dir.h"

using namespace fixture;

namespace {

int g_unloads = 0;

// Exits 0 when every check holds, 1 otherwise (reporting on stderr). The process ends right there:
// no exit handler or static destructor runs after the checks (a failed one leaves the device and
// the window alive, and the driver's teardown behind them), so the status is the checks' alone.
// The exit handler that removes the scratch folder does not run either: it is removed here.
[[noreturn]] void finish(bool ok)
{
    test_support::removeScratchDirs();
    std::fflush(stderr);
    std::_Exit(ok ? 0 : 1);
}

#define CHECK(cond)                                        \
    do                                                     \
    {                                                      \
        if (!(cond))                                       \
        {                                                  \
            std::fprintf(stderr, "check failed: %s\n", #cond); \
            finish(false);                                 \
        }                                                  \
    } while (0)

[[noreturn]] void createAndRelease()
{
    enterTempDir();
    writeShaderFx();
    writeWhiteDds("data/white.dds");  // no skybox pictures: every face falls back to white
    createWindow();
    gfxUseHeadless(true);
    CHECK(createRenderer() == S_OK);

    CHECK(g_width == kWidth && g_height == kHeight);
    CHECK(g_device && g_context && g_swapChain && g_renderTargetView);
    CHECK(g_depthStencilTexture && g_depthStencilView);
    CHECK(g_defaultVertexShader && g_defaultPixelShader && g_inputLayout && g_constantBuffer);
    CHECK(g_solidRasterizer && g_wireframeRasterizer && g_linearWrapSampler && g_pointClampSampler);
    CHECK(g_blendState && g_skyboxIndexBuffer);
    for (int i = 0; i < 6; i++)
        CHECK(g_skyboxVertexBuffers[i] && g_skyboxTextures[i]);
    // The six missing faces each hold a white view of their own, in the first six slots.
    CHECK(g_textureCache->m_file_paths[5] != nullptr && g_textureCache->m_file_paths[6] == nullptr);
    // Projection: vertical field of view pi/4, the window's aspect ratio.
    CHECK(std::abs(g_projection.m[1][1] - 2.4142136f) < 1e-5f);
    CHECK(std::abs(g_projection.m[1][1] / g_projection.m[0][0] - 1280.0f / 720.0f) < 1e-5f);

    // The buffers start cleared: a read-back before any frame is opaque black.
    std::vector<uint8_t> rgba;
    UINT w = 0, h = 0;
    CHECK(gfxReadBackBuffer(g_swapChain, rgba, &w, &h));
    CHECK(rgba[0] == 0 && rgba[1] == 0 && rgba[2] == 0 && rgba[3] == 255);

    // The very first frame's skybox is depth-tested before the frame's depth clear: against the
    // depth cleared at creation it covers the whole screen (white: every face fell back).
    ListScene scene({newCamera(0, 0, 0, 0.3f, 0.2f, 0.1f)});
    scene.load();
    scene.loadShaders();
    renderFrame(&scene);
    const Image first = readBack();
    for (UINT y = 0; y < kHeight; y += 7)
        for (UINT x = 0; x < kWidth; x += 7)
            CHECK(near(first.at(x, y), 255, 255, 255));

    g_timelineUnloadAll = [] { g_unloads++; };
    releaseRenderer();
    CHECK(g_unloads == 1);
    finish(true);
}

[[noreturn]] void createWithoutEffectFile()
{
    enterTempDir();  // no shader.fx
    createWindow();
    gfxUseHeadless(true);
    try
    {
        createRenderer();
    }
    catch (const char* message)
    {
        std::fprintf(stderr, "thrown: %s\n", message);
        CHECK(g_device && g_depthStencilView);
        CHECK(!g_defaultVertexShader && !g_inputLayout && !g_defaultPixelShader && !g_constantBuffer);
        CHECK(!g_solidRasterizer && !g_skyboxIndexBuffer && !g_textureCache);
        releaseRenderer();  // releases what exists; no timeline, nothing to unload
        finish(true);
    }
    finish(false);
}

[[noreturn]] void releaseNothing()
{
    releaseRenderer();
    finish(true);
}

}  // namespace

class Renderer : public testing::Test
{
protected:
    void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

TEST_F(Renderer, CreatesEveryObjectForTheWindowSizeAndReleasesThem)
{
    EXPECT_EXIT(createAndRelease(), testing::ExitedWithCode(0), "");
}

TEST_F(Renderer, MissingEffectFileThrowsBeforeTheLayoutAndLaterObjects)
{
    EXPECT_EXIT(createWithoutEffectFile(), testing::ExitedWithCode(0), "thrown: error in shader");
}

TEST_F(Renderer, ReleaseWithNothingCreatedTouchesNothing)
{
    // In a process where the renderer was never created every object is NULL and no timeline exists.
    EXPECT_EXIT(releaseNothing(), testing::ExitedWithCode(0), "");
}

namespace {

[[noreturn]] void drawTestSceneFromTheContentPack()
{
    std::filesystem::current_path(DEMO_RUN_DIR);
    createWindow();
    gfxUseHeadless(true);
    CHECK(createRenderer() == S_OK);
    SceneTest scene;
    scene.load();
    scene.loadShaders();
    renderFrame(&scene);
    renderFrame(&scene);
    const Image image = readBack();

    // The pack's cube shows its top at 0.8 of 255 and its sides at 0.4, around the middle.
    UINT x0 = kWidth, x1 = 0, y0 = kHeight, y1 = 0;
    int top = 0, sides = 0;
    for (UINT y = kHeight / 2 - 200; y < kHeight / 2 + 200; y++)
        for (UINT x = kWidth / 2 - 250; x < kWidth / 2 + 250; x++)
        {
            const uint8_t* p = image.at(x, y);
            const bool isTop = near(p, 204, 204, 204, 1), isSide = near(p, 102, 102, 102, 1);
            if (!isTop && !isSide)
                continue;
            top += isTop;
            sides += isSide;
            x0 = std::min(x0, x);
            x1 = std::max(x1, x);
            y0 = std::min(y0, y);
            y1 = std::max(y1, y);
        }
    std::fprintf(stderr, "top %d sides %d box %u..%u x %u..%u\n", top, sides, x0, x1, y0, y1);
    CHECK(top > 10000 && sides > 20000);
    CHECK(std::abs((x0 + x1) / 2.0 - kWidth / 2.0) < 48 && std::abs((y0 + y1) / 2.0 - kHeight / 2.0) < 48);
    finish(true);
}

}  // namespace

TEST_F(Renderer, TestSceneFromTheContentPackWithItsSkybox)
{
    if (!std::filesystem::exists(std::filesystem::path(DEMO_RUN_DIR) / "data/s/_Cube_vertices.dat"))
        GTEST_SKIP() << "no content pack in " << DEMO_RUN_DIR << " (build the content_pack target)";
    EXPECT_EXIT(drawTestSceneFromTheContentPack(), testing::ExitedWithCode(0), "");
}
