// Scene2, Scene3 and Scene4 loaded once, in timeline order, from the content pack in the working
// directory, on the headless device.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "model/model.h"
#include "model/model_exploding.h"
#include "content_tables.h"
#include "runtime/frame.h"
#include "scenes/content_scene.h"
#include "runtime/scene_timeline.h"
#include "runtime/texture_cache.h"
#include "scenes/scene2.h"
#include "scenes/scene3.h"
#include "scenes/scene4.h"
#include "scenes/texture_paths.h"
#include "tests/scenes/headless_scene.h"

namespace {

// What one load did.
struct LoadRecord {
    // Difference of g_loadingStep across the load, so a scene that reports one step per model
    // gives its model count.
    int steps = 0;                         // loading steps reported by load
    // Sets of const char* order and compare pointer values, so two paths are the same key only
    // when they are the same pointer, not merely the same text.
    std::set<const char*> texturesBefore;  // cache keys before load
    std::set<const char*> texturesAfter;   // cache keys after load
};

// Walks every one of the TextureCache::kSlots slots of the shared cache, skips empty slots and
// collects the path pointers; a pointer found in two slots fails the set insert and is reported as
// a non-fatal failure, and the set still holds it once.
std::set<const char*> cachedTexturePaths() {
    std::set<const char*> paths;
    TextureCache* cache = TextureCache::getInstance();
    for (int i = 0; i < TextureCache::kSlots; ++i)
        if (cache->m_file_paths[i]) {
            EXPECT_TRUE(paths.insert(cache->m_file_paths[i]).second) << "two slots for " << cache->m_file_paths[i];
        }
    return paths;
}

// Snapshots the cache around one load and turns the global loading counter into a step count: if
// g_loadingStep is 5 before Scene2's load and 29 after, steps is 24.
LoadRecord loadAndRecord(Scene* scene) {
    LoadRecord record;
    record.texturesBefore = cachedTexturePaths();
    const int before = g_loadingStep;
    scene->load();
    record.steps = g_loadingStep - before;
    record.texturesAfter = cachedTexturePaths();
    return record;
}

// Sets the scene's clock (and with it every track and explosion clock) to t seconds.
void setClock(Scene* scene, float t) {
    // Stepping back by the current clock brings it to zero first, so the second call lands on t
    // whatever an earlier test left: from 40 s, update(-40) then update(15) gives 15.
    scene->update(-scene->m_time);
    scene->update(t);
}

// The six track values in the order poseOf fills them: x, y and z position, then x, y and z
// rotation.
struct Pose {
    float v[6];
};

Pose poseOf(Model* model) {
    return {{model->m_x_position->getValue(), model->m_y_position->getValue(), model->m_z_position->getValue(),
             model->m_x_rotation->getValue(), model->m_y_rotation->getValue(), model->m_z_rotation->getValue()}};
}

// Tolerance is relative with a floor: an expected 3414.1252 allows about ±0.34, while an expected
// 0.000037 or 0 allows ±0.0001.
void expectPose(const Pose& expected, Model* model, const char* what) {
    const Pose got = poseOf(model);
    for (int t = 0; t < 6; ++t)
        EXPECT_NEAR(got.v[t], expected.v[t], 1e-4f * std::max(1.0f, std::fabs(expected.v[t])))
            << what << ", track " << t;
}

// Per-track mean of two poses; the tests compare a clock midway between two keys against it.
Pose halfway(const Pose& a, const Pose& b) {
    Pose h;
    for (int t = 0; t < 6; ++t)
        h.v[t] = 0.5f * a.v[t] + 0.5f * b.v[t];
    return h;
}

// All tests share the three scenes, loaded once per suite and never freed; tests that move a clock
// put it back to 0 at the end.
class Scenes234 : public ::testing::Test {
protected:
    // The renderer must exist before the loads, which upload model buffers. Loading in timeline
    // order 2, 3, 4 means each texturesBefore already holds the textures of the earlier scenes,
    // which the texture test relies on. Shaders load only after all three scenes.
    static void SetUpTestSuite() {
        startHeadlessRenderer();
        s_scene2 = new Scene2();
        s_scene3 = new Scene3();
        s_scene4 = new Scene4();
        s_load2 = loadAndRecord(s_scene2);
        s_load3 = loadAndRecord(s_scene3);
        s_load4 = loadAndRecord(s_scene4);
        s_scene2->loadShaders();
        s_scene3->loadShaders();
        s_scene4->loadShaders();
    }

    static Scene2* s_scene2;
    static Scene3* s_scene3;
    static Scene4* s_scene4;
    static LoadRecord s_load2, s_load3, s_load4;
};

Scene2* Scenes234::s_scene2;
Scene3* Scenes234::s_scene3;
Scene4* Scenes234::s_scene4;
LoadRecord Scenes234::s_load2;
LoadRecord Scenes234::s_load3;
LoadRecord Scenes234::s_load4;

TEST_F(Scenes234, EachLoadBuildsItsModelsWithOneLoadingStepEachAndTheCameraFirst) {
    const struct {
        Scene* scene;
        const LoadRecord& record;
        unsigned models;
    } cases[] = {{s_scene2, s_load2, 24}, {s_scene3, s_load3, 126}, {s_scene4, s_load4, 10}};
    for (const auto& c : cases) {
        EXPECT_EQ(c.scene->m_models_num, c.models);
        EXPECT_EQ(c.record.steps, int(c.models));
        ASSERT_NE(c.scene->m_camera, nullptr);
        // The camera must be row 0 of the model list and carry no geometry.
        EXPECT_EQ(c.scene->m_camera, c.scene->m_models[0]);
        EXPECT_EQ(c.scene->m_camera->getVertexCount(), 0u);
        EXPECT_EQ(c.scene->m_camera->m_vertex_buffer, nullptr);
        for (unsigned i = 1; i < c.scene->m_models_num; ++i) {
            Model* model = c.scene->m_models[i];
            ASSERT_NE(model, nullptr);
            // Scene4's row 1 is an empty; every other model has geometry, split to one vertex per
            // corner and uploaded.
            if (c.scene == s_scene4 && i == 1) {
                EXPECT_EQ(model->getVertexCount(), 0u);
                EXPECT_EQ(model->m_vertex_buffer, nullptr);
                continue;
            }
            // Corners are not shared between triangles, so the count is three per face: Scene3's
            // row 2 has 85950 faces and so 257850 vertices.
            EXPECT_EQ(model->getVertexCount(), 3 * model->m_faces_num) << "model " << i;
            EXPECT_NE(model->m_vertex_buffer, nullptr) << "model " << i;
            EXPECT_NE(model->m_index_buffer, nullptr) << "model " << i;
            EXPECT_FALSE(model->m_hidden);
            EXPECT_EQ(model->m_parent, nullptr);
        }
    }
    EXPECT_EQ(s_scene3->m_models[2]->m_faces_num, 85950u);
    EXPECT_EQ(s_scene3->m_models[2]->getVertexCount(), 257850u);
}

// Checks the compiled Scene3 table against the mesh list: row 0 is the camera with no triangles,
// and each other row's stem is "data\s3\_" followed by that row's object name, with equal vertex
// and triangle counts.
TEST(Scene3Table, RowsAgreeWithTheCompiledInTriangleLists) {
    ASSERT_EQ(kScene3Content.models_num, 126u);
    EXPECT_EQ(kScene3Meshes[0].triangles, 0u);
    for (unsigned r = 1; r < kScene3Content.models_num; ++r) {
        const ContentModel& row = kScene3Content.models[r];
        ASSERT_NE(row.object, nullptr) << "row " << r;
        EXPECT_EQ(std::string(kScene3Meshes[r].stem), std::string("data\\s3\\_") + row.object) << "row " << r;
        EXPECT_EQ(kScene3Meshes[r].vertices, row.vertices) << "row " << r;
        EXPECT_EQ(kScene3Meshes[r].triangles, row.triangles) << "row " << r;
    }
}

// Explosion starts of Scene3's pieces: start in seconds, then the pieces.
const std::map<float, std::vector<unsigned>> kExplosionStarts = {
    {50.0f, {32, 35}},
    {52.0f, {36, 38}},
    {54.0f, {28, 117, 118, 120}},
    {54.7f, {31}},
    {55.0f, {26, 30, 57, 59, 95, 96, 97, 98, 99, 100, 101, 105, 115}},
    {55.1f, {116, 119}},
    {55.2f, {29}},
    {55.3f, {58}},
    {55.5f, {104}},
    {55.8f, {102}},
    {55.9f, {21, 103}},
    {56.0f, {22, 25, 37, 76, 77, 82, 83, 107, 108, 109, 123}},
    {56.1f, {122}},
    {56.3f, {121}},
    {56.7f, {124}},
    {56.8f, {17}},
    {58.0f, {14, 15, 23, 24, 33, 34, 110, 112, 113, 114}},
    {58.5f, {111}},
    {58.6f, {125}},
    {58.7f, {16}},
};

// Inverts kExplosionStarts to piece to start time; a piece listed under two starts would keep only
// the later one and shrink the map, which the size check of 58 catches.
std::map<unsigned, float> explosionStartByPiece() {
    std::map<unsigned, float> starts;
    for (const auto& [start, pieces] : kExplosionStarts)
        for (unsigned piece : pieces)
            starts[piece] = start;
    return starts;
}

// A model is exploding exactly when it appears in the start table, with the same start value; only
// model 3 is wireframe, and no Scene3 model is smooth or has the shader flag.
TEST_F(Scenes234, Scene3HasItsExplodingPiecesAndOneWireframeIcosphere) {
    const std::map<unsigned, float> starts = explosionStartByPiece();
    // 58 is the sum of the piece lists above, so each piece appears under exactly one start.
    ASSERT_EQ(starts.size(), 58u);
    for (unsigned i = 0; i < s_scene3->m_models_num; ++i) {
        Model* model = s_scene3->m_models[i];
        auto* exploding = dynamic_cast<ModelExploding*>(model);
        const auto it = starts.find(i);
        if (it == starts.end()) {
            EXPECT_EQ(exploding, nullptr) << "model " << i;
        } else {
            ASSERT_NE(exploding, nullptr) << "model " << i;
            EXPECT_EQ(exploding->m_explode_start, it->second) << "model " << i;
        }
        EXPECT_EQ(model->m_wireframe, i == 3) << "model " << i;
        EXPECT_FALSE(model->m_smooth);
        EXPECT_FALSE(model->m_shader_flag);
    }
    // Scene2 and Scene4 build plain models only, none of them wireframe.
    for (Scene* scene : {static_cast<Scene*>(s_scene2), static_cast<Scene*>(s_scene4)})
        for (unsigned i = 0; i < scene->m_models_num; ++i) {
            EXPECT_EQ(dynamic_cast<ModelExploding*>(scene->m_models[i]), nullptr);
            EXPECT_FALSE(scene->m_models[i]->m_wireframe);
        }
}

// Expected explode time is max(0, t - start) for a piece and 0 for any other model: at 68 s piece
// 32 (start 50) gives 18 and piece 16 (start 58.7) gives 9.3.
TEST_F(Scenes234, ExplodeTimeFollowsScene3sClockBothWays) {
    const std::map<unsigned, float> starts = explosionStartByPiece();
    auto expectExplodeTimes = [&](float t) {
        setClock(s_scene3, t);
        for (unsigned i = 0; i < s_scene3->m_models_num; ++i) {
            const auto it = starts.find(i);
            const float expected = it == starts.end() ? 0.0f : std::max(0.0f, t - it->second);
            EXPECT_NEAR(s_scene3->m_models[i]->getExplodeTime(), expected, 1e-4f) << "model " << i << " at " << t;
        }
    };
    // The times straddle the first start: 49.9 is before any start, 50.0 is exactly at one (0),
    // 50.5 gives 0.5 for pieces 32 and 35, and 55.05 falls between the 55.0 and 55.1 groups.
    for (float t : {0.0f, 49.9f, 50.0f, 50.5f, 55.05f, 68.0f})
        expectExplodeTimes(t);
    // The loop leaves the clock at 68 s.
    EXPECT_NEAR(s_scene3->m_models[32]->getExplodeTime(), 18.0f, 1e-4f);
    EXPECT_NEAR(s_scene3->m_models[16]->getExplodeTime(), 9.3f, 1e-4f);
    // Stepping back rewinds the explosions: whole again before their starts.
    s_scene3->update(-18.0f);
    for (unsigned i = 0; i < s_scene3->m_models_num; ++i)
        EXPECT_EQ(s_scene3->m_models[i]->getExplodeTime(), 0.0f) << "model " << i;
    setClock(s_scene3, 0.0f);
}

// Textures are compared by pointer throughout, so each path must be the one shared constant, not
// an equal string elsewhere.
TEST_F(Scenes234, TexturesAreSharedPerPathAndScene2And4CreateTheirsWhileLoading) {
    const std::set<const char*> scene2Paths = {
        kTexCzesciJpg,          kTexRustedJpg,     kTexCzesciPlaneta2Jpg, kTexCzesciPlanetaJpg001, kTexCzesciPlanetaJpg,
        kTexPlanetTelos1200Png, kTexPlanetAAvalon2Jpg, kTexPlanetRockJpg, kTexPl6Png, kTexSunJpg, kTexKredyty2Png,
        kTexKredyty1Png001,     kTexDreamsPng};
    // Thirteen distinct pointers, so the list holds no constant twice.
    ASSERT_EQ(scene2Paths.size(), 13u);

    // Scene2 creates its 13 textures; Scene3 creates none while loading; Scene4 adds only the one
    // path the earlier scenes did not name. "data\rusted.jpg" is created once, by Scene2.
    std::set<const char*> added2;
    // Paths present after Scene2's load but not before are the ones its load added.
    for (const char* p : s_load2.texturesAfter)
        if (!s_load2.texturesBefore.count(p))
            added2.insert(p);
    EXPECT_EQ(added2, scene2Paths);
    // Equal sets mean Scene3's load added no cache entry.
    EXPECT_EQ(s_load3.texturesAfter, s_load3.texturesBefore);
    std::set<const char*> added4;
    for (const char* p : s_load4.texturesAfter)
        if (!s_load4.texturesBefore.count(p))
            added4.insert(p);
    EXPECT_EQ(added4, std::set<const char*>{kTexPlanetPhobosJpg});

    // Every model of the three scenes names its texture through the one constant of its text.
    const std::vector<const char*> constants = {
        kTexRustedJpg001, kTexStatek2LayoutCopyPng, kTexWrak2Png, kTexZizodudLogosPng, kTexPlanetPhobosJpg,
        kTexCzesciJpg, kTexRustedJpg, kTexKredyty2Png, kTexCzesciPlaneta2Jpg, kTexCzesciPlanetaJpg001,
        kTexCzesciPlanetaJpg, kTexPlanetTelos1200Png, kTexPlanetAAvalon2Jpg, kTexPlanetRockJpg, kTexPl6Png,
        kTexSunJpg, kTexKredyty1Png001, kTexDreamsPng, kTexBlachaJpeg};
    // Maps each constant's text to its pointer; emplace fails when two constants hold the same
    // text.
    std::map<std::string, const char*> byText;
    for (const char* c : constants)
        EXPECT_TRUE(byText.emplace(c, c).second) << "two constants for " << c;
    std::map<std::string, int> uses;
    for (Scene* scene : {static_cast<Scene*>(s_scene2), static_cast<Scene*>(s_scene3), static_cast<Scene*>(s_scene4)})
        for (unsigned i = 0; i < scene->m_models_num; ++i) {
            const char* texture = scene->m_models[i]->m_texture;
            if (!texture)
                continue;
            ASSERT_TRUE(byText.count(texture)) << texture;
            // The model's pointer must be the very constant for its text; an equal copy would
            // count as a separate path in the pointer sets above.
            EXPECT_EQ(texture, byText[texture]) << texture;
            ++uses[texture];
        }
    // Use counts are summed over all three scenes and keyed by text, so the literal lookups here
    // find them.
    EXPECT_EQ(uses["data\\czesci_planeta.jpg.001"], 6);
    EXPECT_EQ(uses["data\\kredyty_1.png.001"], 5);
    EXPECT_EQ(uses["data\\rusted.jpg"], 4);     // Scene2 row 2, Scene3 row 2, Scene4 rows 2 and 3
    EXPECT_EQ(uses["data\\blacha.jpeg"], 64);  // Scene3's cube and its 63 plates
    EXPECT_EQ(uses["data\\planet_phobos.jpg"], 4);
}

TEST_F(Scenes234, Scene2TracksHoldTheirFirstKeysAtClockZeroAndTheirLastAfterTheEnd) {
    setClock(s_scene2, 0.0f);
    // At clock 0 every track holds its first key.
    expectPose({{-78.95973f, 3414.1252f, -6.764587f, 1.568282f, 0.000037f, -0.066222f}}, s_scene2->m_camera, "camera at 0");
    expectPose({{-708.4286f, 1092.983f, -301.22736f, 1.570796f, -0.0f, 0.0f}}, s_scene2->m_models[2], "ruve at 0");
    expectPose({{-427.25955f, 526.7759f, -90.3421f, 1.570797f, 0.188221f, 0.0f}}, s_scene2->m_models[17], "Plane.004 at 0");
    expectPose({{-362.9561f, -850.2582f, -196.07983f, -1.570794f, -0.0f, -3.141591f}}, s_scene2->m_models[23], "Plane.011 at 0");

    // At 40 s the Cube's and Plane.011's tracks are past their last keys (29.34 s and 38.02 s), so
    // they hold those values.
    setClock(s_scene2, 40.0f);
    expectPose({{-808.8192f, 865.36255f, -428.53442f, 0, 0, 0}}, s_scene2->m_models[1], "Cube after 29.34");
    expectPose({{-782.15845f, 1079.0828f, -428.4088f, -1.570794f, -0.0f, -3.141591f}}, s_scene2->m_models[23],
               "Plane.011 after 38.02");
    setClock(s_scene2, 100.0f);
    expectPose({{-392.8569f, 80.733574f, -260.90503f, 1.570796f, 0, 0}}, s_scene2->m_models[2], "ruve at 100");
    expectPose({{-567.90796f, -169.82855f, -216.90663f, 1.539343f, 0.000014f, 5.659751f}}, s_scene2->m_camera, "camera at 100");
    setClock(s_scene2, 0.0f);

    // The fixed models: a sphere mirrored through its origin, a picture plane with the shader flag.
    Model* sphere = s_scene2->m_models[11];
    EXPECT_TRUE(sphere->m_smooth);
    // Negative x and z scales mirror the sphere through its origin.
    EXPECT_EQ(sphere->m_scale[0], -290.87567f);
    EXPECT_EQ(sphere->m_scale[2], -290.87573f);
    expectPose({{403.94684f, 681.0334f, -251.41592f, 0.726006f, 0.355861f, 0.151242f}}, sphere, "Sphere");
    // Only models 16 to 23 carry the shader flag.
    for (unsigned i = 0; i < s_scene2->m_models_num; ++i)
        EXPECT_EQ(s_scene2->m_models[i]->m_shader_flag, i >= 16) << "model " << i;
    // Comparing with 0.0f also passes for -0, so the sign bit is checked on its own.
    EXPECT_EQ(s_scene2->m_models[14]->m_z_rotation->getValue(), 0.0f);
    EXPECT_TRUE(std::signbit(s_scene2->m_models[14]->m_z_rotation->getValue()));  // -0 stays negative zero
}

TEST_F(Scenes234, Scene3CameraAndRuveMeshMoveThroughTheirKeys) {
    const Pose camera10 = {{64.380585f, -293.44064f, 80.75503f, 1.36022f, -0.000014f, 0.22199f}};
    const Pose camera20 = {{-32.252594f, -63.199463f, 18.489498f, 1.568624f, -0.000006f, -0.492629f}};
    // 15 s is midway between the camera keys at 10 s and 20 s, so the pose must be their mean.
    setClock(s_scene3, 15.0f);
    expectPose(halfway(camera10, camera20), s_scene3->m_camera, "camera at 15");

    const Pose ruve36 = {{3.202426f, -5.796204f, 121.477615f, 1.570796f, 0, 0}};
    // Between the keys at 36 s and 40 s the ruve track holds the same pose.
    for (float t : {36.0f, 38.0f, 40.0f}) {
        setClock(s_scene3, t);
        expectPose(ruve36, s_scene3->m_models[2], "ruve between 36 and 40");
    }
    const Pose ruve48 = {{3.202424f, 153.28131f, -1.218964f, 1.570796f, 0, 0}};
    const Pose ruve60 = {{-6.784507f, -57.157608f, 5.914558f, 1.570796f, 0, 0}};
    // 54 s is midway between the keys at 48 s and 60 s.
    setClock(s_scene3, 54.0f);
    expectPose(halfway(ruve48, ruve60), s_scene3->m_models[2], "ruve at 54");

    setClock(s_scene3, 68.0f);
    expectPose({{155.88892f, -183.67213f, 122.28927f, 1.128763f, -0.00001f, -5.502832f}}, s_scene3->m_camera, "camera at 68");
    expectPose({{-9.416716f, -204.33511f, 121.22113f, 1.570796f, 0, 0}}, s_scene3->m_models[2], "ruve after 64");

    // Every piece stands at the common place but piece 85.
    for (unsigned i = 14; i < 126; ++i) {
        const Pose place = i == 85 ? Pose{{-0.056155f, 0.078356f, 1.043917f, 1.570796f, 0, 0}}
                                   : Pose{{0, 0, 0, 1.570796f, 0, 0}};
        expectPose(place, s_scene3->m_models[i], "piece");
    }
    // A tolerance check against 0 cannot see a negative zero, so the sign bit is tested directly.
    EXPECT_TRUE(std::signbit(s_scene3->m_models[42]->m_y_rotation->getValue()));
    setClock(s_scene3, 0.0f);
}

TEST_F(Scenes234, Scene3ShortTextureCoordinateFilesAreZeroPadded) {
    // Rows 1, 3 and 13 have 2 numbers per triangle in their files; the rest of the 6 per triangle are 0.
    const struct {
        unsigned row;
        const char* file;
    } cases[] = {{1, "data/s3/_Cube_uv.dat"}, {3, "data/s3/_Icosphere_uv.dat"}, {13, "data/s3/_Plane_uv.dat"}};
    for (const auto& c : cases) {
        Model* model = s_scene3->m_models[c.row];
        // m_uv holds six numbers per triangle; the file supplies the first 2 × triangles of them.
        const unsigned triangles = model->m_faces_num;
        std::ifstream in(c.file);
        ASSERT_TRUE(in) << c.file;
        for (unsigned k = 0; k < 2 * triangles; ++k) {
            float expected = 0;
            in >> expected;
            ASSERT_EQ(model->m_uv[k], expected) << c.file << " number " << k;
        }
        // The remaining 4 × triangles entries must be zero.
        for (unsigned k = 2 * triangles; k < 6 * triangles; ++k)
            ASSERT_EQ(model->m_uv[k], 0.0f) << c.file << " number " << k;
    }
}

TEST_F(Scenes234, Scene4EmptyFollowsScene1sCameraKeysAndEverythingHoldsAfterTheLastKey) {
    // Scene1's camera keys from 10 s on.
    const struct {
        float time;
        Pose pose;
    } scene1Camera[] = {
        {10, {{0.612671f, -43.38384f, 31.237816f, 1.651901f, 9e-06f, 6.299078f}}},
        {20, {{1.241883f, -82.965805f, 28.019869f, 1.651933f, -5e-05f, 6.299063f}}},
        {28, {{0.942221f, -66.11088f, 36.98206f, 1.044664f, -9e-06f, 6.30017f}}},
        {33.98f, {{-8.96209f, -37.15546f, 22.724077f, 1.13868f, 2e-06f, 6.019241f}}},
        {40, {{1.343892f, -26.024178f, 10.652689f, 1.66424f, 8e-06f, 9.424782f}}},
        {42, {{1.069403f, 150.13101f, -3.525105f, 1.687402f, 5e-06f, 9.424848f}}},
        {50, {{1.49648f, 169.1834f, -1.446154f, 1.596316f, 9e-06f, 9.430468f}}},
        {52, {{107.80033f, 426.723f, 104.46751f, 1.423498f, 2e-06f, 9.219536f}}},
        {54, {{14.713417f, 756.34674f, 378.51172f, 1.19255f, 6.9e-05f, 9.456462f}}},
        {56, {{-92.58567f, 1191.1052f, 650.7443f, 1.192989f, 6.5e-05f, 9.471217f}}},
        {58, {{-120.7332f, 1600.2019f, 912.04083f, 1.193841f, 5.6e-05f, 9.478543f}}},
        {60, {{-103.001656f, 1803.0269f, 1020.70557f, 1.194356f, 3.8e-05f, 7.906852f}}},
    };
    Model* empty = s_scene4->m_models[1];
    // The empty's scale must match exactly.
    EXPECT_EQ(empty->m_scale[0], 0.282645f);
    // At each Scene1 key time the empty must hold exactly that key's pose.
    for (const auto& key : scene1Camera) {
        setClock(s_scene4, key.time);
        expectPose(key.pose, empty, "empty");
    }

    setClock(s_scene4, 0.0f);
    expectPose({{848.0329f, -54.382576f, -11.874944f, 1.560759f, -0.000011f, 1.523029f}}, s_scene4->m_camera, "camera at 0");
    expectPose({{0, 0, 0, -1.570797f, -0.833746f, -1.570795f}}, s_scene4->m_models[2], "Cube at 0");
    expectPose({{911.62585f, -25.329245f, 3.27256f, 1.651901f, 0.000009f, 4.728281f}}, empty, "empty at 0");

    // Ten minutes in: every track holds its last key.
    setClock(s_scene4, 600.0f);
    expectPose({{5.591094f, 227.4757f, -9.740078f, 1.609112f, -0.00005f, 3.155149f}}, s_scene4->m_camera, "camera at 600");
    expectPose({{0, 0, 0, 3.202237f, 1.570796f, 0}}, s_scene4->m_models[2], "Cube at 600");
    expectPose({{46.791927f, -48.044147f, 12.365917f, 1.766356f, 0, -1.570797f}}, s_scene4->m_models[3], "ruve at 600");
    expectPose(scene1Camera[11].pose, empty, "empty at 600");
    setClock(s_scene4, 0.0f);

    EXPECT_TRUE(s_scene4->m_models[9]->m_shader_flag);
    EXPECT_TRUE(s_scene4->m_models[2]->m_smooth);
    EXPECT_EQ(s_scene4->m_models[2]->m_scale[0], 1.0f);
}

// One frame of the scene at clock t; with models_hidden only the skybox is drawn.
Image drawAt(Scene* scene, float t, bool models_hidden = false) {
    // The clock is set first, so the hidden frame and the full frame show the same instant.
    setClock(scene, t);
    for (unsigned i = 0; i < scene->m_models_num; ++i)
        scene->m_models[i]->m_hidden = models_hidden;
    renderFrame(scene);
    // Flags are restored right after the draw; the back buffer already holds the frame when it is
    // read.
    for (unsigned i = 0; i < scene->m_models_num; ++i)
        scene->m_models[i]->m_hidden = false;
    return readFrame();
}

TEST_F(Scenes234, FramesInTheMiddleOfEachSceneShowItsModels) {
    const struct {
        Scene* scene;
        float t;
        const char* name;
    } cases[] = {{s_scene2, 5.0f, "scene2_05s"},  {s_scene2, 50.0f, "scene2_50s"}, {s_scene3, 34.0f, "scene3_34s"},
                 {s_scene3, 62.0f, "scene3_62s"}, {s_scene4, 12.0f, "scene4_12s"}, {s_scene4, 30.0f, "scene4_30s"}};
    for (const auto& c : cases) {
        // Same clock with every model hidden gives the bare sky, so the difference from the full
        // frame isolates the models.
        const Image sky = drawAt(c.scene, c.t, true);
        const Image frame = drawAt(c.scene, c.t);
        ASSERT_EQ(frame.width, kFrameWidth);
        keepFrame(frame, c.name);
        // A pixel shows a model when a channel is more than 12 levels away from the bare sky there (a
        // clear change, not a faint tint); the models must cover over 5 % of the view.
        const testsupport::ImageDifference models = testsupport::compareImages(frame, sky, 12);
        EXPECT_GT(models.share, 0.05) << c.name << ": " << models;
        setClock(c.scene, 0.0f);
    }
    // Scene3 names its plates' texture without fetching it while loading: its first draw does.
    EXPECT_TRUE(cachedTexturePaths().count(kTexBlachaJpeg));
}

TEST_F(Scenes234, Scene3sPiecesAreDrawnApartOnlyOnceTheirExplosionsHaveStarted) {
    // The same view, once with the pieces' explosion clocks and once with every explosion held at
    // its start: before 50 s the two frames are one; at 55.5 s and 57 s, with the hull in view, the
    // pieces that have started fly apart.
    auto drawHeld = [](float t) {
        // Sets the clock, then forces every exploding piece's m_time to 0 so each is drawn as at
        // its explosion start; afterwards the pieces get the scene clock back so later explode
        // times follow Scene3 again.
        setClock(s_scene3, t);
        for (unsigned i = 0; i < s_scene3->m_models_num; ++i)
            if (auto* piece = dynamic_cast<ModelExploding*>(s_scene3->m_models[i]))
                piece->m_time = 0.0f;
        renderFrame(s_scene3);
        const Image frame = readFrame();
        for (unsigned i = 0; i < s_scene3->m_models_num; ++i)
            if (auto* piece = dynamic_cast<ModelExploding*>(s_scene3->m_models[i]))
                piece->m_time = s_scene3->m_time;
        return frame;
    };
    for (float t : {49.0f, 55.5f, 57.0f}) {
        const Image exploding = drawAt(s_scene3, t);
        const Image held = drawHeld(t);
        // Frame names use tenths of a second: 55.5 s gives "scene3_exploding_555".
        keepFrame(exploding, "scene3_exploding_" + std::to_string(int(t * 10)));
        keepFrame(held, "scene3_held_" + std::to_string(int(t * 10)));
        // 49 s is before the earliest start at 50 s.
        if (t < 50.0f) {
            // No explosion has started: the same draws, to the bit.
            const testsupport::ImageDifference d = testsupport::compareImages(exploding, held, 0);
            EXPECT_EQ(d.share, 0.0) << t << ": " << d;
        } else {
            // Started pieces have moved: over 1 % of the view changes clearly, by more than 12 levels.
            const testsupport::ImageDifference d = testsupport::compareImages(exploding, held, 12);
            EXPECT_GT(d.share, 0.01) << t << ": " << d;
        }
    }
    setClock(s_scene3, 0.0f);
}

}  // namespace
