// Rasterization and the output stage of the Direct3D-shaped device on the headless GL device:
// coverage, culling, depth, blending, the viewport and the pixel position, frames in the renderer's order.
#include <cstdlib>

#include "tests/platform_gfx/gfx_fixture.h"
#include "tests/platform_gfx/frame_flow.h"

using namespace gfxtest;

namespace {

ID3D11RasterizerState* rasterizer(ID3D11Device* device, D3D11_FILL_MODE fill, D3D11_CULL_MODE cull)
{
    D3D11_RASTERIZER_DESC d = {};
    d.FillMode = fill;
    d.CullMode = cull;
    d.FrontCounterClockwise = TRUE;
    d.DepthClipEnable = TRUE;
    ID3D11RasterizerState* s = nullptr;
    EXPECT_EQ(S_OK, device->CreateRasterizerState(&d, &s));
    return s;
}

int countColor(const std::vector<uint8_t>& p, int r, int g, int b)
{
    int n = 0;
    for (size_t i = 0; i < p.size(); i += 4)
        n += std::abs(p[i] - r) <= 1 && std::abs(p[i + 1] - g) <= 1 && std::abs(p[i + 2] - b) <= 1;
    return n;
}

}  // namespace

// Edges through pixel centres follow Direct3D's top-left rule: the left and top
// edges own those pixels, the right and bottom ones do not. Exact, no tolerance.
TEST_F(Gfx, RectangleThroughPixelCentresCoversTopLeftRule)
{
    useMode("1");
    struct Case
    {
        float x0, y0, x1, y1;
    };
    for (const Case& c : {Case{10.5f, 12.5f, 20.5f, 17.5f}, Case{0.5f, 0.5f, 63.5f, 47.5f}, Case{3.5f, 40.5f, 4.5f, 41.5f},
                          Case{30.25f, 7.75f, 33.75f, 9.25f}})
    {
        clear(0, 0, 0, 1);
        draw(rect(c.x0, c.y0, c.x1, c.y1, 0.5f, kRed));
        const auto p = pixels();
        for (UINT y = 0; y < height; ++y)
            for (UINT x = 0; x < width; ++x)
            {
                // Centre inside, or on the left/top edge.
                const float cx = float(x) + 0.5f, cy = float(y) + 0.5f;
                const bool inside = cx >= c.x0 && cx < c.x1 && cy >= c.y0 && cy < c.y1;
                ASSERT_TRUE(nearRgba(at(p, width, x, y), inside ? 255 : 0, 0, 0, 255, 0)) << x << "," << y;
            }
    }
}

// Row 0 of the back buffer is the top of the picture: NDC y = +1 is the top row.
TEST_F(Gfx, TopRowFirst)
{
    useMode("1");
    clear(0, 0, 0, 1);
    draw(rect(0, 0, float(width), 4, 0.5f, kGreen));
    const auto p = pixels();
    EXPECT_TRUE(nearRgba(at(p, width, 5, 0), 0, 255, 0, 255, 0));
    EXPECT_TRUE(nearRgba(at(p, width, 5, 3), 0, 255, 0, 255, 0));
    EXPECT_TRUE(nearRgba(at(p, width, 5, 4), 0, 0, 0, 255, 0));
    EXPECT_TRUE(nearRgba(at(p, width, 5, height - 1), 0, 0, 0, 255, 0));
}

// The solid state culls what is clockwise on screen; the wireframe state draws its edges.
TEST_F(Gfx, ClockwiseCulledBySolidDrawnByWireframe)
{
    useMode("1");
    ID3D11RasterizerState* solid = rasterizer(device, D3D11_FILL_SOLID, D3D11_CULL_BACK);
    ID3D11RasterizerState* wire = rasterizer(device, D3D11_FILL_WIREFRAME, D3D11_CULL_NONE);
    auto ccw = rect(8.5f, 8.5f, 40.5f, 40.5f, 0.5f, kRed);  // lines along pixel centres
    std::vector<Vertex> cw = {ccw[0], ccw[2], ccw[1]};  // reversed: clockwise on screen
    ccw.resize(3);

    context->RSSetState(solid);
    clear(0, 0, 0, 1);
    draw(cw);
    EXPECT_EQ(0, countColor(pixels(), 255, 0, 0)) << "clockwise drawn by the solid state";
    draw(ccw);
    const auto filled = pixels();
    EXPECT_TRUE(nearRgba(at(filled, width, 12, 30), 255, 0, 0, 255, 0));  // inside the lower-left half

    context->RSSetState(wire);
    clear(0, 0, 0, 1);
    draw(cw);
    const auto lines = pixels();
    EXPECT_TRUE(nearRgba(at(lines, width, 12, 30), 0, 0, 0, 255, 0)) << "wireframe filled the inside";
    EXPECT_TRUE(nearRgba(at(lines, width, 8, 24), 255, 0, 0, 255, 0)) << "left edge missing";
    const int edge = countColor(lines, 255, 0, 0);
    EXPECT_GT(edge, 3 * 28);
    EXPECT_LT(edge, 3 * 40);

    // NULL binds the default state: solid, back faces culled, clockwise is front.
    context->RSSetState(nullptr);
    clear(0, 0, 0, 1);
    draw(ccw);
    EXPECT_EQ(0, countColor(pixels(), 255, 0, 0));
    solid->Release();
    wire->Release();
}

// Depth: the device default is less-than with writes on.
TEST_F(Gfx, DepthLessThanWithWrites)
{
    useMode("1");
    clear(0, 0, 0, 1);
    draw(rect(0, 0, 32, 32, 0.5f, kRed));
    draw(rect(16, 16, 48, 48, 0.7f, kGreen));  // behind red where they overlap
    draw(rect(0, 0, 32, 32, 0.5f, kBlue));     // equal depth: fails less-than
    const auto p = pixels();
    EXPECT_TRUE(nearRgba(at(p, width, 20, 20), 255, 0, 0, 255, 0));
    EXPECT_TRUE(nearRgba(at(p, width, 40, 40), 0, 255, 0, 255, 0));
    draw(rect(0, 0, 64, 48, 0.6f, kBlue));  // in front of green only
    const auto q = pixels();
    EXPECT_TRUE(nearRgba(at(q, width, 20, 20), 255, 0, 0, 255, 0));
    EXPECT_TRUE(nearRgba(at(q, width, 40, 40), 0, 0, 255, 255, 0));
    // Clearing depth to 1 lets everything through again.
    context->ClearDepthStencilView(dsv, D3D11_CLEAR_DEPTH, 1.0f, 0);
    draw(rect(0, 0, 64, 48, 0.9f, kGreen));
    EXPECT_TRUE(nearRgba(at(pixels(), width, 20, 20), 0, 255, 0, 255, 0));
}

// Colour blends source alpha over destination; the stored alpha is the larger one;
// NULL restores no blending.
TEST_F(Gfx, BlendSourceAlphaAndAlphaMax)
{
    useMode("1");
    D3D11_BLEND_DESC bd = {};
    D3D11_RENDER_TARGET_BLEND_DESC& rt = bd.RenderTarget[0];
    rt.BlendEnable = TRUE;
    rt.SrcBlend = D3D11_BLEND_SRC_ALPHA;
    rt.DestBlend = D3D11_BLEND_INV_SRC_ALPHA;
    rt.BlendOp = D3D11_BLEND_OP_ADD;
    rt.SrcBlendAlpha = D3D11_BLEND_ONE;
    rt.DestBlendAlpha = D3D11_BLEND_ZERO;
    rt.BlendOpAlpha = D3D11_BLEND_OP_MAX;
    rt.RenderTargetWriteMask = D3D11_COLOR_WRITE_ENABLE_ALL;
    ID3D11BlendState* blend = nullptr;
    ASSERT_EQ(S_OK, device->CreateBlendState(&bd, &blend));
    const float factor[4] = {0.75f, 0.75f, 0.75f, 1.0f};
    context->OMSetBlendState(blend, factor, 0xffffffff);

    clear(0, 0, 1, 0.75f);
    const float halfRed[4] = {1, 0, 0, 0.5f};
    const float quarterGreen[4] = {0, 1, 0, 0.25f};
    draw(rect(0, 0, 32, 48, 0.5f, halfRed));
    draw(rect(32, 0, 64, 48, 0.5f, quarterGreen));
    const auto p = pixels();
    EXPECT_TRUE(nearRgba(at(p, width, 10, 10), 128, 0, 128, 191, 1));  // alpha max(0.5, 0.75)
    EXPECT_TRUE(nearRgba(at(p, width, 50, 10), 0, 64, 191, 191, 1));   // alpha max(0.25, 0.75)

    context->OMSetBlendState(nullptr, nullptr, 0xffffffff);
    context->ClearDepthStencilView(dsv, D3D11_CLEAR_DEPTH, 1.0f, 0);
    draw(rect(0, 0, 32, 48, 0.5f, halfRed));
    EXPECT_TRUE(nearRgba(at(pixels(), width, 10, 10), 255, 0, 0, 128, 1));
    blend->Release();
}

// The viewport's TopLeftY counts from the top row; depth maps into MinDepth..MaxDepth.
TEST_F(Gfx, ViewportFromTheTop)
{
    useMode("1");
    const D3D11_VIEWPORT vp = {8, 10, 16, 12, 0, 1};
    context->RSSetViewports(1, &vp);
    clear(0, 0, 0, 1);
    std::vector<Vertex> full = rect(0, 0, float(width), float(height), 0.5f, kRed);  // NDC -1..1
    draw(full);
    const auto p = pixels();
    for (UINT y = 0; y < height; ++y)
        for (UINT x = 0; x < width; ++x)
        {
            const bool inside = x >= 8 && x < 24 && y >= 10 && y < 22;
            ASSERT_TRUE(nearRgba(at(p, width, x, y), inside ? 255 : 0, 0, 0, 255, 0)) << x << "," << y;
        }
    // MinDepth/MaxDepth 0.5..1: z 0.5 lands at depth 0.75, behind a quad at 0.7 drawn with the full range.
    const D3D11_VIEWPORT back = {0, 0, float(width), float(height), 0.5f, 1};
    const D3D11_VIEWPORT whole = {0, 0, float(width), float(height), 0, 1};
    clear(0, 0, 0, 1);
    context->RSSetViewports(1, &whole);
    draw(rect(0, 0, float(width), float(height), 0.7f, kGreen));
    context->RSSetViewports(1, &back);
    draw(full);
    EXPECT_TRUE(nearRgba(at(pixels(), width, 30, 20), 0, 255, 0, 255, 0));
}

// SV_Position in the pixel stage: pixel centres counted from the top-left, and the depth.
TEST_F(Gfx, PixelPositionFromTopLeft)
{
    release();
    create(255, 255);
    useMode("8");  // (x / width, y / height, z, 1)
    clear(0, 0, 0, 1);
    draw(rect(0, 0, float(width), float(height), 0.25f, kRed));
    const auto p = pixels();
    for (UINT y : {0u, 100u, 254u})
        for (UINT x : {0u, 37u, 254u})
            EXPECT_TRUE(nearRgba(at(p, width, x, y), int(x) + 1, int(y) + 1, 64, 255, 1)) << x << "," << y;
}

// Several frames in the renderer's order give the same picture each time; the
// blend state bound in one frame stays for the next frame's first pass.
TEST_F(FrameFlow, FramesInRendererOrder)
{
    buildRenderer();
    for (int f = 0; f < 3; ++f)
    {
        frame();
        expectPicture(pixels());
    }
    // Only the first frame linked a program; later frames link nothing.
    const uint64_t linked = gfxStats().programsLinked;
    frame();
    EXPECT_EQ(linked, gfxStats().programsLinked);
}
