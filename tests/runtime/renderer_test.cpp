// Renderer set-up and release. Each case runs in a process of its own (the device is created once
// per process), started afresh by the death-test machinery.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "platform/gfx/headless.h"
#include "runtime/frame.h"
#include "runtime/renderer.h"
#include "runtime/texture_cache.h"
#include "runtime_fixture.h"

using namespace fixture;

namespace {

int g_unloads = 0;

// Exits 0 when every check holds, 1 otherwise (reporting on stderr).
[[noreturn]] void finish(bool ok)
{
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
