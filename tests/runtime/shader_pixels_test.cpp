// Pictures drawn with the real shader.fx on the headless device: the loading bar, the skybox, the
// test scene, wireframe, textures, flagged planes, the explosion and the picture mode.
#include <gtest/gtest.h>
#include <stb_image_write.h>

#include <algorithm>

#include "model/model_exploding.h"
#include "runtime/frame.h"
#include "runtime/scene_test.h"
#include "runtime/texture_cache.h"
#include "runtime_fixture.h"

using namespace fixture;

namespace {

// The built-in screen-covering content of the picture scenes: a camera and a quad that fills the view.
void addScreenQuad(Scene* scene, const char* texture)
{
    scene->m_models = new Model*[2];
    scene->m_models_num = 2;
    Model* camera = new Model();
    setConstantTracks(camera, -0.0155945f, -1.61746f, 0.298999f, 90, 0, 0);
    scene->m_models[0] = camera;
    scene->m_camera = camera;

    const float vertices[12] = {-7.0124f, -5.89448f, 0.779294f, 7.0124f, -5.89448f, 0.779294f,
                                -7.0124f, 5.89448f,  0.779294f, 7.0124f, 5.89448f,  0.779294f};
    const int faces[6] = {0, 1, 3, 3, 2, 0};
    Model* quad = new Model();
    quad->setVertices(vertices, 4);
    quad->setFaces(faces, 2);
    quad->setColor(0.6875f, 0.101563f, 0.101563f);
    quad->m_texture = texture;
    setConstantTracks(quad, 0.0480912f, 1.97503f, 0.216968f, 90, 0, 0);
    scene->m_models[1] = quad;
}

class BarScene : public Scene
{
public:
    BarScene()
    {
        static const char kNine[] = "9";
        addScreenQuad(this, nullptr);
        m_shader_mode = kNine;
        load();
        loadShaders();
    }
    void render(ConstantBuffer* cb) override
    {
        cb->input_a = m_progress;
        g_context->UpdateSubresource(g_constantBuffer, 0, NULL, cb, 0, 0);
        Scene::render(cb);
    }
    float m_progress = 0;
};

class PictureScene : public Scene
{
public:
    explicit PictureScene(ID3D11ShaderResourceView* picture) : m_picture(picture)
    {
        static const char kTen[] = "10";
        addScreenQuad(this, nullptr);
        m_shader_mode = kTen;
        load();
        loadShaders();
    }
    void render(ConstantBuffer* cb) override
    {
        g_context->PSSetSamplers(0, 1, &g_linearWrapSampler);
        g_context->PSSetShaderResources(5, 1, &m_picture);
        Scene::render(cb);
    }
    ID3D11ShaderResourceView* m_picture;
};

Image drawTwice(Scene* scene)
{
    renderFrame(scene);
    renderFrame(scene);
    return readBack();
}

Scene* loadedScene(std::vector<Model*> models)
{
    Scene* scene = new ListScene(models);
    scene->load();
    scene->loadShaders();
    return scene;
}

bool isSkyboxColor(const uint8_t* p)
{
    for (const auto& c : kFaceColors)
        if (near(p, c[0], c[1], c[2]))
            return true;
    return false;
}

const uint8_t* kFront = kFaceColors[2];

}  // namespace

TEST(LoadingBar, FrameInsideAndFillAtTheEdgeProgressValues)
{
    createRendererOnce();
    BarScene scene;
    const UINT row = kHeight / 2;

    struct Probe
    {
        UINT x, y;
        int r, g, b;
    };
    // 1280 x 720, pixel centres at +0.5: the frame spans pixels 26..1253 and rows 288..431, its
    // inside 51..1228 and rows 302..417, the fill area 77..1202 and rows 317..402.
    const Probe always[] = {
        {25, row, 0, 0, 0},     {26, row, 255, 255, 255}, {50, row, 255, 255, 255}, {51, row, 0, 0, 0},
        {76, row, 0, 0, 0},     {1228, row, 0, 0, 0},     {1229, row, 255, 255, 255}, {1253, row, 255, 255, 255},
        {1254, row, 0, 0, 0},   {640, 287, 0, 0, 0},      {640, 288, 255, 255, 255}, {640, 301, 255, 255, 255},
        {640, 302, 0, 0, 0},    {640, 316, 0, 0, 0},      {640, 431, 255, 255, 255}, {640, 432, 0, 0, 0},
        {1203, row, 0, 0, 0},
    };

    struct Case
    {
        float progress;
        UINT lastRed;  // 0: no red at all
    };
    // The fill ends at x <= width * (0.06 + progress * 0.88) (pixel centres at x + 0.5):
    // 0 -> 76.8 (nothing, the fill area starts at 76.8); 0.5 -> 640; 720/721 -> 1201.64.
    const Case cases[] = {{0.0f, 0}, {0.5f, 639}, {720.0f / 721.0f, 1201}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.progress);
        scene.m_progress = c.progress;
        const Image image = drawTwice(&scene);
        for (const Probe& p : always)
            EXPECT_TRUE(near(image.at(p.x, p.y), p.r, p.g, p.b)) << p.x << "," << p.y;
        int red = 0;
        for (UINT x = 0; x < kWidth; x++)
            if (near(image.at(x, row), 255, 0, 0))
                red++;
        if (c.lastRed == 0)
        {
            EXPECT_EQ(red, 0);
            continue;
        }
        EXPECT_EQ(red, int(c.lastRed - 77 + 1));
        EXPECT_TRUE(near(image.at(77, row), 255, 0, 0));
        EXPECT_TRUE(near(image.at(c.lastRed, row), 255, 0, 0));
        EXPECT_TRUE(near(image.at(c.lastRed + 1, row), 0, 0, 0));
        EXPECT_TRUE(near(image.at(640, 317), 255 * (c.lastRed >= 640), 0, 0));
        EXPECT_TRUE(near(image.at(300, 316), 0, 0, 0));
        EXPECT_TRUE(near(image.at(300, 402), 255, 0, 0));
        EXPECT_TRUE(near(image.at(300, 403), 0, 0, 0));
    }
}

TEST(Skybox, FacesFollowTheCameraRotationNotItsPosition)
{
    createRendererOnce();
    struct Case
    {
        float x, y, z, rx;
        int face;
    };
    const Case cases[] = {
        {0, 0, 0, 0, 1},                   // angles 0: looking down -z at the "down" face
        {0, 0, 0, kQuarterTurn, 2},        // a quarter turn about x: looking along +y at "front"
        {500, -300, 40, kQuarterTurn, 2},  // moving the camera does not move the skybox
        {0, 0, 0, 2 * kQuarterTurn, 5},    // half a turn: looking up at "up"
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.face);
        Scene* scene = loadedScene({newCamera(c.x, c.y, c.z, c.rx, 0, 0)});
        const Image image = drawTwice(scene);
        const uint8_t* want = kFaceColors[c.face];
        for (int dx : {-200, 0, 200})
            EXPECT_TRUE(near(image.at(kWidth / 2 + dx, kHeight / 2), want[0], want[1], want[2]))
                << int(image.at(kWidth / 2 + dx, kHeight / 2)[0]) << " " << int(image.at(kWidth / 2, kHeight / 2)[1])
                << " " << int(image.at(kWidth / 2, kHeight / 2)[2]);
        // The whole screen is skybox, edges and corners included.
        for (UINT y : {0u, kHeight / 2, kHeight - 1})
            for (UINT x : {0u, kWidth / 2, kWidth - 1})
                EXPECT_TRUE(isSkyboxColor(image.at(x, y))) << x << "," << y;
    }
}

TEST(TestScene, GreyCubeInTheMiddleWithTheSkyboxBehind)
{
    createRendererOnce();
    SceneTest scene;
    scene.load();
    scene.loadShaders();
    const Image image = drawTwice(&scene);

    // The cube shows its top at full colour (0.8 of 255) and two sides at half (0.4 of 255). Its
    // outline lies around the middle of the screen: the origin is less than 3 degrees (48 pixels)
    // off the centre of the view.
    UINT x0 = kWidth, x1 = 0, y0 = kHeight, y1 = 0;
    int top = 0, sides = 0;
    for (UINT y = 0; y < kHeight; y++)
        for (UINT x = 0; x < kWidth; x++)
        {
            const uint8_t* p = image.at(x, y);
            const bool isTop = near(p, 204, 204, 204), isSide = near(p, 102, 102, 102);
            if (!isTop && !isSide)
                continue;
            top += isTop;
            sides += isSide;
            x0 = std::min(x0, x);
            x1 = std::max(x1, x);
            y0 = std::min(y0, y);
            y1 = std::max(y1, y);
        }
    EXPECT_GT(top, 10000);
    EXPECT_GT(sides, 20000);
    EXPECT_NEAR((x0 + x1) / 2.0, kWidth / 2.0, 48.0);
    EXPECT_NEAR((y0 + y1) / 2.0, kHeight / 2.0, 48.0);
    EXPECT_GT(x1 - x0, 150u);
    EXPECT_LT(x1 - x0, 320u);
    for (UINT y : {0u, kHeight - 1})
        for (UINT x : {0u, kWidth - 1})
            EXPECT_TRUE(isSkyboxColor(image.at(x, y))) << x << "," << y;
}

TEST(Rasterizer, WireframeModelIsNotCulledSolidBackFaceIs)
{
    createRendererOnce();
    for (bool wireframe : {false, true})
    {
        SCOPED_TRACE(wireframe);
        Model* away = newQuadFacingMinusY(-1.5f, 1.5f, -1.5f, 1.5f, 5, 0, 1, 0, /*clockwise=*/true);
        away->m_wireframe = wireframe;
        Scene* scene = loadedScene({newCamera(0, 0, 0, kQuarterTurn, 0, 0), away});
        const Image image = drawTwice(scene);
        int green = 0;
        for (UINT y = 0; y < kHeight; y++)
            for (UINT x = 0; x < kWidth; x++)
                if (near(image.at(x, y), 0, 128, 0, 4))
                    green++;
        if (wireframe)
        {
            EXPECT_GT(green, 1000);  // the outline and the diagonal
            EXPECT_TRUE(near(image.at(kWidth / 2 + 100, kHeight / 2 - 30), kFront[0], kFront[1], kFront[2]))
                << "inside the triangles only lines are drawn";
        }
        else
        {
            EXPECT_EQ(green, 0);
        }
    }
}

TEST(Textures, ModelTextureModulatesTheLitColourAndMissingFilesSampleWhite)
{
    createRendererOnce();
    static const char* const kBlue = "data/blue.png";
    static const char* const kMissing = "data/does_not_exist.png";
    writePng(kBlue, 8, 8, 0, 0, 255);

    Model* none = newQuadFacingMinusY(-3, -1.2f, -1, 1, 5, 1, 1, 1);
    Model* missing = newQuadFacingMinusY(-0.9f, 0.9f, -1, 1, 5, 1, 1, 1);
    missing->m_texture = kMissing;
    Model* blue = newQuadFacingMinusY(1.2f, 3, -1, 1, 5, 1, 1, 1);
    blue->m_texture = kBlue;
    Model* flagged = newQuadFacingMinusY(-0.9f, 0.9f, 1.3f, 1.9f, 5, 0.2f, 0.2f, 0.2f);
    flagged->m_texture = kBlue;
    flagged->m_shader_flag = true;
    // A file that is no image gives a NULL view: the draw runs with an empty slot, no crash.
    static const char* const kCorrupt = "data/corrupt_texture.png";
    writeText(kCorrupt, "not an image");
    Model* corrupt = newQuadFacingMinusY(-0.9f, 0.9f, -1.9f, -1.3f, 5, 1, 1, 1);
    corrupt->m_texture = kCorrupt;
    Scene* scene = loadedScene({newCamera(0, 0, 0, kQuarterTurn, 0, 0), none, missing, blue, flagged, corrupt});
    EXPECT_EQ(TextureCache::getInstance()->getFileTexture(kCorrupt), nullptr);
    const Image image = drawTwice(scene);

    // Vertical faces are lit at half: white * 0.5. Screen x of world x at distance 5: 640 + x * 174.
    EXPECT_TRUE(near(image.at(275, 360), 128, 128, 128));
    EXPECT_TRUE(near(image.at(640, 360), 128, 128, 128));
    EXPECT_TRUE(near(image.at(1005, 360), 0, 0, 128));
    // A flagged plane shows its picture unlit, whatever its vertex colour.
    const uint8_t* p = image.at(640, 82);
    EXPECT_TRUE(near(p, 0, 0, 255)) << int(p[0]) << " " << int(p[1]) << " " << int(p[2]);
    // The empty slot samples (0, 0, 0, 0): the plane with the unreadable picture blends away.
    EXPECT_TRUE(near(image.at(640, 638), kFront[0], kFront[1], kFront[2]));
}

TEST(Explosion, PiecesFlyOutAlongTheirNormalsAndFade)
{
    createRendererOnce();
    auto draw = [](float seconds) {
        ModelExploding* piece = new ModelExploding(0.0f);
        const float positions[12] = {-1.5f, 5, -1.5f, 1.5f, 5, -1.5f, 1.5f, 5, 1.5f, -1.5f, 5, 1.5f};
        const int faces[6] = {0, 1, 2, 0, 2, 3};
        piece->setVertices(positions, 4);
        piece->setFaces(faces, 2);
        piece->setColor(1, 1, 1);
        setConstantTracks(piece, 0, 0, 0, 0, 0, 0);
        Scene* scene = loadedScene({newCamera(0, 0, 0, kQuarterTurn, 0, 0), piece});
        scene->update(seconds);
        return drawTwice(scene);
    };

    // Before the start: in place, opaque. The square spans screen x 640 +- 261.
    const Image still = draw(0.0f);
    EXPECT_TRUE(near(still.at(640, 360), 128, 128, 128));
    EXPECT_TRUE(isSkyboxColor(still.at(640 - 270, 360)));

    // 0.3 s in: the pieces have come towards the camera (they look larger) and are 3 % faded.
    const Image flying = draw(0.3f);
    const uint8_t* c = flying.at(640, 360);
    EXPECT_TRUE(near(c, 0.97 * 127.5 + 0.03 * kFront[0], 0.97 * 127.5 + 0.03 * kFront[1],
                     0.97 * 127.5 + 0.03 * kFront[2], 4))
        << int(c[0]) << " " << int(c[1]) << " " << int(c[2]);
    EXPECT_FALSE(isSkyboxColor(flying.at(640 - 270, 360)));
}

TEST(PictureMode, PictureOfSlotFiveShownWholeUprightInItsProportions)
{
    createRendererOnce();
    // Four quadrants: red top left, green top right, blue bottom left, yellow bottom right.
    const int w = 64, h = 32;
    std::vector<uint8_t> rgb(w * h * 3);
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++)
        {
            uint8_t* p = &rgb[(y * w + x) * 3];
            const bool right = x >= w / 2, bottom = y >= h / 2;
            p[0] = (!right && !bottom) || (right && bottom) ? 220 : 0;
            p[1] = right ? 220 : 0;
            p[2] = (!right && bottom) ? 220 : 0;
        }
    ASSERT_TRUE(stbi_write_png("data/quadrants.png", w, h, 3, rgb.data(), w * 3));
    static const char* const kQuadrants = "data/quadrants.png";
    ID3D11ShaderResourceView* picture = TextureCache::getInstance()->getFileTexture(kQuadrants);
    ASSERT_NE(picture, nullptr);

    PictureScene scene(picture);
    const Image image = drawTwice(&scene);
    // The 2:1 picture fills the width of the 16:9 screen and keeps its shape: it spans
    // kWidth / 2 rows in the middle, with black bars above and below.
    // (Within half a picture texel of the border the wrapping sampler blends the opposite edge.)
    const int top = (kHeight - kWidth / 2) / 2;
    EXPECT_TRUE(near(image.at(40, top + 40), 220, 0, 0));
    EXPECT_TRUE(near(image.at(kWidth - 40, top + 40), 0, 220, 0));
    EXPECT_TRUE(near(image.at(40, kHeight - top - 40), 0, 0, 220));
    EXPECT_TRUE(near(image.at(kWidth - 40, kHeight - top - 40), 220, 220, 0));
    EXPECT_TRUE(near(image.at(kWidth / 4, kHeight / 4), 220, 0, 0));
    EXPECT_TRUE(near(image.at(kWidth / 2, top / 2), 0, 0, 0));
    EXPECT_TRUE(near(image.at(kWidth / 2, kHeight - top / 2), 0, 0, 0));
}

TEST(Lighting, ZeroNormalsDrawUnlitNotBlack)
{
    createRendererOnce();
    // A smooth, two-sided square: at every vertex the two sides' normals cancel to (0, 0, 0). The
    // side facing the camera is drawn at its full colour rather than with a NaN light.
    const float positions[12] = {-1.5f, 5, -1.5f, 1.5f, 5, -1.5f, 1.5f, 5, 1.5f, -1.5f, 5, 1.5f};
    const int faces[12] = {0, 1, 2, 0, 2, 3, 0, 2, 1, 0, 3, 2};
    Model* square = new Model();
    square->setVertices(positions, 4);
    square->setFaces(faces, 4);
    square->setColor(0.6f, 0.4f, 0.2f);
    square->m_smooth = true;
    setConstantTracks(square, 0, 0, 0, 0, 0, 0);
    Scene* scene = loadedScene({newCamera(0, 0, 0, kQuarterTurn, 0, 0), square});
    const Image image = drawTwice(scene);
    const uint8_t* p = image.at(640, 360);
    EXPECT_TRUE(near(p, 153, 102, 51)) << int(p[0]) << " " << int(p[1]) << " " << int(p[2]);
}
