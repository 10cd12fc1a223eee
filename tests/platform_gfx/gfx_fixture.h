/*
 * Builds, for each graphics test, a Direct3D 11 device with a swap chain (headless unless a window
 * is given), a depth buffer, a back-face-culling rasterizer state and a 240-byte constant buffer
 * bound to both stages, then writes the shared effect source into a per-process scratch folder. A
 * test picks a pixel stage with useMode, which compiles the effect with SHADER_MOD set and binds
 * the shaders and input layout. It then edits cb and builds vertices with rect in pixel
 * coordinates. draw uploads cb and the vertices, and pixels reads the back buffer as RGBA bytes to
 * be indexed with at. SetUp runs create before the test body and TearDown runs release after it.
 */
#pragma once
// Headless device, a scratch folder and the test effect file shared by the graphics tests.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/gfx/d3d11.h"
#include "platform/gfx/d3dx11.h"
#include "platform/gfx/headless.h"
#include "tests/support/scratch_dir.h"
#include "tests/support/image.h"

namespace gfxtest {

// A pixel within tol of (r, g, b, a) in every channel, tol 1 unless told (tests/support/image.h).
using testsupport::nearRgba;

inline const float kRed[4] = {1, 0, 0, 1};
inline const float kGreen[4] = {0, 1, 0, 1};
inline const float kBlue[4] = {0, 0, 1, 1};

// The program's constant block (240 bytes), matrices stored transposed.
struct ConstantBlock
{
    float World[16];
    float View[16];
    float Projection[16];
    float atime;
    uint32_t width;
    uint32_t height;
    float input_a, input_b, input_c, input_d, input_e;
    int32_t shaderMod;
    float explodeTime;
    int32_t shaderFlag;
    // Pads the block to 240 bytes, a multiple of 16 as constant buffers need; the fields before it
    // sit where the cbuffer's packing puts them (atime at 192, shaderFlag at 232).
    int32_t pad;
};
static_assert(sizeof(ConstantBlock) == 240, "constant block size");

struct Vertex  // the program's 48-byte vertex
{
    float x, y, z;
    // Colour starts at byte 12, the normal at 28 and u, v at 40, the offsets the input layout in
    // useMode declares.
    float r, g, b, a;
    float nx, ny, nz;
    float u, v;
};

// The effect used by the tests: the vertex stage of the program (World, View,
// Projection for row vectors) and a pixel stage chosen by SHADER_MOD.
inline const char* kEffect = R"(
cbuffer ConstantBuffer : register(b0)
{
    matrix World;
    matrix View;
    matrix Projection;
    float atime;
    uint width;
    uint height;
    float input_a;
    float input_b;
    float input_c;
    float input_d;
    float input_e;
    int shaderMod;
    float explodeTime;
    int shaderFlag;
};
Texture2D tex0 : register(t0);
Texture2D tex5 : register(t5);
SamplerState samp0 : register(s0);

struct VS_INPUT
{
    float4 Pos : POSITION;
    float4 Color : COLOR;
    float3 Normal : NORMAL;
    float2 Tex : TEXCOORD0;
};
struct PS_INPUT
{
    float4 Pos : SV_POSITION;
    float2 Tex : TEXCOORD0;
    float4 Color : COLOR;
};

PS_INPUT VS(VS_INPUT input)
{
    PS_INPUT output;
    output.Pos = mul(input.Pos, World);
    output.Pos = mul(output.Pos, View);
    output.Pos = mul(output.Pos, Projection);
    output.Color = input.Color;
    output.Tex = input.Tex;
    return output;
}

float4 PS(PS_INPUT input) : SV_Target
{
#if SHADER_MOD == 9
    float w = width;
    float h = height;
    float xa = abs(input.Pos.x - w / 2) / w;
    float ya = abs(input.Pos.y - h / 2) / h;
    float4 c = float4(0, 0, 0, 1);
    if (xa < 0.48 && ya < 0.1)
    {
        c = float4(1, 1, 1, 1);
        if (xa < 0.46 && ya < 0.08)
        {
            c = float4(0, 0, 0, 1);
            if (xa < 0.44 && ya < 0.06 && input.Pos.x <= w * (0.06 + input_a * 0.88))
                c = float4(1, 0, 0, 1);
        }
    }
    return c;
#elif SHADER_MOD == 2
    return tex0.Sample(samp0, input.Tex);
#elif SHADER_MOD == 3
    return tex5.Sample(samp0, input.Tex);
#elif SHADER_MOD == 5
    return float4(width / 1000.0, height / 1000.0, input_a, atime);
#elif SHADER_MOD == 6
    return float4(input_b, input_c, input_d, input_e);
#elif SHADER_MOD == 8
    return float4(input.Pos.x / width, input.Pos.y / height, input.Pos.z, 1);
#elif SHADER_MOD == 7
    return float4(shaderMod / 4.0, explodeTime, shaderFlag / 4.0, 1);
#else
    return input.Color;
#endif
}
)";

inline std::string scratchDir()
{
    // Made once per process, so every test shares one folder and a later writeFile of the same
    // name overwrites the earlier file.
    static const std::string dir = test_support::makeScratchDir("gfxtest");
    return dir;
}

inline std::string writeFile(const std::string& name, const std::string& text)
{
    const std::string path = scratchDir() + "/" + name;
    // If the file cannot be opened nothing is written but the path is still returned, so a later
    // load of it fails instead of this call.
    FILE* f = std::fopen(path.c_str(), "wb");
    if (f)
    {
        std::fwrite(text.data(), 1, text.size(), f);
        std::fclose(f);
    }
    return path;
}

inline void identity(float m[16])
{
    // Indices 0, 5, 10 and 15 are the diagonal of a 4x4 matrix, giving the identity.
    for (int i = 0; i < 16; ++i)
        m[i] = (i % 5 == 0) ? 1.0f : 0.0f;
}

class Gfx : public ::testing::Test
{
protected:
    static constexpr UINT kWidth = 64, kHeight = 48;

    void SetUp() override { create(kWidth, kHeight); }
    void TearDown() override { release(); }

    // window NULL: the headless device; otherwise a swap chain of that window.
    void create(UINT w, UINT h, HWND window = nullptr)
    {
        // The device kind is chosen before creation, so a test that calls create with a window
        // after a headless one switches back to a real swap chain.
        gfxUseHeadless(window == nullptr);
        DXGI_SWAP_CHAIN_DESC sd = {};
        sd.BufferDesc.Width = w;
        sd.BufferDesc.Height = h;
        sd.BufferDesc.RefreshRate = {60, 1};
        sd.BufferDesc.Format = DXGI_FORMAT_R8G8B8A8_UNORM;
        sd.SampleDesc.Count = 1;
        sd.BufferUsage = DXGI_USAGE_RENDER_TARGET_OUTPUT;
        sd.BufferCount = 1;
        sd.OutputWindow = window;
        sd.Windowed = TRUE;
        const D3D_FEATURE_LEVEL levels[] = {D3D_FEATURE_LEVEL_11_0, D3D_FEATURE_LEVEL_10_1, D3D_FEATURE_LEVEL_10_0};
        D3D_FEATURE_LEVEL got;
        // An ASSERT here returns from create early, leaving later members null; release skips null
        // members.
        ASSERT_EQ(S_OK, D3D11CreateDeviceAndSwapChain(nullptr, D3D_DRIVER_TYPE_HARDWARE, nullptr, 0, levels, 3,
                                                      D3D11_SDK_VERSION, &sd, &swapChain, &device, &got, &context));
        width = w;
        height = h;
        ID3D11Texture2D* back = nullptr;
        ASSERT_EQ(S_OK, swapChain->GetBuffer(0, __uuidof(ID3D11Texture2D), (LPVOID*)&back));
        ASSERT_EQ(S_OK, device->CreateRenderTargetView(back, nullptr, &rtv));
        // The render target view is made by this point, so the local reference to the back buffer
        // is dropped.
        back->Release();
        D3D11_TEXTURE2D_DESC dd = {};
        dd.Width = w;
        dd.Height = h;
        dd.MipLevels = 1;
        dd.ArraySize = 1;
        dd.Format = DXGI_FORMAT_D24_UNORM_S8_UINT;
        dd.SampleDesc.Count = 1;
        dd.Usage = D3D11_USAGE_DEFAULT;
        dd.BindFlags = D3D11_BIND_DEPTH_STENCIL;
        ASSERT_EQ(S_OK, device->CreateTexture2D(&dd, nullptr, &depth));
        D3D11_DEPTH_STENCIL_VIEW_DESC dsvd = {};
        dsvd.Format = dd.Format;
        dsvd.ViewDimension = D3D11_DSV_DIMENSION_TEXTURE2D;
        ASSERT_EQ(S_OK, device->CreateDepthStencilView(depth, &dsvd, &dsv));
        context->OMSetRenderTargets(1, &rtv, dsv);
        D3D11_VIEWPORT vp = {0, 0, float(w), float(h), 0, 1};
        context->RSSetViewports(1, &vp);
        context->IASetPrimitiveTopology(D3D11_PRIMITIVE_TOPOLOGY_TRIANGLELIST);
        // The program's solid state: counter-clockwise on screen is front, back faces culled.
        D3D11_RASTERIZER_DESC rd = {};
        rd.FillMode = D3D11_FILL_SOLID;
        rd.CullMode = D3D11_CULL_BACK;
        // rect emits top-left, bottom-left, bottom-right, which is counter-clockwise on screen, so
        // its triangles face front and survive the back-face cull.
        rd.FrontCounterClockwise = TRUE;
        rd.DepthClipEnable = TRUE;
        ASSERT_EQ(S_OK, device->CreateRasterizerState(&rd, &solid));
        context->RSSetState(solid);
        D3D11_BUFFER_DESC bd = {};
        // Equals sizeof(ConstantBlock); draw copies the whole cb into this buffer with
        // UpdateSubresource.
        bd.ByteWidth = 240;
        bd.Usage = D3D11_USAGE_DEFAULT;
        bd.BindFlags = D3D11_BIND_CONSTANT_BUFFER;
        ASSERT_EQ(S_OK, device->CreateBuffer(&bd, nullptr, &constants));
        context->VSSetConstantBuffers(0, 1, &constants);
        context->PSSetConstantBuffers(0, 1, &constants);
        // Value-initialised, so every field not set below starts at zero. With identity matrices,
        // vertex positions pass straight through as clip coordinates.
        cb = ConstantBlock();
        identity(cb.World);
        identity(cb.View);
        identity(cb.Projection);
        cb.width = w;
        cb.height = h;
        // Mode 7 reads this back as shaderMod / 4.0, so the default 1 shows as 0.25 in red, about
        // 64 of 255.
        cb.shaderMod = 1;
        effect = writeFile("effect.fx", kEffect);
    }

    void release()
    {
        // Unbinding everything first keeps pipeline bindings from holding the objects released
        // below.
        if (context)
            context->ClearState();
        // Each pointer is set to null after its release, so release may run more than once and
        // create can be called again afterwards.
        for (IUnknown** p : {(IUnknown**)&layout, (IUnknown**)&solid, (IUnknown**)&vs, (IUnknown**)&ps, (IUnknown**)&constants,
                             (IUnknown**)&dsv, (IUnknown**)&depth, (IUnknown**)&rtv, (IUnknown**)&swapChain,
                             (IUnknown**)&context, (IUnknown**)&device})
            if (*p)
            {
                (*p)->Release();
                *p = nullptr;
            }
    }

    ID3D10Blob* compile(const char* mode, bool pixel, const std::string& file = "")
    {
        // The list ends with a null pair. SHADER_MOD picks the branch of PS, and any value not
        // listed there returns the vertex colour.
        const D3D10_SHADER_MACRO macros[] = {{"DIZURI_INTRO", "1"}, {"SHADER_MOD", mode}, {nullptr, nullptr}};
        ID3D10Blob* blob = nullptr;
        ID3D10Blob* errors = nullptr;
        // An empty file name compiles the effect written by create.
        const HRESULT hr = D3DX11CompileFromFileA((file.empty() ? effect : file).c_str(), macros, nullptr,
                                                  pixel ? "PS" : "VS", pixel ? "ps_4_0" : "vs_4_0", 0x804, 0,
                                                  nullptr, &blob, &errors, nullptr);
        // Compiler messages are reported only on failure. The caller owns the returned blob, which
        // is null when compilation fails.
        if (FAILED(hr) && errors)
            ADD_FAILURE() << static_cast<const char*>(errors->GetBufferPointer());
        if (errors)
            errors->Release();
        return blob;
    }

    // Shader pair of a mode, with the program's input layout made against the vertex stage.
    void useMode(const char* mode)
    {
        ID3D10Blob* vsBlob = compile(mode, false);
        ASSERT_NE(nullptr, vsBlob);
        if (vs)
            vs->Release();
        ASSERT_EQ(S_OK, device->CreateVertexShader(vsBlob->GetBufferPointer(), vsBlob->GetBufferSize(), nullptr, &vs));
        // The layout is built once, from the first vertex stage compiled. VS does not depend on
        // SHADER_MOD, so its input signature is the same in every mode.
        if (!layout)
        {
            const D3D11_INPUT_ELEMENT_DESC elements[] = {
                {"POSITION", 0, DXGI_FORMAT_R32G32B32_FLOAT, 0, 0, D3D11_INPUT_PER_VERTEX_DATA, 0},
                {"COLOR", 0, DXGI_FORMAT_R32G32B32A32_FLOAT, 0, 12, D3D11_INPUT_PER_VERTEX_DATA, 0},
                {"NORMAL", 0, DXGI_FORMAT_R32G32B32_FLOAT, 0, 28, D3D11_INPUT_PER_VERTEX_DATA, 0},
                {"TEXCOORD", 0, DXGI_FORMAT_R32G32_FLOAT, 0, 40, D3D11_INPUT_PER_VERTEX_DATA, 0},
            };
            ASSERT_EQ(S_OK, device->CreateInputLayout(elements, 4, vsBlob->GetBufferPointer(),
                                                      vsBlob->GetBufferSize(), &layout));
            context->IASetInputLayout(layout);
        }
        // The vertex bytecode is needed only up to here, for CreateInputLayout.
        vsBlob->Release();
        ID3D10Blob* psBlob = compile(mode, true);
        ASSERT_NE(nullptr, psBlob);
        if (ps)
            ps->Release();
        ASSERT_EQ(S_OK, device->CreatePixelShader(psBlob->GetBufferPointer(), psBlob->GetBufferSize(), nullptr, &ps));
        psBlob->Release();
        context->VSSetShader(vs, nullptr, 0);
        context->PSSetShader(ps, nullptr, 0);
    }

    ID3D11Buffer* buffer(const void* data, UINT bytes, UINT bind)
    {
        D3D11_BUFFER_DESC bd = {};
        bd.ByteWidth = bytes;
        bd.Usage = D3D11_USAGE_DEFAULT;
        bd.BindFlags = bind;
        D3D11_SUBRESOURCE_DATA init = {};
        init.pSysMem = data;
        ID3D11Buffer* b = nullptr;
        // A failed creation is recorded as a test failure and a null buffer is returned. The
        // caller releases the buffer.
        EXPECT_EQ(S_OK, device->CreateBuffer(&bd, &init, &b));
        return b;
    }

    // Draws triangles given as vertices (indices 0..n-1) with the current state.
    void draw(const std::vector<Vertex>& vertices)
    {
        // The list is drawn as triangles, so the vertex count should be a multiple of three; rect
        // gives six.
        std::vector<uint32_t> indices(vertices.size());
        for (size_t i = 0; i < indices.size(); ++i)
            indices[i] = uint32_t(i);
        ID3D11Buffer* vb = buffer(vertices.data(), UINT(vertices.size() * sizeof(Vertex)), D3D11_BIND_VERTEX_BUFFER);
        ID3D11Buffer* ib = buffer(indices.data(), UINT(indices.size() * 4), D3D11_BIND_INDEX_BUFFER);
        const UINT stride = sizeof(Vertex), offset = 0;
        context->IASetVertexBuffers(0, 1, &vb, &stride, &offset);
        context->IASetIndexBuffer(ib, DXGI_FORMAT_R32_UINT, 0);
        // cb is uploaded on every draw, so changes a test makes to cb before drawing take effect.
        context->UpdateSubresource(constants, 0, nullptr, &cb, 0, 0);
        context->DrawIndexed(UINT(indices.size()), 0, 0);
        // The buffers are released as soon as the draw is issued; each draw makes its own.
        vb->Release();
        ib->Release();
    }

    // A rectangle in pixel coordinates (identity matrices), two triangles counter-clockwise on screen.
    std::vector<Vertex> rect(float x0, float y0, float x1, float y1, float z, const float color[4],
                             float u0 = 0, float v0 = 0, float u1 = 1, float v1 = 1) const
    {
        auto v = [&](float x, float y, float u, float vv) {
            Vertex r = {};
            // Pixel x maps to clip x: with width 64, x = 0 gives -1, 32 gives 0 and 64 gives 1. y
            // is flipped, so y = 0 gives 1 and y = 48 gives -1.
            r.x = x / float(width) * 2 - 1;
            r.y = 1 - y / float(height) * 2;
            // With identity matrices z becomes the depth directly, and it must lie within 0..1 to
            // pass depth clipping.
            r.z = z;
            r.r = color[0], r.g = color[1], r.b = color[2], r.a = color[3];
            r.u = u, r.v = vv;
            return r;
        };
        // Screen y points down: (x0,y0) top-left; counter-clockwise on screen = TL, BL, BR.
        return {v(x0, y0, u0, v0), v(x0, y1, u0, v1), v(x1, y1, u1, v1),
                v(x0, y0, u0, v0), v(x1, y1, u1, v1), v(x1, y0, u1, v0)};
    }

    void clear(float r, float g, float b, float a)
    {
        const float c[4] = {r, g, b, a};
        context->ClearRenderTargetView(rtv, c);
        // Depth is cleared to 1, the far end of the viewport, so anything drawn at a smaller z
        // lands on a cleared target.
        context->ClearDepthStencilView(dsv, D3D11_CLEAR_DEPTH, 1.0f, 0);
    }

    std::vector<uint8_t> pixels()
    {
        std::vector<uint8_t> rgba;
        UINT w = 0, h = 0;
        // The read-back size must match the one given to create.
        EXPECT_TRUE(gfxReadBackBuffer(swapChain, rgba, &w, &h));
        EXPECT_EQ(width, w);
        EXPECT_EQ(height, h);
        return rgba;
    }
    // Pixels are row-major, four bytes each, with no bounds check. For w = 64, pixel (5, 40)
    // starts at (40 * 64 + 5) * 4 = 10260.
    static const uint8_t* at(const std::vector<uint8_t>& p, UINT w, UINT x, UINT y) { return &p[(size_t(y) * w + x) * 4]; }

    IDXGISwapChain* swapChain = nullptr;
    ID3D11Device* device = nullptr;
    ID3D11DeviceContext* context = nullptr;
    ID3D11RenderTargetView* rtv = nullptr;
    ID3D11Texture2D* depth = nullptr;
    ID3D11DepthStencilView* dsv = nullptr;
    ID3D11Buffer* constants = nullptr;
    ID3D11InputLayout* layout = nullptr;
    ID3D11RasterizerState* solid = nullptr;
    ID3D11VertexShader* vs = nullptr;
    ID3D11PixelShader* ps = nullptr;
    // CPU copy of the constant block; tests edit it between draws.
    ConstantBlock cb;
    // Target size from the last create, used by rect and checked by pixels.
    UINT width = 0, height = 0;
    // Path of the effect file written by create, compiled when compile gets no file.
    std::string effect;
};

}  // namespace gfxtest
