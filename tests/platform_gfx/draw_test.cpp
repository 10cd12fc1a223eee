// Pixel tests of the Direct3D-shaped device on the headless GL device.
#include <cmath>
#include <filesystem>

#include "tests/platform_gfx/gfx_fixture.h"

using namespace gfxtest;

namespace {

const float kRed[4] = {1, 0, 0, 1};
const float kGreen[4] = {0, 1, 0, 1};
const float kBlue[4] = {0, 0, 1, 1};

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

// The constant block reaches the shaders at the program's offsets, and
// transposed row-vector matrices place geometry where the CPU maths says.
TEST_F(Gfx, ConstantBlockOffsetsAndMatrices)
{
    struct Case
    {
        const char* mode;
        int r, g, b, a;
    };
    cb.width = 200;
    cb.height = 600;
    cb.atime = 0.25f;
    cb.input_a = 0.5f;
    cb.input_b = 0.125f;
    cb.input_c = 0.375f;
    cb.input_d = 0.625f;
    cb.input_e = 0.875f;
    cb.shaderMod = 1;
    cb.explodeTime = 0.75f;
    cb.shaderFlag = 3;
    const Case cases[] = {
        {"5", 51, 153, 128, 64},
        {"6", 32, 96, 159, 223},
        {"7", 64, 191, 191, 255},
    };
    for (const Case& c : cases)
    {
        useMode(c.mode);
        clear(0, 0, 0, 0);
        draw(rect(0, 0, float(width), float(height), 0.5f, kRed));
        EXPECT_TRUE(nearRgba(at(pixels(), width, 30, 20), c.r, c.g, c.b, c.a, 1)) << "mode " << c.mode;
    }

    // World = Scaling(0.5) x Translation(0.5, -0.25, 0) for row vectors; View =
    // Translation(-0.25, 0, 0); stored transposed. The square [-1, 1]^2 then spans
    // x in [-1, 1] * 0.5 + 0.5 - 0.25 = [-0.25, 0.75] and y in [-0.75, 0.25].
    useMode("1");
    float world[16] = {0.5f, 0, 0, 0, 0, 0.5f, 0, 0, 0, 0, 1, 0, 0.5f, -0.25f, 0, 1};  // row-major, row vectors
    float view[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, -0.25f, 0, 0, 1};
    for (int r = 0; r < 4; ++r)
        for (int col = 0; col < 4; ++col)
        {
            cb.World[col * 4 + r] = world[r * 4 + col];
            cb.View[col * 4 + r] = view[r * 4 + col];
        }
    identity(cb.Projection);
    clear(0, 0, 0, 1);
    std::vector<Vertex> square = rect(0, 0, float(width), float(height), 0.5f, kRed);  // NDC -1..1
    draw(square);
    const auto p = pixels();
    // NDC x [-0.25, 0.75] -> pixels [24, 56); NDC y [0.25, -0.75] -> rows [18, 42).
    int minX = 999, maxX = -1, minY = 999, maxY = -1;
    for (UINT y = 0; y < height; ++y)
        for (UINT x = 0; x < width; ++x)
            if (at(p, width, x, y)[0] == 255)
            {
                minX = std::min(minX, int(x));
                maxX = std::max(maxX, int(x));
                minY = std::min(minY, int(y));
                maxY = std::max(maxY, int(y));
            }
    EXPECT_EQ(24, minX);
    EXPECT_EQ(55, maxX);
    EXPECT_EQ(18, minY);
    EXPECT_EQ(41, maxY);
}

// The loading bar of mode "9" against the formula evaluated at every pixel centre.
TEST_F(Gfx, LoadingBarMatchesFormula)
{
    release();
    create(320, 180);
    useMode("9");
    for (float progress : {0.0f, 0.37f, 720.0f / 721.0f})
    {
        cb.input_a = progress;
        clear(0, 0, 1, 1);
        draw(rect(0, 0, float(width), float(height), 0.5f, kGreen));
        const auto p = pixels();
        int wrong = 0, red = 0;
        for (UINT y = 0; y < height; ++y)
            for (UINT x = 0; x < width; ++x)
            {
                const float px = float(x) + 0.5f, py = float(y) + 0.5f, w = float(width), h = float(height);
                const float xa = std::fabs(px - w / 2) / w, ya = std::fabs(py - h / 2) / h;
                int r = 0, g = 0, b = 0;
                if (xa < 0.48f && ya < 0.1f)
                {
                    r = g = b = 255;
                    if (xa < 0.46f && ya < 0.08f)
                    {
                        r = g = b = 0;
                        if (xa < 0.44f && ya < 0.06f && px <= w * (0.06f + progress * 0.88f))
                            r = 255;
                    }
                }
                red += r == 255 && g == 0;
                wrong += !nearRgba(at(p, width, x, y), r, g, b, 255, 0);
            }
        EXPECT_EQ(0, wrong) << "progress " << progress;
        if (progress == 0.0f)
            EXPECT_EQ(0, red);
        else
            EXPECT_GT(red, 0);
    }
}

// A texture in t0 and one in t5, both sampled with the sampler in s0; an empty
// slot samples zero.
TEST_F(Gfx, TexturesInT0AndT5WithS0)
{
    auto texture = [&](const uint32_t texels[4]) {
        D3D11_TEXTURE2D_DESC td = {};
        td.Width = 2;
        td.Height = 2;
        td.MipLevels = 1;
        td.ArraySize = 1;
        td.Format = DXGI_FORMAT_R8G8B8A8_UNORM;
        td.SampleDesc.Count = 1;
        td.Usage = D3D11_USAGE_DEFAULT;
        td.BindFlags = D3D11_BIND_SHADER_RESOURCE;
        D3D11_SUBRESOURCE_DATA init = {texels, 8, 16};
        ID3D11Texture2D* tex = nullptr;
        EXPECT_EQ(S_OK, device->CreateTexture2D(&td, &init, &tex));
        ID3D11ShaderResourceView* view = nullptr;
        EXPECT_EQ(S_OK, device->CreateShaderResourceView(tex, nullptr, &view));
        tex->Release();
        return view;
    };
    // Words with red in bits 0-7, alpha in 24-31.
    const uint32_t a[4] = {0xff0000ffu, 0xff00ff00u, 0xffff0000u, 0xffffffffu};  // red green / blue white
    const uint32_t b[4] = {0x80402010u, 0x80402010u, 0x80402010u, 0x80402010u};
    ID3D11ShaderResourceView* viewA = texture(a);
    ID3D11ShaderResourceView* viewB = texture(b);
    D3D11_SAMPLER_DESC sd = {};
    sd.Filter = D3D11_FILTER_MIN_MAG_MIP_POINT;
    sd.AddressU = sd.AddressV = sd.AddressW = D3D11_TEXTURE_ADDRESS_CLAMP;
    ID3D11SamplerState* point = nullptr;
    ASSERT_EQ(S_OK, device->CreateSamplerState(&sd, &point));
    context->PSSetSamplers(0, 1, &point);
    context->PSSetShaderResources(0, 1, &viewA);
    context->PSSetShaderResources(5, 1, &viewB);

    useMode("2");
    clear(0, 0, 0, 1);
    draw(rect(0, 0, float(width), float(height), 0.5f, kBlue));
    auto p = pixels();
    EXPECT_TRUE(nearRgba(at(p, width, 5, 5), 255, 0, 0, 255, 0));
    EXPECT_TRUE(nearRgba(at(p, width, 60, 5), 0, 255, 0, 255, 0));
    EXPECT_TRUE(nearRgba(at(p, width, 5, 40), 0, 0, 255, 255, 0));
    EXPECT_TRUE(nearRgba(at(p, width, 60, 40), 255, 255, 255, 255, 0));

    useMode("3");
    clear(0, 0, 0, 1);
    draw(rect(0, 0, float(width), float(height), 0.5f, kBlue));
    EXPECT_TRUE(nearRgba(at(pixels(), width, 30, 30), 0x10, 0x20, 0x40, 0x80, 0));

    // Linear wrap: between the texel centres the colours mix.
    sd.Filter = D3D11_FILTER_MIN_MAG_MIP_LINEAR;
    sd.AddressU = sd.AddressV = sd.AddressW = D3D11_TEXTURE_ADDRESS_WRAP;
    sd.MaxLOD = D3D11_FLOAT32_MAX;
    ID3D11SamplerState* linear = nullptr;
    ASSERT_EQ(S_OK, device->CreateSamplerState(&sd, &linear));
    context->PSSetSamplers(0, 1, &linear);
    useMode("2");
    clear(0, 0, 0, 1);
    // u runs from 0.5 to 1.5 across the seam: at the centre of pixel 0, u = 0.5 + 0.5 / 64
    // is 0.0156 texel past the centre between red and green: 48.4 % red, 51.6 % green.
    draw(rect(0, 0, float(width), float(height), 0.5f, kBlue, 0.5f, 0.25f, 1.5f, 0.25f));
    EXPECT_TRUE(nearRgba(at(pixels(), width, 0, 10), 123, 132, 0, 255, 2));
    // Past the seam (pixel 32, u = 1.0078) the wrap lands just left of the red texel's
    // centre: 51.6 % red, the rest from green wrapped around.
    EXPECT_TRUE(nearRgba(at(pixels(), width, 32, 10), 132, 123, 0, 255, 2));

    // A NULL view leaves the slot empty: it samples zero.
    ID3D11ShaderResourceView* none = nullptr;
    context->PSSetShaderResources(0, 1, &none);
    clear(0, 0, 1, 1);
    draw(rect(0, 0, float(width), float(height), 0.5f, kBlue));
    EXPECT_TRUE(nearRgba(at(pixels(), width, 30, 30), 0, 0, 0, 0, 0));

    viewA->Release();
    viewB->Release();
    point->Release();
    linear->Release();
}

// The input layout matches elements to the vertex shader's inputs by semantic,
// whatever the order of the elements.
TEST_F(Gfx, InputLayoutBySemantic)
{
    ID3D10Blob* vsBlob = compile("1", false);
    ASSERT_NE(nullptr, vsBlob);
    // Interleaved differently: colour first, then texcoord, normal, position.
    struct Packed
    {
        float r, g, b, a;
        float u, v;
        float nx, ny, nz;
        float x, y, z;
    };
    const D3D11_INPUT_ELEMENT_DESC elements[] = {
        {"texcoord", 0, DXGI_FORMAT_R32G32_FLOAT, 0, 16, D3D11_INPUT_PER_VERTEX_DATA, 0},
        {"POSITION", 0, DXGI_FORMAT_R32G32B32_FLOAT, 0, 36, D3D11_INPUT_PER_VERTEX_DATA, 0},
        {"NORMAL", 0, DXGI_FORMAT_R32G32B32_FLOAT, 0, 24, D3D11_INPUT_PER_VERTEX_DATA, 0},
        {"COLOR", 0, DXGI_FORMAT_R32G32B32A32_FLOAT, 0, 0, D3D11_INPUT_PER_VERTEX_DATA, 0},
    };
    ASSERT_EQ(S_OK, device->CreateInputLayout(elements, 4, vsBlob->GetBufferPointer(), vsBlob->GetBufferSize(),
                                              &layout));
    // A layout that lacks an input of the shader is refused.
    ID3D11InputLayout* missing = nullptr;
    EXPECT_EQ(E_INVALIDARG, device->CreateInputLayout(elements, 3, vsBlob->GetBufferPointer(),
                                                      vsBlob->GetBufferSize(), &missing));
    EXPECT_EQ(nullptr, missing);
    // The index goes in SemanticIndex: "TEXCOORD" index 1 is not the shader's TEXCOORD0.
    D3D11_INPUT_ELEMENT_DESC wrongIndex[4];
    std::copy(elements, elements + 4, wrongIndex);
    wrongIndex[0].SemanticIndex = 1;
    EXPECT_EQ(E_INVALIDARG, device->CreateInputLayout(wrongIndex, 4, vsBlob->GetBufferPointer(),
                                                      vsBlob->GetBufferSize(), &missing));
    vsBlob->Release();
    context->IASetInputLayout(layout);
    useMode("1");

    const Packed v[3] = {{0, 1, 0, 1, 0, 0, 0, 0, 0, -1, 1, 0.5f},
                         {0, 1, 0, 1, 0, 0, 0, 0, 0, -1, -3, 0.5f},
                         {0, 1, 0, 1, 0, 0, 0, 0, 0, 3, 1, 0.5f}};
    const uint32_t idx[3] = {0, 1, 2};
    ID3D11Buffer* vb = buffer(v, sizeof v, D3D11_BIND_VERTEX_BUFFER);
    ID3D11Buffer* ib = buffer(idx, sizeof idx, D3D11_BIND_INDEX_BUFFER);
    const UINT stride = sizeof(Packed), offset = 0;
    context->IASetVertexBuffers(0, 1, &vb, &stride, &offset);
    context->IASetIndexBuffer(ib, DXGI_FORMAT_R32_UINT, 0);
    context->UpdateSubresource(constants, 0, nullptr, &cb, 0, 0);
    clear(0, 0, 0, 1);
    context->DrawIndexed(3, 0, 0);
    EXPECT_TRUE(nearRgba(at(pixels(), width, 30, 20), 0, 255, 0, 255, 0));
    vb->Release();
    ib->Release();
}

// Bindings persist across draws and presents; programs are linked once per pair.
TEST_F(Gfx, BindingsPersistAndProgramsAreCached)
{
    useMode("1");
    const uint64_t before = gfxStats().programsLinked;
    for (int frame = 0; frame < 3; ++frame)
    {
        clear(0, 0, 0, 1);
        draw(rect(0, 0, 32, 48, 0.5f, kRed));
        EXPECT_EQ(S_OK, swapChain->Present(0, 0));
    }
    EXPECT_TRUE(nearRgba(at(pixels(), width, 10, 10), 255, 0, 0, 255, 0));
    EXPECT_EQ(before + 1, gfxStats().programsLinked);
}

// Creation refuses bad descriptions with a failure code and a NULL object.
TEST_F(Gfx, CreationFailures)
{
    D3D11_BUFFER_DESC bd = {};
    bd.BindFlags = D3D11_BIND_VERTEX_BUFFER;
    ID3D11Buffer* b = reinterpret_cast<ID3D11Buffer*>(1);
    EXPECT_TRUE(FAILED(device->CreateBuffer(&bd, nullptr, &b)));  // zero byte width
    EXPECT_EQ(nullptr, b);
    bd.ByteWidth = 100;
    bd.BindFlags = D3D11_BIND_CONSTANT_BUFFER;  // not a multiple of 16
    EXPECT_TRUE(FAILED(device->CreateBuffer(&bd, nullptr, &b)));

    D3D11_TEXTURE2D_DESC td = {};
    td.Width = 4;
    td.Height = 4;
    td.MipLevels = 1;
    td.ArraySize = 1;
    td.Format = DXGI_FORMAT_R8G8B8A8_UNORM;
    td.SampleDesc.Count = 0;
    ID3D11Texture2D* t = nullptr;
    EXPECT_TRUE(FAILED(device->CreateTexture2D(&td, nullptr, &t)));
    EXPECT_EQ(nullptr, t);

    ID3D11VertexShader* v = nullptr;
    const uint32_t junk[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    EXPECT_TRUE(FAILED(device->CreateVertexShader(junk, sizeof junk, nullptr, &v)));
    EXPECT_EQ(nullptr, v);
    ID3D10Blob* psBlob = compile("1", true);
    ASSERT_NE(nullptr, psBlob);
    EXPECT_TRUE(FAILED(device->CreateVertexShader(psBlob->GetBufferPointer(), psBlob->GetBufferSize(), nullptr, &v)));
    psBlob->Release();

    D3D11_SAMPLER_DESC sd = {};  // address mode 0 does not exist
    ID3D11SamplerState* s = nullptr;
    EXPECT_TRUE(FAILED(device->CreateSamplerState(&sd, &s)));
}

// Compile errors come back as the compiler's text with a failure code.
TEST(GfxCompile, ErrorsAndMissingFile)
{
    const std::string bad = writeFile("bad.fx", "float4 PS() : SV_Target { return undefined_thing; }\n");
    ID3D10Blob* code = reinterpret_cast<ID3D10Blob*>(1);
    ID3D10Blob* errors = nullptr;
    HRESULT hr = D3DX11CompileFromFileA(bad.c_str(), nullptr, nullptr, "PS", "ps_4_0", 0, 0, nullptr, &code, &errors,
                                        nullptr);
    EXPECT_TRUE(FAILED(hr));
    EXPECT_EQ(nullptr, code);
    ASSERT_NE(nullptr, errors);
    const std::string text = static_cast<const char*>(errors->GetBufferPointer());
    EXPECT_NE(std::string::npos, text.find("undefined_thing")) << text;
    errors->Release();

    // A missing file is named with the reason and the working directory it was looked for from.
    errors = nullptr;
    const std::string none = scratchDir() + "/none.fx";
    hr = D3DX11CompileFromFileA(none.c_str(), nullptr, nullptr, "PS", "ps_4_0", 0, 0, nullptr, &code, &errors,
                                nullptr);
    EXPECT_TRUE(FAILED(hr));
    EXPECT_EQ(nullptr, code);
    ASSERT_NE(nullptr, errors);
    EXPECT_EQ(static_cast<const char*>(errors->GetBufferPointer()),
              none + ": No such file or directory (working directory " + std::filesystem::current_path().string() +
                  ")\n");
    errors->Release();

    // A wrong entry point and an unknown profile fail too.
    const std::string good = writeFile("good.fx", "float4 PS() : SV_Target { return 1; }\n");
    hr = D3DX11CompileFromFileA(good.c_str(), nullptr, nullptr, "Main", "ps_4_0", 0, 0, nullptr, &code, &errors,
                                nullptr);
    EXPECT_TRUE(FAILED(hr));
    if (errors)
        errors->Release();
    errors = nullptr;
    hr = D3DX11CompileFromFileA(good.c_str(), nullptr, nullptr, "PS", "gs_4_0", 0, 0, nullptr, &code, &errors, nullptr);
    EXPECT_TRUE(FAILED(hr));
    if (errors)
        errors->Release();

    // Backslashes in the name are separators; the file is read anew on every call.
    const std::string dir = scratchDir();
    std::string windowsName = dir + "\\good.fx";
    hr = D3DX11CompileFromFileA(windowsName.c_str(), nullptr, nullptr, "PS", "ps_4_0", 0, 0, nullptr, &code, nullptr,
                                nullptr);
    EXPECT_EQ(S_OK, hr);
    ASSERT_NE(nullptr, code);
    code->Release();
    writeFile("good.fx", "float4 PS() : SV_Target { return broken; }\n");
    hr = D3DX11CompileFromFileA(good.c_str(), nullptr, nullptr, "PS", "ps_4_0", 0, 0, nullptr, &code, nullptr, nullptr);
    EXPECT_TRUE(FAILED(hr));
}

// Every driver type gives the same device; a swap chain without size fails.
TEST(GfxDevice, DriverTypesAndBadDescriptions)
{
    gfxUseHeadless(true);
    DXGI_SWAP_CHAIN_DESC sd = {};
    sd.BufferDesc.Width = 16;
    sd.BufferDesc.Height = 8;
    sd.BufferDesc.Format = DXGI_FORMAT_R8G8B8A8_UNORM;
    sd.SampleDesc.Count = 1;
    sd.BufferCount = 1;
    for (D3D_DRIVER_TYPE type : {D3D_DRIVER_TYPE_HARDWARE, D3D_DRIVER_TYPE_WARP, D3D_DRIVER_TYPE_REFERENCE})
    {
        IDXGISwapChain* sc = nullptr;
        ID3D11Device* dev = nullptr;
        ID3D11DeviceContext* ctx = nullptr;
        D3D_FEATURE_LEVEL level = D3D_FEATURE_LEVEL_9_1;
        const D3D_FEATURE_LEVEL levels[] = {D3D_FEATURE_LEVEL_11_0, D3D_FEATURE_LEVEL_10_1, D3D_FEATURE_LEVEL_10_0};
        ASSERT_EQ(S_OK, D3D11CreateDeviceAndSwapChain(nullptr, type, nullptr, 0, levels, 3, D3D11_SDK_VERSION, &sd,
                                                      &sc, &dev, &level, &ctx));
        EXPECT_EQ(D3D_FEATURE_LEVEL_11_0, level);
        std::vector<uint8_t> rgba;
        UINT w = 0, h = 0;
        ASSERT_TRUE(gfxReadBackBuffer(sc, rgba, &w, &h));
        EXPECT_EQ(16u, w);
        EXPECT_EQ(8u, h);
        EXPECT_TRUE(nearRgba(&rgba[0], 0, 0, 0, 255, 0));  // a new back buffer is black
        ctx->Release();
        sc->Release();
        dev->Release();
    }
    sd.BufferDesc.Width = 0;
    IDXGISwapChain* sc = reinterpret_cast<IDXGISwapChain*>(1);
    ID3D11Device* dev = nullptr;
    EXPECT_TRUE(FAILED(D3D11CreateDeviceAndSwapChain(nullptr, D3D_DRIVER_TYPE_HARDWARE, nullptr, 0, nullptr, 0,
                                                     D3D11_SDK_VERSION, &sd, &sc, &dev, nullptr, nullptr)));
    EXPECT_EQ(nullptr, sc);
    EXPECT_EQ(nullptr, dev);
}

// Each draw sees the constant block uploaded just before it, and a block left
// alone stays intact while other uploads go round the constant ring many times.
TEST_F(Gfx, ConstantUploadsPerDrawAndAcrossManyUploads)
{
    useMode("5");  // (width / 1000, height / 1000, input_a, atime)
    cb.width = 500;
    cb.height = 250;
    clear(0, 0, 0, 0);
    for (int i = 0; i < 4; ++i)
    {
        cb.atime = 0.2f * float(i + 1);
        draw(rect(16.0f * float(i), 0, 16.0f * float(i + 1), float(height), 0.5f, kRed));
    }
    const auto p = pixels();
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(nearRgba(at(p, width, UINT(16 * i + 8), 20), 128, 64, 0, int(std::lround(0.2 * (i + 1) * 255)), 1))
            << "draw " << i;

    D3D11_BUFFER_DESC bd = {};
    bd.ByteWidth = 240;
    bd.BindFlags = D3D11_BIND_CONSTANT_BUFFER;
    ID3D11Buffer* other = nullptr;
    ASSERT_EQ(S_OK, device->CreateBuffer(&bd, nullptr, &other));
    ConstantBlock junk = {};
    junk.input_a = 1;
    for (int i = 0; i < 40000; ++i)  // several times the ring
        context->UpdateSubresource(other, 0, nullptr, &junk, 0, 0);
    other->Release();
    clear(0, 0, 0, 0);
    std::vector<Vertex> quad = rect(0, 0, float(width), float(height), 0.5f, kRed);
    std::vector<uint32_t> idx = {0, 1, 2, 3, 4, 5};
    ID3D11Buffer* vb = buffer(quad.data(), UINT(quad.size() * sizeof(Vertex)), D3D11_BIND_VERTEX_BUFFER);
    ID3D11Buffer* ib = buffer(idx.data(), 24, D3D11_BIND_INDEX_BUFFER);
    const UINT stride = sizeof(Vertex), offset = 0;
    context->IASetVertexBuffers(0, 1, &vb, &stride, &offset);
    context->IASetIndexBuffer(ib, DXGI_FORMAT_R32_UINT, 0);
    context->DrawIndexed(6, 0, 0);  // no upload: the block of the last draw above
    EXPECT_TRUE(nearRgba(at(pixels(), width, 30, 20), 128, 64, 0, 204, 1));
    vb->Release();
    ib->Release();
}

#include "tests/platform_gfx/frame_flow.h"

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

// Reference counts: views keep their texture; a released object that is still
// bound leaves its slot empty.
TEST_F(Gfx, ReferenceCountsAndReleasedBindings)
{
    const uint32_t texel = 0xff00ff00u;  // green
    D3D11_TEXTURE2D_DESC td = {1, 1, 1, 1, DXGI_FORMAT_R8G8B8A8_UNORM, {1, 0}, D3D11_USAGE_DEFAULT,
                               D3D11_BIND_SHADER_RESOURCE, 0, 0};
    D3D11_SUBRESOURCE_DATA init = {&texel, 4, 4};
    ID3D11Texture2D* tex = nullptr;
    ASSERT_EQ(S_OK, device->CreateTexture2D(&td, &init, &tex));
    ID3D11ShaderResourceView* view = nullptr;
    ASSERT_EQ(S_OK, device->CreateShaderResourceView(tex, nullptr, &view));
    EXPECT_EQ(3u, tex->AddRef());  // ours, the view's, this one
    EXPECT_EQ(2u, tex->Release());
    EXPECT_EQ(1u, tex->Release());  // the view still holds the texture
    useMode("2");
    context->PSSetShaderResources(0, 1, &view);
    clear(0, 0, 0, 1);
    draw(rect(0, 0, float(width), float(height), 0.5f, kRed));
    EXPECT_TRUE(nearRgba(at(pixels(), width, 30, 20), 0, 255, 0, 255, 0));

    EXPECT_EQ(0u, view->Release());  // still bound: the slot becomes empty
    clear(0, 0, 1, 1);
    draw(rect(0, 0, float(width), float(height), 0.5f, kRed));
    EXPECT_TRUE(nearRgba(at(pixels(), width, 30, 20), 0, 0, 0, 0, 0));

    // A new texture that reuses the old GL names is bound afresh.
    ID3D11Texture2D* tex2 = nullptr;
    const uint32_t blue = 0xffff0000u;
    D3D11_SUBRESOURCE_DATA init2 = {&blue, 4, 4};
    ASSERT_EQ(S_OK, device->CreateTexture2D(&td, &init2, &tex2));
    ID3D11ShaderResourceView* view2 = nullptr;
    ASSERT_EQ(S_OK, device->CreateShaderResourceView(tex2, nullptr, &view2));
    tex2->Release();
    context->PSSetShaderResources(0, 1, &view2);
    clear(0, 0, 0, 1);
    draw(rect(0, 0, float(width), float(height), 0.5f, kRed));
    EXPECT_TRUE(nearRgba(at(pixels(), width, 30, 20), 0, 0, 255, 255, 0));
    view2->Release();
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
