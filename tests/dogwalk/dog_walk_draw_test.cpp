// One frame of the dog-walk scene on the headless device, against the figures' outline computed on
// the CPU from the same matrices.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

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
    // The figures take about 3.1 % of the frame here.
    EXPECT_GT(share, 0.025);
    EXPECT_LT(share, 0.037);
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
