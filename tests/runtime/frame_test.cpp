// The frame: its clock, the order and content of the skybox and scene passes, the camera view.
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "recording.h"
#include "runtime/frame.h"
#include "runtime_fixture.h"

using namespace fixture;

// Every GetTickCount of this process advances the clock by exactly 2 s (read once, at the first call).
static const int kFixedTicks = setenv("DEMO_TICK_MS", "2000", 0);

namespace {

std::vector<float> g_advances;
void recordAdvance(float dt) { g_advances.push_back(dt); }

void resetFrameClock()
{
    g_startTick = 0;
    g_now = 0;
    g_lastTime = 0;
    g_paused = false;
    g_advances.clear();
}

Scene* loadedScene(std::vector<Model*> models)
{
    Scene* scene = new ListScene(models);
    scene->load();
    scene->loadShaders();
    return scene;
}

XMFLOAT4 transformed(float x, float y, float z, const XMMATRIX& m) { return transformRowVector({x, y, z}, m); }

}  // namespace

TEST(Frame, ClockStartsAtZeroAndDropsPausedTime)
{
    (void)kFixedTicks;
    createRendererOnce();
    Scene* scene = loadedScene({newCamera(0, 0, 0, 0, 0, 0)});
    resetFrameClock();
    g_timelineAdvance = recordAdvance;

    renderFrame(scene);  // the first frame stores the start tick and advances by 0
    EXPECT_NE(g_startTick, 0u);
    EXPECT_FLOAT_EQ(g_now, 0.0f);
    renderFrame(scene);  // 2 s later: the whole gap goes to the timeline, which caps it
    ASSERT_EQ(g_advances.size(), 2u);
    EXPECT_FLOAT_EQ(g_advances[0], 0.0f);
    EXPECT_FLOAT_EQ(g_advances[1], 2.0f);

    g_paused = true;
    renderFrame(scene);
    renderFrame(scene);
    EXPECT_EQ(g_advances.size(), 2u);
    EXPECT_FLOAT_EQ(g_lastTime, g_now);  // the clock runs on while paused

    g_paused = false;
    renderFrame(scene);  // resuming advances by one frame's time, not by the pause
    ASSERT_EQ(g_advances.size(), 3u);
    EXPECT_FLOAT_EQ(g_advances[2], 2.0f);
    EXPECT_FLOAT_EQ(g_now, 8.0f);

    g_timelineAdvance = nullptr;
}

TEST(Frame, SkyboxPassThenDepthClearThenSceneWithTheCameraView)
{
    createRendererOnce();
    Model* camera = newCamera(0, 0, 5, 0, 0, 0);
    Model* quad = newQuadFacingMinusY(-1, 1, -1, 1, 3, 1, 1, 1);
    Scene* scene = loadedScene({camera, quad});

    // The quad lies outside the view: keep it drawn, the frame's order is what is tested here.
    g_frustumCulling = false;
    RecordingContext recorder(g_context);
    {
        Swapped<ID3D11DeviceContext> swap(g_context, &recorder);
        renderFrame(scene);
    }

    // Upload 0: the skybox block, cleared and filled with the rotation-only view.
    ASSERT_GE(recorder.uploads.size(), 2u);
    const ConstantBuffer& sky = recorder.uploads[0];
    const XMMATRIX identity = XMMatrixIdentity();
    const XMMATRIX projection = XMMatrixTranspose(g_projection);
    for (int r = 0; r < 4; r++)
        for (int c = 0; c < 4; c++)
        {
            EXPECT_FLOAT_EQ(sky.World.m[r][c], identity.m[r][c]);
            EXPECT_FLOAT_EQ(sky.View.m[r][c], identity.m[r][c]);  // camera at (0, 0, 5), no rotation
            EXPECT_FLOAT_EQ(sky.Projection.m[r][c], projection.m[r][c]);
        }
    EXPECT_EQ(sky.shaderMod, 1);
    EXPECT_EQ(sky.width, kWidth);
    EXPECT_EQ(sky.height, kHeight);
    EXPECT_EQ(sky.atime, 0.0f);
    EXPECT_EQ(sky.input_a, 0.0f);
    EXPECT_EQ(sky.explodeTime, 0.0f);
    EXPECT_EQ(sky.shaderFlag, 0);

    // Six faces with their own pictures and the point-clamp sampler, then the scene's model.
    ASSERT_EQ(recorder.draws.size(), 7u);
    for (int i = 0; i < 6; i++)
    {
        EXPECT_EQ(recorder.draws[i].indexCount, 6u);
        EXPECT_EQ(recorder.draws[i].texture0, g_skyboxTextures[i]);
        EXPECT_EQ(recorder.draws[i].psSampler0, g_pointClampSampler);
        EXPECT_EQ(recorder.draws[i].vertexBuffer, g_skyboxVertexBuffers[i]);
    }
    // The scene pass sees the camera view: the camera's position goes to the origin.
    const XMMATRIX view = XMMatrixTranspose(recorder.draws[6].block.View);
    const XMFLOAT4 eye = transformed(0, 0, 5, view);
    EXPECT_NEAR(eye.x, 0.0f, 1e-6f);
    EXPECT_NEAR(eye.y, 0.0f, 1e-6f);
    EXPECT_NEAR(eye.z, 0.0f, 1e-6f);
    EXPECT_EQ(recorder.draws[6].block.shaderMod, 1);
    EXPECT_EQ(recorder.draws[6].block.width, kWidth);
    g_frustumCulling = true;
}

TEST(Frame, ViewsUndoTheCameraModelsPlacement)
{
    createRendererOnce();
    Model* camera = newCamera(3, -4, 2.5f, 0.7f, -0.4f, 2.1f);
    Scene* scene = loadedScene({camera, newQuadFacingMinusY(-1, 1, -1, 1, 3, 1, 1, 1)});

    // The quad lies outside the view: keep it drawn, the frame's order is what is tested here.
    g_frustumCulling = false;
    RecordingContext recorder(g_context);
    {
        Swapped<ID3D11DeviceContext> swap(g_context, &recorder);
        renderFrame(scene);
    }
    ASSERT_EQ(recorder.draws.size(), 7u);
    // The camera model's world matrix followed by the view is the identity: the view is its inverse.
    // The skybox view is the same without the translation.
    const XMMATRIX world = camera->getWorldMatrix();
    XMMATRIX rotation = world;
    rotation.m[3][0] = rotation.m[3][1] = rotation.m[3][2] = 0.0f;
    const XMMATRIX scenePass = XMMatrixMultiply(world, XMMatrixTranspose(recorder.draws[6].block.View));
    const XMMATRIX skyPass = XMMatrixMultiply(rotation, XMMatrixTranspose(recorder.uploads[0].View));
    const XMMATRIX identity = XMMatrixIdentity();
    for (int r = 0; r < 4; r++)
        for (int c = 0; c < 4; c++)
        {
            EXPECT_NEAR(scenePass.m[r][c], identity.m[r][c], 1e-5f) << r << "," << c;
            EXPECT_NEAR(skyPass.m[r][c], identity.m[r][c], 1e-5f) << r << "," << c;
        }
    g_frustumCulling = true;
}

TEST(Frame, SceneWithoutCameraIsDrawnWithTheIdentityView)
{
    createRendererOnce();
    // Looking down -z from the origin: a square at z = -5 facing +z fills the centre.
    const float positions[12] = {-1, -1, -5, 1, -1, -5, 1, 1, -5, -1, 1, -5};
    const int faces[6] = {0, 1, 2, 0, 2, 3};
    Model* square = new Model();
    square->setVertices(positions, 4);
    square->setFaces(faces, 2);
    square->setColor(1, 1, 1);
    setConstantTracks(square, 0, 0, 0, 0, 0, 0);
    Scene* scene = new ListScene({square});
    scene->m_camera = nullptr;
    scene->load();
    scene->loadShaders();

    renderFrame(scene);
    renderFrame(scene);
    const Image image = readBack();
    EXPECT_TRUE(near(image.at(kWidth / 2, kHeight / 2), 255, 255, 255)) << "the square faces up: full colour";
}
