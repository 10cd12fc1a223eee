// One frame of the dog-walk scene on the headless device, against the figures' outline computed on
// the CPU from the same matrices.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>
#include <stb_image_write.h>

#include "model/model.h"
#include "runtime/frame.h"
#include "runtime_fixture.h"
#include "scenes/scene_dog_walk3.h"

using namespace fixture;

namespace {

// A pixel of the sky: near one of the six face colours.
bool isSky(const uint8_t* p)
{
    for (const auto& c : kFaceColors)
        if (near(p, c[0], c[1], c[2], 8))
            return true;
    return false;
}

// The camera's view as the frame builds it.
XMMATRIX viewOf(Model* c)
{
    XMMATRIX v = XMMatrixTranslation(-c->m_x_position->getValue(), -c->m_y_position->getValue(),
                                     -c->m_z_position->getValue());
    v = XMMatrixMultiply(v, XMMatrixRotationZ(-c->m_z_rotation->getValue()));
    v = XMMatrixMultiply(v, XMMatrixRotationY(-c->m_y_rotation->getValue()));
    return XMMatrixMultiply(v, XMMatrixRotationX(-c->m_x_rotation->getValue()));
}

// Pixels whose centres lie inside a visible triangle of the scene (both windings: the meshes are
// closed, so their outline is that of their front faces). Fails when a vertex lies behind the
// near plane, where this simple rasterizer would need clipping.
std::vector<uint8_t> cpuCoverage(Scene& scene, UINT width, UINT height)
{
    std::vector<uint8_t> mask(size_t(width) * height, 0);
    const XMMATRIX view_projection = XMMatrixMultiply(viewOf(scene.m_camera), g_projection);
    for (UINT i = 0; i < scene.m_models_num; i++)
    {
        Model* m = scene.m_models[i];
        if (m->m_hidden || m->getVertexCount() == 0)
            continue;
        const XMMATRIX wvp = XMMatrixMultiply(m->getWorldMatrix(), view_projection);
        for (UINT t = 0; t < m->m_faces_num; t++)
        {
            float sx[3], sy[3];
            for (int k = 0; k < 3; k++)
            {
                const XMFLOAT4 clip = transformRowVector(m->m_vertices[m->m_faces[3 * t + k]].Pos, wvp);
                EXPECT_GT(clip.w, 0.1f) << "model " << i;
                sx[k] = (clip.x / clip.w + 1.0f) * 0.5f * width;
                sy[k] = (1.0f - clip.y / clip.w) * 0.5f * height;
            }
            const float area = (sx[1] - sx[0]) * (sy[2] - sy[0]) - (sx[2] - sx[0]) * (sy[1] - sy[0]);
            if (area == 0.0f)
                continue;
            const int x0 = std::max(0, int(std::floor(std::min({sx[0], sx[1], sx[2]}))));
            const int x1 = std::min(int(width) - 1, int(std::ceil(std::max({sx[0], sx[1], sx[2]}))));
            const int y0 = std::max(0, int(std::floor(std::min({sy[0], sy[1], sy[2]}))));
            const int y1 = std::min(int(height) - 1, int(std::ceil(std::max({sy[0], sy[1], sy[2]}))));
            for (int y = y0; y <= y1; y++)
                for (int x = x0; x <= x1; x++)
                {
                    const float px = x + 0.5f, py = y + 0.5f;
                    bool inside = true;
                    for (int k = 0; k < 3 && inside; k++)
                    {
                        const int a = k, b = (k + 1) % 3;
                        const float e = (sx[b] - sx[a]) * (py - sy[a]) - (sy[b] - sy[a]) * (px - sx[a]);
                        inside = area > 0 ? e >= 0 : e <= 0;
                    }
                    if (inside)
                        mask[size_t(y) * width + x] = 1;
                }
        }
    }
    return mask;
}

}  // namespace

// Variant 2: the dog, the leash and the man, seen by the camera model of slot 20 at time 0.
TEST(DogWalkDraw, FiguresCoverTheirComputedOutline)
{
    createRendererOnce();
    SceneDogWalk3 scene(2);
    scene.load();
    scene.loadShaders();
    renderFrame(&scene);
    const Image image = readBack();
    ASSERT_EQ(image.width, kWidth);
    ASSERT_EQ(image.height, kHeight);

    const std::vector<uint8_t> expected = cpuCoverage(scene, image.width, image.height);
    size_t drawn = 0, outline = 0, differing = 0;
    for (UINT y = 0; y < image.height; y++)
        for (UINT x = 0; x < image.width; x++)
        {
            const bool figure = !isSky(image.at(x, y));
            const bool inside = expected[size_t(y) * image.width + x] != 0;
            drawn += figure;
            outline += inside;
            differing += figure != inside;
        }
    const double share = double(drawn) / (double(image.width) * image.height);
    // The figures take about 7.1 % of the frame here.
    EXPECT_GT(share, 0.06);
    EXPECT_LT(share, 0.085);
    // Pixels whose centres lie on an edge may fall either way: at most 1 % of the outline differs
    // (a single pixel on llvmpipe).
    EXPECT_LE(double(differing), 0.01 * double(outline)) << drawn << " drawn, " << outline << " expected";

    // With every model hidden only the sky remains.
    for (UINT i = 0; i < scene.m_models_num; i++)
        scene.m_models[i]->m_hidden = true;
    renderFrame(&scene);
    const Image sky = readBack();
    size_t left = 0;
    for (UINT y = 0; y < sky.height; y++)
        for (UINT x = 0; x < sky.width; x++)
            left += !isSky(sky.at(x, y));
    EXPECT_EQ(left, 0u);
}

// Every variant played at its authored pace: at a few times of its 16 s walk, its figures are in
// the camera's view and take a share of the frame within the stated range (measured on llvmpipe,
// with a margin of about a fifth either way). A camera turned to the sky or figures walked out of
// the frame gives a share near 0; a camera inside a figure gives one near 1. Set DOGWALK_FRAMES to
// a directory to keep the frames as PNG files.
TEST(DogWalkDraw, EveryVariantShowsItsFiguresWhileItPlays)
{
    struct Case
    {
        float seconds;
        double lo, hi;
    };
    // Per variant, in time order: what the frames show.
    const std::vector<Case> variants[6] = {
        // 1: the dog alone, walking with swinging legs, seen from beside and ahead.
        {{0, 0.13, 0.19}, {3, 0.14, 0.21}, {8, 0.16, 0.24}, {13, 0.17, 0.26}},
        // 2: the man on the leash behind the dog; the camera swings round them.
        {{0, 0.057, 0.086}, {3, 0.12, 0.18}, {8, 0.33, 0.50}, {13, 0.22, 0.34}},
        // 3: the girl in her dress and her hair, the camera circling her and backing away.
        {{0, 0.12, 0.18}, {3, 0.23, 0.35}, {8, 0.32, 0.48}, {13, 0.068, 0.10}},
        // 4: as 2, with the girl standing by.
        {{0, 0.057, 0.086}, {3, 0.12, 0.18}, {8, 0.36, 0.55}, {13, 0.24, 0.37}},
        // 5: the man holding the leash, then the dog, the car and the policemen as the camera moves.
        {{0, 0.10, 0.16}, {3, 0.11, 0.17}, {8, 0.25, 0.38}, {13, 0.40, 0.61}},
        // 6: dog and man walk past, then the policemen marching by the car, its wheels turning.
        {{3, 0.11, 0.17}, {8, 0.086, 0.13}, {13, 0.20, 0.30}},
    };
    createRendererOnce();
    const char* dump = std::getenv("DOGWALK_FRAMES");
    for (int variant = 1; variant <= 6; variant++)
    {
        SceneDogWalk3 scene(variant);
        scene.load();
        scene.loadShaders();
        for (const Case& c : variants[variant - 1])
        {
            scene.update(c.seconds - scene.m_time);
            renderFrame(&scene);
            const Image image = readBack();
            size_t drawn = 0;
            for (UINT y = 0; y < image.height; y++)
                for (UINT x = 0; x < image.width; x++)
                    drawn += !isSky(image.at(x, y));
            const double share = double(drawn) / (double(image.width) * image.height);
            EXPECT_GE(share, c.lo) << "variant " << variant << " at " << c.seconds << " s";
            EXPECT_LE(share, c.hi) << "variant " << variant << " at " << c.seconds << " s";
            if (dump)
            {
                const std::string path = std::string(dump) + "/dogwalk-" + std::to_string(variant) + "-" +
                                         std::to_string(int(c.seconds)) + "s.png";
                stbi_write_png(path.c_str(), image.width, image.height, 4, image.rgba.data(), image.width * 4);
            }
        }
    }
}
