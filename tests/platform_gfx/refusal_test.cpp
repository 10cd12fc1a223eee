// Refusals say why: each bad argument is counted once and named by call and
// field, the caller still gets E_INVALIDARG, and DEMO_GFX_DEBUG=1 prints it.
#include <cstdlib>
#include <functional>

#include "tests/platform_gfx/gfx_fixture.h"

using namespace gfxtest;

namespace {

D3D11_BUFFER_DESC vertexBuffer(UINT bytes)
{
    D3D11_BUFFER_DESC d = {};
    d.ByteWidth = bytes;
    d.BindFlags = D3D11_BIND_VERTEX_BUFFER;
    return d;
}

D3D11_TEXTURE2D_DESC colourTexture()
{
    D3D11_TEXTURE2D_DESC d = {};
    d.Width = 4;
    d.Height = 4;
    d.MipLevels = 1;
    d.ArraySize = 1;
    d.Format = DXGI_FORMAT_R8G8B8A8_UNORM;
    d.SampleDesc.Count = 1;
    d.BindFlags = D3D11_BIND_SHADER_RESOURCE;
    return d;
}

D3D11_SAMPLER_DESC clampedSampler()
{
    D3D11_SAMPLER_DESC d = {};
    d.Filter = D3D11_FILTER_MIN_MAG_MIP_LINEAR;
    d.AddressU = d.AddressV = d.AddressW = D3D11_TEXTURE_ADDRESS_CLAMP;
    d.MaxLOD = 1000;
    return d;
}

}  // namespace

TEST_F(Gfx, BadDescriptionsAreRefusedByCallAndField)
{
    struct Case
    {
        const char* message;  // the refusal must contain this
        std::function<HRESULT(ID3D11Device*)> call;
    };
    const Case cases[] = {
        {"CreateBuffer: ByteWidth is 0",
         [](ID3D11Device* d) {
             const D3D11_BUFFER_DESC b = vertexBuffer(0);
             ID3D11Buffer* out = nullptr;
             return d->CreateBuffer(&b, nullptr, &out);
         }},
        {"CreateBuffer: ByteWidth 100 of a constant buffer",
         [](ID3D11Device* d) {
             D3D11_BUFFER_DESC b = vertexBuffer(100);
             b.BindFlags = D3D11_BIND_CONSTANT_BUFFER;
             ID3D11Buffer* out = nullptr;
             return d->CreateBuffer(&b, nullptr, &out);
         }},
        {"CreateBuffer: pInitialData is missing for an IMMUTABLE buffer",
         [](ID3D11Device* d) {
             D3D11_BUFFER_DESC b = vertexBuffer(64);
             b.Usage = D3D11_USAGE_IMMUTABLE;
             ID3D11Buffer* out = nullptr;
             return d->CreateBuffer(&b, nullptr, &out);
         }},
        {"CreateTexture2D: SampleDesc",
         [](ID3D11Device* d) {
             D3D11_TEXTURE2D_DESC t = colourTexture();
             t.SampleDesc.Count = 0;
             ID3D11Texture2D* out = nullptr;
             return d->CreateTexture2D(&t, nullptr, &out);
         }},
        {"CreateTexture2D: MipLevels 9",
         [](ID3D11Device* d) {
             D3D11_TEXTURE2D_DESC t = colourTexture();
             t.MipLevels = 9;
             ID3D11Texture2D* out = nullptr;
             return d->CreateTexture2D(&t, nullptr, &out);
         }},
        {"CreateTexture2D: Format",
         [](ID3D11Device* d) {
             D3D11_TEXTURE2D_DESC t = colourTexture();
             t.Format = DXGI_FORMAT_R32G32B32A32_FLOAT;
             ID3D11Texture2D* out = nullptr;
             return d->CreateTexture2D(&t, nullptr, &out);
         }},
        {"CreateRenderTargetView: pResource is not a texture",
         [](ID3D11Device* d) {
             ID3D11RenderTargetView* out = nullptr;
             return d->CreateRenderTargetView(nullptr, nullptr, &out);
         }},
        {"CreateSamplerState: AddressU 0",
         [](ID3D11Device* d) {
             D3D11_SAMPLER_DESC s = clampedSampler();
             s.AddressU = D3D11_TEXTURE_ADDRESS_MODE(0);
             ID3D11SamplerState* out = nullptr;
             return d->CreateSamplerState(&s, &out);
         }},
        {"CreateSamplerState: MaxLOD",
         [](ID3D11Device* d) {
             D3D11_SAMPLER_DESC s = clampedSampler();
             s.MinLOD = 2;
             s.MaxLOD = 1;
             ID3D11SamplerState* out = nullptr;
             return d->CreateSamplerState(&s, &out);
         }},
        {"CreateRasterizerState: ScissorEnable",
         [](ID3D11Device* d) {
             D3D11_RASTERIZER_DESC r = {};
             r.FillMode = D3D11_FILL_SOLID;
             r.CullMode = D3D11_CULL_BACK;
             r.ScissorEnable = TRUE;
             ID3D11RasterizerState* out = nullptr;
             return d->CreateRasterizerState(&r, &out);
         }},
        {"CreateBlendState: RenderTarget[0].SrcBlendAlpha",
         [](ID3D11Device* d) {
             D3D11_BLEND_DESC b = {};
             b.RenderTarget[0].BlendEnable = TRUE;
             b.RenderTarget[0].SrcBlend = D3D11_BLEND_ONE;
             b.RenderTarget[0].DestBlend = D3D11_BLEND_ZERO;
             b.RenderTarget[0].SrcBlendAlpha = D3D11_BLEND_SRC_COLOR;  // a colour factor for alpha
             b.RenderTarget[0].DestBlendAlpha = D3D11_BLEND_ZERO;
             b.RenderTarget[0].BlendOp = b.RenderTarget[0].BlendOpAlpha = D3D11_BLEND_OP_ADD;
             ID3D11BlendState* out = nullptr;
             return d->CreateBlendState(&b, &out);
         }},
        {"CreateInputLayout: element 0: Format",
         [](ID3D11Device* d) {
             const D3D11_INPUT_ELEMENT_DESC e[] = {
                 {"POSITION", 0, DXGI_FORMAT_D24_UNORM_S8_UINT, 0, 0, D3D11_INPUT_PER_VERTEX_DATA, 0}};
             ID3D11InputLayout* out = nullptr;
             return d->CreateInputLayout(e, 1, nullptr, 0, &out);
         }},
    };
    for (const Case& c : cases)
    {
        const GfxRefusals before = gfxRefusals();
        EXPECT_EQ(E_INVALIDARG, c.call(device)) << c.message;
        const GfxRefusals after = gfxRefusals();
        EXPECT_EQ(before.count + 1, after.count) << c.message;
        EXPECT_EQ(0u, after.last.find(c.message)) << "refusal: " << after.last;
    }
}

// A draw that cannot happen is dropped as before, and said to be.
TEST_F(Gfx, DroppedDrawsAreRefusals)
{
    const uint64_t draws = gfxStats().draws;
    const GfxRefusals before = gfxRefusals();
    context->IASetPrimitiveTopology(D3D11_PRIMITIVE_TOPOLOGY_UNDEFINED);
    context->Draw(3, 0);
    GfxRefusals after = gfxRefusals();
    EXPECT_EQ(before.count + 1, after.count);
    EXPECT_EQ("Draw: dropped: topology 0 does not draw", after.last);

    context->IASetPrimitiveTopology(D3D11_PRIMITIVE_TOPOLOGY_TRIANGLELIST);
    context->IASetIndexBuffer(nullptr, DXGI_FORMAT_R16_UINT, 0);
    context->DrawIndexed(3, 0, 0);
    after = gfxRefusals();
    EXPECT_EQ(before.count + 2, after.count);
    EXPECT_EQ("DrawIndexed: dropped: no index buffer bound", after.last);

    context->Draw(0, 0);  // nothing to draw is not a refusal
    EXPECT_EQ(before.count + 2, gfxRefusals().count);
    EXPECT_EQ(draws, gfxStats().draws);  // none reached GL
}

// DEMO_GFX_DEBUG=1 prints each refusal on stderr; without it nothing is printed.
TEST_F(Gfx, DebugSwitchPrintsRefusals)
{
    const D3D11_BUFFER_DESC bad = vertexBuffer(0);
    ID3D11Buffer* out = nullptr;

    setenv("DEMO_GFX_DEBUG", "1", 1);
    testing::internal::CaptureStderr();
    EXPECT_EQ(E_INVALIDARG, device->CreateBuffer(&bad, nullptr, &out));
    const std::string printed = testing::internal::GetCapturedStderr();
    unsetenv("DEMO_GFX_DEBUG");
    EXPECT_EQ("gfx: refused: CreateBuffer: ByteWidth is 0\n", printed);

    testing::internal::CaptureStderr();
    EXPECT_EQ(E_INVALIDARG, device->CreateBuffer(&bad, nullptr, &out));
    EXPECT_EQ("", testing::internal::GetCapturedStderr());
}
