// What reaches the shaders of the Direct3D-shaped device on the headless GL device: the constant
// block and its uploads, textures and samplers, the input layout.
#include <cmath>

#include "tests/platform_gfx/gfx_fixture.h"

using namespace gfxtest;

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
