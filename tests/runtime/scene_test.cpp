// Scene base: preparation and upload, update, the per-draw constant block, shaders, errors;
// and the test scene's content.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>

#include "model/model_exploding.h"
#include "recording.h"
#include "runtime/scene_test.h"
#include "runtime/texture_cache.h"
#include "runtime_fixture.h"

using namespace fixture;

namespace {

// Compares all sixteen entries one by one with an absolute tolerance, so a failure names the exact
// row and column that differs.
void expectMatrixNear(const XMMATRIX& a, const XMMATRIX& b, float tol = 1e-5f)
{
    for (int r = 0; r < 4; r++)
        for (int c = 0; c < 4; c++)
            EXPECT_NEAR(a.m[r][c], b.m[r][c], tol) << "row " << r << " column " << c;
}

}  // namespace

// The scene is loaded, given its shaders and moved to 3 seconds before render, and every draw is
// captured by a recording context so that each model's constant block, buffers, sampler, texture
// and rasterizer can be checked.
TEST(SceneBase, EachDrawUploadsTheBlockOfItsModel)
{
    createRendererOnce();

    static const char* const kStone = "data/stone.png";
    writePng(kStone, 4, 4, 90, 90, 90);

    Model* camera = newCamera(0, 0, 0, kQuarterTurn, 0, 0);
    Model* plain = newQuadFacingMinusY(-1, 1, -1, 1, 5, 1, 1, 1);
    // Scaling x by 2 gives this quad a world matrix unlike the other quads', so a block carrying
    // another model's matrix would fail the World check.
    plain->m_scale[0] = 2.0f;
    Model* hidden = newQuadFacingMinusY(-1, 1, -1, 1, 6, 1, 1, 1);
    hidden->m_hidden = true;
    // After update(3.0f) the exploding model's block is expected to hold explodeTime 2.0, the
    // clock minus this 1.0.
    ModelExploding* exploding = new ModelExploding(1.0f);
    {
        // One triangle in the plane y = 4, in front of the camera that looks along +y.
        const float positions[9] = {0, 4, 0, 1, 4, 0, 0, 4, 1};
        const int faces[3] = {0, 1, 2};
        exploding->setVertices(positions, 3);
        exploding->setFaces(faces, 1);
        exploding->setColor(1, 0, 0);
        setConstantTracks(exploding, 0.5f, 0, 0, 0, 0, 0.3f);
    }
    Model* flagged = newQuadFacingMinusY(-1, 1, -1, 1, 7, 1, 1, 1);
    flagged->m_wireframe = true;
    flagged->m_shader_flag = true;
    // The stone picture was written above, so its cached view is a real one and differs from the
    // view the untextured models get.
    flagged->m_texture = kStone;

    // The list order sets the draw order: camera, plain, hidden, exploding, flagged, of which
    // plain, exploding and flagged are drawn.
    ListScene scene({camera, plain, hidden, exploding, flagged});
    scene.load();
    scene.loadShaders();
    scene.update(3.0f);

    ConstantBuffer cb;
    // Zeroing the whole block first means only the three fields set below carry odd values, which
    // the draws must pass through unchanged.
    std::memset(&cb, 0, sizeof(cb));
    cb.View = XMMatrixScaling(7, 7, 7);
    cb.input_a = 0.25f;
    cb.width = 11;

    RecordingContext recorder(g_context);
    {
        // Swapped puts the recorder in g_context while swap lives, so only this render call is
        // recorded and the checks below use the real context again.
        Swapped<ID3D11DeviceContext> swap(g_context, &recorder);
        scene.render(&cb);
    }

    // The camera (no geometry) and the hidden model are skipped without any state change.
    ASSERT_EQ(recorder.draws.size(), 3u);
    // One rasterizer bind per drawn model; the skipped camera and hidden quad add none.
    EXPECT_EQ(recorder.rasterizerBinds, 3);
    TextureCache* cache = TextureCache::getInstance();
    const Model* drawn[3] = {plain, exploding, flagged};
    for (int i = 0; i < 3; i++)
    {
        SCOPED_TRACE(i);
        const RecordedDraw& d = recorder.draws[i];
        Model* m = const_cast<Model*>(drawn[i]);
        // The block holds the transpose of the model's world matrix.
        expectMatrixNear(d.block.World, XMMatrixTranspose(m->getWorldMatrix()));
        EXPECT_FLOAT_EQ(d.block.atime, 3.0f);
        // Three indices per triangle: the quads have two triangles and give 6, the exploding
        // triangle gives 3.
        EXPECT_EQ(d.indexCount, m->m_faces_num * 3);
        EXPECT_EQ(d.vertexBuffer, m->m_vertex_buffer);
        EXPECT_EQ(d.psSampler0, g_linearWrapSampler);
        EXPECT_EQ(d.texture0, cache->getFileTexture(m->m_texture));
        // Fields the scene does not own pass through from the caller.
        EXPECT_FLOAT_EQ(d.block.View.m[0][0], 7.0f);
        EXPECT_FLOAT_EQ(d.block.input_a, 0.25f);
        EXPECT_EQ(d.block.width, 11u);
    }
    EXPECT_FLOAT_EQ(recorder.draws[0].block.explodeTime, 0.0f);
    // Only the exploding model gets a nonzero time: 3.0 on the clock minus its 1.0 start gives
    // 2.0; the plain quad gets 0.
    EXPECT_FLOAT_EQ(recorder.draws[1].block.explodeTime, 2.0f);
    EXPECT_EQ(recorder.draws[0].block.shaderFlag, 0);
    EXPECT_EQ(recorder.draws[2].block.shaderFlag, 1);
    EXPECT_EQ(recorder.draws[0].rasterizer, g_solidRasterizer);
    EXPECT_EQ(recorder.draws[2].rasterizer, g_wireframeRasterizer);
    EXPECT_NE(recorder.draws[0].texture0, nullptr);
    // The untextured quad still binds a non-null view, the one getFileTexture returns for its null
    // name, and the stone view differs from it.
    EXPECT_NE(recorder.draws[2].texture0, recorder.draws[0].texture0);

    // Afterwards the caller's block holds the last drawn model's values.
    EXPECT_EQ(cb.shaderFlag, 1);
    // The scene writes each model's values into the caller's block, so the last one drawn,
    // flagged, with its explodeTime of 0 and shaderFlag of 1, is what remains.
    EXPECT_FLOAT_EQ(cb.explodeTime, 0.0f);
    expectMatrixNear(cb.World, XMMatrixTranspose(flagged->getWorldMatrix()));
}

TEST(SceneBase, LoadPreparesOnlyModelsWithGeometry)
{
    createRendererOnce();

    // Two triangles sharing an edge: flat shading gives every corner its own vertex and its
    // triangle's normal; smooth shading shares the normal across the shared vertices.
    const float positions[12] = {0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 1};
    // Triangle 0 is (0,0,0),(1,0,0),(1,1,0) with normal (0,0,1); triangle 1 is
    // (0,0,0),(1,1,0),(0,1,1), whose edges (1,1,0) and (0,1,1) cross to (1,-1,1), about
    // (0.577,-0.577,0.577) once normalised.
    const int faces[6] = {0, 1, 2, 0, 2, 3};
    Model* flat = new Model();
    flat->setVertices(positions, 4);
    flat->setFaces(faces, 2);
    setConstantTracks(flat, 0, 0, 0, 0, 0, 0);
    Model* smooth = new Model();
    smooth->setVertices(positions, 4);
    smooth->setFaces(faces, 2);
    smooth->m_smooth = true;
    setConstantTracks(smooth, 0, 0, 0, 0, 0, 0);
    // One u,v pair for each of the six corners, in face order, not one per original vertex.
    static float uv[12] = {0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f, 0.7f, 0.8f, 0.9f, 1.0f, 1.1f, 1.2f};
    smooth->m_uv = uv;
    Model* camera = newCamera(0, 0, 0, 0, 0, 0);

    ListScene scene({camera, flat, smooth});
    scene.load();

    // The camera has no faces, so load leaves it without vertices or buffers.
    EXPECT_EQ(camera->getVertexCount(), 0u);
    EXPECT_EQ(camera->m_vertex_buffer, nullptr);
    EXPECT_EQ(camera->m_index_buffer, nullptr);
    for (Model* m : {flat, smooth})
    {
        // Both shading modes split the mesh into one vertex per corner: two triangles give 6.
        EXPECT_EQ(m->getVertexCount(), 6u);
        EXPECT_NE(m->m_vertex_buffer, nullptr);
        EXPECT_NE(m->m_index_buffer, nullptr);
    }
    // Flat: the second triangle's corners carry the second triangle's normal (tilted towards -y).
    const SimpleVertex& flatCorner = flat->m_vertices[flat->m_faces[3]];
    EXPECT_LT(flatCorner.Normal.y, -0.1f);
    // The first triangle lies in z = 0, so its corners get the normal (0,0,1).
    EXPECT_FLOAT_EQ(flat->m_vertices[flat->m_faces[1]].Normal.z, 1.0f);
    // Smooth: the shared corner 0 has one normal in both triangles.
    const SimpleVertex& a = smooth->m_vertices[smooth->m_faces[0]];
    const SimpleVertex& b = smooth->m_vertices[smooth->m_faces[3]];
    EXPECT_FLOAT_EQ(a.Normal.y, b.Normal.y);
    EXPECT_FLOAT_EQ(a.Normal.z, b.Normal.z);
    // Texture coordinates land per corner after the split.
    for (int c = 0; c < 6; c++)
    {
        // Corner 3, the second use of vertex 0, gets 0.7 and 0.8, while corner 0 keeps 0.1 and
        // 0.2.
        EXPECT_FLOAT_EQ(smooth->m_vertices[smooth->m_faces[c]].Tex.x, uv[2 * c]);
        EXPECT_FLOAT_EQ(smooth->m_vertices[smooth->m_faces[c]].Tex.y, uv[2 * c + 1]);
    }
}

// No renderer is needed: update only moves the clock and the models.
TEST(SceneBase, UpdateMovesTheClockAndEveryModelEvenWithoutGeometry)
{
    ModelExploding* camera = new ModelExploding(0.0f);
    setConstantTracks(camera, 0, 0, 0, 0, 0, 0);
    ListScene scene({camera});
    scene.update(2.5f);
    // Deltas add, negative ones included: 2.5 - 1.0 gives 1.5 on the scene clock and on the
    // exploding model's time, whose start is 0.
    scene.update(-1.0f);
    EXPECT_FLOAT_EQ(scene.m_time, 1.5f);
    EXPECT_FLOAT_EQ(camera->getExplodeTime(), 1.5f);

    // A base Scene with no models updates its clock too.
    Scene empty;
    empty.update(0.75f);
    EXPECT_FLOAT_EQ(empty.m_time, 0.75f);
}

TEST(SceneBase, RefusedBuffersThrow666And667)
{
    createRendererOnce();

    auto makeScene = [] {
        return new ListScene({newCamera(0, 0, 0, 0, 0, 0), newQuadFacingMinusY(-1, 1, -1, 1, 5, 1, 1, 1)});
    };

    {
        // Creating buffers with this bind flag fails, so load's first vertex-buffer creation
        // throws 666.
        RefusingDevice device(g_device, D3D11_BIND_VERTEX_BUFFER);
        Swapped<ID3D11Device> swap(g_device, &device);
        Scene* scene = makeScene();
        try
        {
            scene->load();
            FAIL() << "no exception";
        }
        catch (int code)
        {
            EXPECT_EQ(code, 666);
        }
    }
    {
        // Vertex buffers are accepted and index buffers refused, so load gets past the vertex
        // buffer and throws 667.
        RefusingDevice device(g_device, D3D11_BIND_INDEX_BUFFER);
        Swapped<ID3D11Device> swap(g_device, &device);
        Scene* scene = makeScene();
        try
        {
            scene->load();
            FAIL() << "no exception";
        }
        catch (int code)
        {
            EXPECT_EQ(code, 667);
        }
        // The vertex buffer made before the failure stays.
        EXPECT_NE(scene->m_models[1]->m_vertex_buffer, nullptr);
    }
    {
        // Vertices without triangles: an index buffer of 0 bytes, which the device refuses.
        const float positions[9] = {0, 0, 0, 1, 0, 0, 0, 1, 0};
        Model* loose = new Model();
        loose->setVertices(positions, 3);
        loose->setFaces(nullptr, 0);
        setConstantTracks(loose, 0, 0, 0, 0, 0, 0);
        // The real device is used here; the empty index buffer alone makes load throw 667.
        ListScene scene({newCamera(0, 0, 0, 0, 0, 0), loose});
        try
        {
            scene.load();
            FAIL() << "no exception";
        }
        catch (int code)
        {
            EXPECT_EQ(code, 667);
        }
    }
}

TEST(SceneBase, ShaderPairsByModePointer)
{
    createRendererOnce();

    // With no shader mode set, loadShaders takes the shared default pair instead of compiling.
    Scene shared;
    shared.loadShaders();
    EXPECT_EQ(shared.m_vertex_shader, g_defaultVertexShader);
    EXPECT_EQ(shared.m_pixel_shader, g_defaultPixelShader);

    // Another text "1" is another mode as far as the scene knows: it compiles a pair of its own.
    static const char kAnotherOne[] = "1";
    Scene own;
    // The mode is compared by pointer, so this separate array counts as a new mode even though its
    // text matches.
    own.m_shader_mode = kAnotherOne;
    own.loadShaders();
    EXPECT_NE(own.m_vertex_shader, nullptr);
    EXPECT_NE(own.m_pixel_shader, nullptr);
    EXPECT_NE(own.m_vertex_shader, g_defaultVertexShader);
    EXPECT_NE(own.m_pixel_shader, g_defaultPixelShader);
}

TEST(SceneBase, MissingOrBrokenEffectFileThrowsErrorInShader)
{
    createRendererOnce();
    const std::filesystem::path home = std::filesystem::current_path();
    // The fresh directory has no shader.fx, so the first attempt cannot find the effect file.
    const std::string dir = enterTempDir();

    static const char kNine[] = "9";
    Scene scene;
    scene.m_shader_mode = kNine;

    auto expectErrorInShader = [&](const char* what) {
        // Compiler messages go to stderr; capturing it keeps them out of the log and lets the
        // broken-file case check them.
        testing::internal::CaptureStderr();
        try
        {
            scene.loadShaders();
            ADD_FAILURE() << what << ": no exception";
        }
        catch (const char* message)
        {
            EXPECT_STREQ(message, "error in shader") << what;
        }
        return testing::internal::GetCapturedStderr();
    };

    expectErrorInShader("missing file");

    writeText("shader.fx", "float4 VS(float4 p : POSITION) : SV_POSITION { return undefined_name; }\n"
                           "float4 PS() : SV_Target { return 1; }\n");
    const std::string messages = expectErrorInShader("broken file");
    // The compiler's error output names the undefined identifier.
    EXPECT_NE(messages.find("undefined_name"), std::string::npos) << messages;

    // Going back to the first directory lets later tests find the fixture's files again.
    std::filesystem::current_path(home);
}

TEST(SceneBase, DeletingThroughTheBaseRunsTheDerivedDestructor)
{
    // Static because a local class cannot capture a local variable; the count shows the derived
    // destructor ran through the base pointer.
    static int destroyed = 0;
    struct Derived : Scene
    {
        ~Derived() override { destroyed++; }
    };
    Scene* scene = new Derived();
    delete scene;
    EXPECT_EQ(destroyed, 1);
}

TEST(TestScene, LoadsCameraAndCube)
{
    createRendererOnce();
    SceneTest scene;
    // A SceneTest has no models until load reads them.
    EXPECT_EQ(scene.m_models_num, 0u);
    scene.load();

    ASSERT_EQ(scene.m_models_num, 2u);
    Model* camera = scene.m_models[0];
    Model* cube = scene.m_models[1];
    EXPECT_EQ(scene.m_camera, camera);
    EXPECT_EQ(camera->getVertexCount(), 0u);
    EXPECT_EQ(camera->m_faces_num, 0u);
    EXPECT_FLOAT_EQ(camera->m_x_position->getValue(), 7.481132f);
    EXPECT_FLOAT_EQ(camera->m_z_rotation->getValue(), 0.814928f);
    // The cube's 12 triangles are split into 36 corner vertices, one per corner.
    EXPECT_EQ(cube->getVertexCount(), 36u);
    EXPECT_EQ(cube->m_faces_num, 12u);
    EXPECT_EQ(cube->m_texture, nullptr);
    EXPECT_FALSE(cube->m_smooth);
    EXPECT_FLOAT_EQ(cube->m_vertices[0].Color.x, 0.8f);
    // Every corner got its own texture-coordinate pair from the file, in table order.
    for (int c = 0; c < 36; c++)
    {
        // The cube's texture coordinates are read per corner: corner c takes m_uv[2c] and
        // m_uv[2c+1].
        EXPECT_FLOAT_EQ(cube->m_vertices[cube->m_faces[c]].Tex.x, cube->m_uv[2 * c]);
        EXPECT_FLOAT_EQ(cube->m_vertices[cube->m_faces[c]].Tex.y, cube->m_uv[2 * c + 1]);
    }
    EXPECT_NE(cube->m_vertex_buffer, nullptr);
}
