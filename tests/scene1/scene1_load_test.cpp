// Scene1::load on the headless device with the generated content pack (working directory), inside a
// timeline of the loading scene and Scene1, so that every loading step draws a real loading frame
// (see scene1_fixture.h).
#include "content_tables.h"
#include "model/animated_float.h"
#include "model/exception.h"
#include "model/model.h"
#include "runtime/scene_timeline.h"
#include "scenes/scene1.h"
#include "scenes/scene1_catalogue.h"
#include "tests/scene1/scene1_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;
using namespace scene1test;

namespace {

const LoadedScene1& loaded() { return loadScene1(320, 180); }

Model* model(unsigned k) { return loaded().scene->m_models[k]; }

AnimatedFloat* const* tracks(Model* m)
{
    static AnimatedFloat* t[6];
    t[0] = m->m_x_position;
    t[1] = m->m_y_position;
    t[2] = m->m_z_position;
    t[3] = m->m_x_rotation;
    t[4] = m->m_y_rotation;
    t[5] = m->m_z_rotation;
    return t;
}

void expectTrackValues(Model* m, const float (&expected)[6], float tolerance, const char* what)
{
    AnimatedFloat* const* t = tracks(m);
    for (int i = 0; i < 6; ++i)
        EXPECT_NEAR(t[i]->getValue(), expected[i], tolerance) << what << ", track " << i;
}

XMFLOAT3 transformPoint(const XMMATRIX& w, float x, float y, float z)
{
    return {x * w.m[0][0] + y * w.m[1][0] + z * w.m[2][0] + w.m[3][0],
            x * w.m[0][1] + y * w.m[1][1] + z * w.m[2][1] + w.m[3][1],
            x * w.m[0][2] + y * w.m[1][2] + z * w.m[2][2] + w.m[3][2]};
}

TEST(Scene1Load, BuildsTheCatalogueWithOneLoadingStepPerModel)
{
    Scene1* scene = loaded().scene;
    ASSERT_EQ(scene->m_models_num, kScene1Rows);
    EXPECT_EQ(loaded().steps, 549);
    EXPECT_EQ(scene->m_shader_mode, g_defaultShaderMode);

    // Each loading step sees the model just appended; the camera is set from its own step on.
    ASSERT_EQ(loaded().seen.size(), 549u);
    for (unsigned k = 0; k < 549; ++k) {
        EXPECT_EQ(loaded().seen[k].models, k + 1);
        if (k < kScene1CameraRow)
            EXPECT_EQ(loaded().seen[k].camera, nullptr) << "step " << k;
        else
            EXPECT_EQ(loaded().seen[k].camera, scene->m_models[kScene1CameraRow]) << "step " << k;
    }

    unsigned textured = 0, smooth = 0;
    for (unsigned k = 0; k < scene->m_models_num; ++k) {
        Model* m = model(k);
        textured += m->m_texture != nullptr;
        smooth += m->m_smooth;
        EXPECT_EQ(m->m_texture, scene1Catalogue()[k].texture) << "model " << k;  // the shared pointer
        for (int t = 0; t < 6; ++t) EXPECT_NE(tracks(m)[t], nullptr) << "model " << k;
        EXPECT_EQ(m->m_parent, nullptr);
        EXPECT_FALSE(m->m_hidden || m->m_wireframe || m->m_shader_flag) << "model " << k;
        if (k == kScene1CameraRow) continue;
        // After the vertex split every corner has a vertex of its own.
        EXPECT_EQ(m->m_faces_num, kScene1Meshes[k].triangles) << "model " << k;
        EXPECT_EQ(m->getVertexCount(), 3 * kScene1Meshes[k].triangles) << "model " << k;
        EXPECT_NE(m->m_vertex_buffer, nullptr) << "model " << k;
        EXPECT_NE(m->m_index_buffer, nullptr) << "model " << k;
        EXPECT_NE(m->m_uv, nullptr) << "model " << k;
        const Scene1Colour& c = scene1Catalogue()[k].colour;
        const XMFLOAT4& colour = m->m_vertices.m_data[0].Color;
        EXPECT_TRUE(colour.x == c.r && colour.y == c.g && colour.z == c.b && colour.w == 1.0f) << "model " << k;
    }
    EXPECT_EQ(textured, 308u);
    EXPECT_EQ(smooth, 236u);
    EXPECT_EQ(model(kScene1TubaRow)->getVertexCount(), 182208u);
}

TEST(Scene1Load, CameraIsAModelWithoutGeometryAndThirteenKeyTracks)
{
    Scene1* scene = loaded().scene;
    Model* camera = model(kScene1CameraRow);
    EXPECT_EQ(scene->m_camera, camera);
    EXPECT_EQ(camera->getVertexCount(), 0u);
    EXPECT_EQ(camera->m_faces_num, 0u);
    EXPECT_EQ(camera->m_uv, nullptr);
    EXPECT_EQ(camera->m_texture, nullptr);
    EXPECT_FALSE(camera->m_smooth);
    EXPECT_EQ(camera->m_vertex_buffer, nullptr);
    EXPECT_EQ(camera->m_index_buffer, nullptr);
    for (float s : camera->m_scale) EXPECT_EQ(s, 1.0f);
    for (int t = 0; t < 6; ++t) {
        auto* linear = dynamic_cast<AnimatedFloatLinear*>(tracks(camera)[t]);
        ASSERT_NE(linear, nullptr) << "track " << t;
        EXPECT_EQ(linear->m_keys_num, 13u);
        EXPECT_FALSE(linear->m_loop);
    }
    for (int t = 0; t < 6; ++t) {
        auto* linear = dynamic_cast<AnimatedFloatLinear*>(tracks(model(kScene1SphereRow))[t]);
        ASSERT_NE(linear, nullptr) << "sphere track " << t;
        EXPECT_EQ(linear->m_keys_num, 2u);
    }
}

TEST(Scene1Load, CameraFlightAndSphereTurn)
{
    Model* camera = model(kScene1CameraRow);
    const float first[6] = {0.612671f, -43.38384f, 31.237816f, 1.651901f, 9e-06f, 6.299078f};
    for (float t : {-5.0f, 0.0f, 0.02f, 7.5f, 10.0f}) {
        setTrackClock(camera, t);
        expectTrackValues(camera, first, 0.0f, "first pose");
    }
    setTrackClock(camera, 15.0f);
    expectTrackValues(camera, {0.927277f, -63.17482f, 29.628841f, 1.651917f, -2.05e-05f, 6.2990704f}, 2e-5f, "15 s");
    setTrackClock(camera, 33.98f);
    expectTrackValues(camera, {-8.96209f, -37.15546f, 22.724077f, 1.13868f, 2e-06f, 6.019241f}, 0.0f, "33.98 s");
    setTrackClock(camera, 51.0f);
    EXPECT_NEAR(camera->m_z_rotation->getValue(), 9.325002f, 2e-5f);
    for (float t : {60.0f, 75.0f}) {
        setTrackClock(camera, t);
        expectTrackValues(camera, {-103.001656f, 1803.0269f, 1020.70557f, 1.194356f, 3.8e-05f, 7.906852f}, 0.0f,
                          "last pose");
    }

    Model* sphere = model(kScene1SphereRow);
    setTrackClock(sphere, 30.01f);
    expectTrackValues(sphere, {7.075066f, -144.05255f, 12.161386f, -1.729478f, 0.317412f, 2.103289f}, 2e-5f,
                      "sphere at 30.01 s");
    for (float s : sphere->m_scale) EXPECT_EQ(s, -60.281464f);
}

TEST(Scene1Load, PlacementsOfThePieces)
{
    Model* shifted = model(418);
    expectTrackValues(shifted, {-0.080438f, -0.021685f, 0.01642f, 1.570796f, -0.0f, 0.0f}, 0.0f, "piece 856");
    EXPECT_TRUE(std::signbit(model(0)->m_y_rotation->getValue()));

    // The common placement turns the file's +y to world +z and its +z to world -y.
    const XMMATRIX w = model(0)->getWorldMatrix();
    const XMFLOAT3 up = transformPoint(w, 0, 1, 0);
    const XMFLOAT3 back = transformPoint(w, 0, 0, 1);
    EXPECT_NEAR(up.x, 0.0f, 1e-6f);
    EXPECT_NEAR(up.y, 0.0f, 1e-6f);
    EXPECT_NEAR(up.z, 1.0f, 1e-6f);
    EXPECT_NEAR(back.x, 0.0f, 1e-6f);
    EXPECT_NEAR(back.y, -1.0f, 1e-6f);
    EXPECT_NEAR(back.z, 0.0f, 1e-6f);

    // The cube has buffers but collapses onto the origin.
    Model* cube = model(kScene1CubeRow);
    EXPECT_NE(cube->m_vertex_buffer, nullptr);
    const XMFLOAT3 p = transformPoint(cube->getWorldMatrix(), 3, -2, 5);
    EXPECT_EQ(p.x, 0.0f);
    EXPECT_EQ(p.y, 0.0f);
    EXPECT_EQ(p.z, 0.0f);
}

// Every loading step advanced the timeline by kStep, and Scene1 was current from the first one, so
// model k came into the scene k steps late; the restart after loading left its clocks at -k steps.
TEST(Scene1Load, ModelsAppendedDuringLoadingPlayBehindTheScene)
{
    const std::vector<float>& clocks = loaded().clocks_after_restart;
    ASSERT_EQ(clocks.size(), kScene1Rows);
    for (unsigned k : {0u, 1u, 100u, kScene1CameraRow, kScene1SphereRow, kScene1PlaneRow})
        EXPECT_NEAR(clocks[k], -kStep * k, 1e-3f) << "model " << k;

    // So the camera holds its first pose for 10 s plus its lag of the scene's clock.
    Model* camera = model(kScene1CameraRow);
    const float lag = kStep * kScene1CameraRow;
    setTrackClock(camera, -lag);
    loaded().scene->update(10.0f + lag - 0.05f);
    EXPECT_EQ(camera->m_y_position->getValue(), -43.38384f);
    loaded().scene->update(0.1f);
    EXPECT_LT(camera->m_y_position->getValue(), -43.38384f);
}

// At 36 s on its clock the camera flies close along the ship: most of the picture is pieces, not
// sky (about two thirds with the generated pack).
TEST(Scene1Load, FrameShowsThePieces)
{
    Scene1* scene = loaded().scene;
    setTrackClock(scene->m_camera, 36.0f);
    // A pixel shows a piece when a channel is more than 8 levels away from the sky there; the pieces
    // must cover over 40 % of the picture.
    const testsupport::ImageDifference pieces = testsupport::compareImages(drawFrame(scene), drawFrame(scene, true), 8);
    RecordProperty("covered_share", std::to_string(pieces.share));
    EXPECT_GT(pieces.share, 0.4) << "share of pixels that differ from the sky: " << pieces;
}

// A missing vertex file of model k stops the load there, after k models and k loading steps. The
// pack is mirrored by symbolic links into a folder that lacks that one file.
TEST(Scene1Load, MissingVertexFileStopsTheLoadAtItsModel)
{
    loaded();
    const fs::path pack = fs::current_path();
    for (unsigned k : {0u, 5u, kScene1SphereRow}) {
        const fs::path dir = fs::temp_directory_path() / ("scene1_missing_" + std::to_string(getpid()) + "_" +
                                                          std::to_string(k));
        fs::remove_all(dir);
        fs::create_directories(dir / "data" / "s1");
        const std::string stem = scene1Catalogue()[k].stem;
        const std::string missing = stem.substr(stem.rfind('\\') + 1) + "_vertices.dat";
        for (const auto& entry : fs::directory_iterator(pack / "data" / "s1")) {
            const std::string name = entry.path().filename().string();
            if (name != missing) fs::create_symlink(entry.path(), dir / "data" / "s1" / name);
        }
        fs::current_path(dir);

        Scene1 scene;
        std::vector<StepSeen> seen;
        const int before = g_loadingStep;
        const char* message = nullptr;
        try {
            loadRecording(&scene, seen);
        } catch (Exception* e) {
            message = e->m_message;
        }
        fs::current_path(pack);
        fs::remove_all(dir);

        ASSERT_NE(message, nullptr) << "model " << k;
        EXPECT_STREQ(message, "can not open float array file");
        EXPECT_EQ(scene.m_models_num, k);
        EXPECT_EQ(g_loadingStep - before, int(k));
        EXPECT_EQ(seen.size(), k);
        EXPECT_EQ(scene.m_camera, k > kScene1CameraRow ? scene.m_models[kScene1CameraRow] : nullptr);
    }
}

}  // namespace
