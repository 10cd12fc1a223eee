// Refusals say why: each bad argument is counted once and named by call and
// field, the caller still gets E_INVALIDARG, and DEMO_GFX_DEBUG=1 prints it.
#include <algorithm>
#include <cstdlib>
#include <functional>

#include "tests/platform_gfx/gfx_fixture.h"

using namespace gfxtest;

namespace {

// Base description that the buffer cases change one field at a time: only the size and the vertex
// bind flag are set, and the rest stay zero, so Usage is D3D11_USAGE_DEFAULT and no CPU access is
// asked for.
D3D11_BUFFER_DESC vertexBuffer(UINT bytes)
{
    D3D11_BUFFER_DESC d = {};
    d.ByteWidth = bytes;
    d.BindFlags = D3D11_BIND_VERTEX_BUFFER;
    return d;
}

// A valid 4x4 single-level RGBA8 texture description; each texture case breaks exactly one field
// of it, so the refusal can only name that field.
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

// A valid linear, clamped sampler; MinLOD stays 0 below MaxLOD 1000, so only the field a case
// changes can be refused.
D3D11_SAMPLER_DESC clampedSampler()
{
    D3D11_SAMPLER_DESC d = {};
    d.Filter = D3D11_FILTER_MIN_MAG_MIP_LINEAR;
    d.AddressU = d.AddressV = d.AddressW = D3D11_TEXTURE_ADDRESS_CLAMP;
    d.MaxLOD = 1000;
    return d;
}

}  // namespace

// Each case makes one bad call and expects E_INVALIDARG, exactly one more counted refusal, and a
// refusal text that begins with the case's message.
TEST_F(Gfx, BadDescriptionsAreRefusedByCallAndField)
{
    struct Case
    {
        const char* message;  // the refusal must contain this
        std::function<HRESULT(ID3D11Device*)> call;
    };
    // The messages name the call, then the field and, where the device reports it, the bad value,
    // such as "ByteWidth 100".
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
             // 100 bytes is not a multiple of 16, which Direct3D requires of constant buffers,
             // while the same size passes as a vertex buffer.
             b.BindFlags = D3D11_BIND_CONSTANT_BUFFER;
             ID3D11Buffer* out = nullptr;
             return d->CreateBuffer(&b, nullptr, &out);
         }},
        {"CreateBuffer: pInitialData is missing for an IMMUTABLE buffer",
         [](ID3D11Device* d) {
             D3D11_BUFFER_DESC b = vertexBuffer(64);
             // An immutable buffer can never be written after creation, so without initial data it
             // would have no contents.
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
             // A 4x4 texture has at most 3 levels (4, 2, 1), so 9 is out of range.
             t.MipLevels = 9;
             ID3D11Texture2D* out = nullptr;
             return d->CreateTexture2D(&t, nullptr, &out);
         }},
        {"CreateTexture2D: Format",
         [](ID3D11Device* d) {
             D3D11_TEXTURE2D_DESC t = colourTexture();
             // Only the format changes from the valid base, so this 32-bit float format is what
             // the device refuses.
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
             // Zero is below every Direct3D address mode, whose values start at 1 with WRAP.
             s.AddressU = D3D11_TEXTURE_ADDRESS_MODE(0);
             ID3D11SamplerState* out = nullptr;
             return d->CreateSamplerState(&s, &out);
         }},
        {"CreateSamplerState: MaxLOD",
         [](ID3D11Device* d) {
             D3D11_SAMPLER_DESC s = clampedSampler();
             // MinLOD 2 above MaxLOD 1 leaves an empty LOD range; the refusal names MaxLOD.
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
             // A depth-stencil format cannot describe vertex data.
             const D3D11_INPUT_ELEMENT_DESC e[] = {
                 {"POSITION", 0, DXGI_FORMAT_D24_UNORM_S8_UINT, 0, 0, D3D11_INPUT_PER_VERTEX_DATA, 0}};
             ID3D11InputLayout* out = nullptr;
             // No shader bytecode is passed either, yet the refusal expected is element 0's
             // Format.
             return d->CreateInputLayout(e, 1, nullptr, 0, &out);
         }},
    };
    for (const Case& c : cases)
    {
        const GfxRefusals before = gfxRefusals();
        EXPECT_EQ(E_INVALIDARG, c.call(device)) << c.message;
        const GfxRefusals after = gfxRefusals();
        // The count must grow by exactly one: a refusal counted twice, or not at all, fails here.
        EXPECT_EQ(before.count + 1, after.count) << c.message;
        // find returning 0 means the refusal starts with the message; any text after it is
        // allowed.
        EXPECT_EQ(0u, after.last.find(c.message)) << "refusal: " << after.last;
    }
}

// A draw that cannot happen is dropped as before, and said to be.
TEST_F(Gfx, DroppedDrawsAreRefusals)
{
    // The draw counter, read before and after, proves that no dropped draw reached GL.
    const uint64_t draws = gfxStats().draws;
    const GfxRefusals before = gfxRefusals();
    // Topology value 0 draws nothing, so the Draw call below is dropped and refused.
    context->IASetPrimitiveTopology(D3D11_PRIMITIVE_TOPOLOGY_UNDEFINED);
    context->Draw(3, 0);
    GfxRefusals after = gfxRefusals();
    EXPECT_EQ(before.count + 1, after.count);
    EXPECT_EQ("Draw: dropped: topology 0 does not draw", after.last);

    context->IASetPrimitiveTopology(D3D11_PRIMITIVE_TOPOLOGY_TRIANGLELIST);
    // With a valid topology restored, the missing index buffer is now the only reason to drop
    // DrawIndexed.
    context->IASetIndexBuffer(nullptr, DXGI_FORMAT_R16_UINT, 0);
    context->DrawIndexed(3, 0, 0);
    after = gfxRefusals();
    EXPECT_EQ(before.count + 2, after.count);
    EXPECT_EQ("DrawIndexed: dropped: no index buffer bound", after.last);

    // Zero vertices is a no-op, so the refusal count stays two above the start.
    context->Draw(0, 0);  // nothing to draw is not a refusal
    EXPECT_EQ(before.count + 2, gfxRefusals().count);
    EXPECT_EQ(draws, gfxStats().draws);  // none reached GL
}

// DEMO_GFX_DEBUG=1 prints each refusal on stderr; without it nothing is printed.
TEST_F(Gfx, DebugSwitchPrintsRefusals)
{
    const D3D11_BUFFER_DESC bad = vertexBuffer(0);
    ID3D11Buffer* out = nullptr;

    // The switch is set just before the refused call; the second call below, made after unsetenv,
    // prints nothing, showing the variable is read at the time of each refusal.
    setenv("DEMO_GFX_DEBUG", "1", 1);
    testing::internal::CaptureStderr();
    EXPECT_EQ(E_INVALIDARG, device->CreateBuffer(&bad, nullptr, &out));
    const std::string printed = testing::internal::GetCapturedStderr();
    // Unset before the assertions, so a failure here does not leave printing on for later tests.
    unsetenv("DEMO_GFX_DEBUG");
    EXPECT_EQ("gfx: refused: CreateBuffer: ByteWidth is 0\n", printed);

    testing::internal::CaptureStderr();
    EXPECT_EQ(E_INVALIDARG, device->CreateBuffer(&bad, nullptr, &out));
    EXPECT_EQ("", testing::internal::GetCapturedStderr());
}

// A pixel stage that reads TEXCOORD0 as float4 where the fixture's vertex stage
// writes a float2: GL does not link the pair.
static const char* kMismatchedPixelStage = R"(
struct PS_INPUT
{
    float4 Pos : SV_POSITION;
    float4 Tex : TEXCOORD0;
};
float4 PS(PS_INPUT input) : SV_Target
{
    return input.Tex;
}
)";

// A pair that does not link is linked once, says so on one line of stderr, and
// every draw with it is refused, also when it is bound again after other pairs.
// Once its pixel shader goes, a new one draws with the same vertex shader.
TEST_F(Gfx, PairThatDoesNotLinkIsTriedOnceAndItsDrawsRefused)
{
    useMode("1");
    // The pixel shader that useMode bound; it is put back between rounds to make a pair that
    // links.
    ID3D11PixelShader* good = ps;
    // The file's pixel stage reads TEXCOORD0 as a float4, a type that does not match the vertex
    // stage's output.
    ID3D10Blob* blob = compile("1", true, writeFile("mismatched.fx", kMismatchedPixelStage));
    ASSERT_NE(nullptr, blob);
    ID3D11PixelShader* bad = nullptr;
    ASSERT_EQ(S_OK, device->CreatePixelShader(blob->GetBufferPointer(), blob->GetBufferSize(), nullptr, &bad));
    blob->Release();

    const uint64_t draws = gfxStats().draws;
    const GfxRefusals before = gfxRefusals();
    clear(0, 0, 1, 1);
    testing::internal::CaptureStderr();
    // Three rounds of four refused draws give 12 refusals; the one good draw per round gives 3
    // draws that reach GL.
    for (int round = 0; round < 3; ++round)
    {
        context->PSSetShader(bad, nullptr, 0);
        for (int i = 0; i < 4; ++i)
            draw(rect(0, 0, float(width), float(height), 0.5f, kRed));
        // The fixture's draw goes through DrawIndexed, as this message shows.
        EXPECT_EQ("DrawIndexed: dropped: the shader pair does not link or has too many samplers", gfxRefusals().last);
        // Binding a linking pair between rounds checks that a later rebind of the bad pixel shader
        // still gets the stored failure and is not linked again.
        context->PSSetShader(good, nullptr, 0);  // a pair that links, between the rounds
        draw(rect(0, 0, 8, 8, 0.5f, kGreen));
    }
    const std::string printed = testing::internal::GetCapturedStderr();
    EXPECT_EQ(0u, printed.find("gfx: shader pair does not link: ")) << printed;
    // One line on stderr over three bindings and twelve draws shows the link was tried only once.
    EXPECT_EQ(1, std::count(printed.begin(), printed.end(), '\n')) << printed;
    EXPECT_EQ(before.count + 12, gfxRefusals().count);
    EXPECT_EQ(draws + 3, gfxStats().draws);  // only the good pair's
    const auto p = pixels();
    EXPECT_TRUE(nearRgba(at(p, width, 4, 4), 0, 255, 0, 255, 0));
    // Blue left by the clear shows that the bad pair wrote nothing.
    EXPECT_TRUE(nearRgba(at(p, width, 30, 30), 0, 0, 255, 255, 0));  // the bad pair drew nothing

    // The bad shader goes; a pixel shader made next draws with the same vertex shader.
    bad->Release();
    // The fixture's own pixel stage for mode "1", which links with the same vertex shader.
    blob = compile("1", true);
    ASSERT_NE(nullptr, blob);
    ID3D11PixelShader* next = nullptr;
    ASSERT_EQ(S_OK, device->CreatePixelShader(blob->GetBufferPointer(), blob->GetBufferSize(), nullptr, &next));
    blob->Release();
    context->PSSetShader(next, nullptr, 0);
    clear(0, 0, 1, 1);
    testing::internal::CaptureStderr();
    draw(rect(0, 0, float(width), float(height), 0.5f, kRed));
    // No stderr output: the new pair links and gets no failure left over from the released shader.
    EXPECT_EQ("", testing::internal::GetCapturedStderr());
    // One more draw than the three good ones above.
    EXPECT_EQ(draws + 4, gfxStats().draws);
    EXPECT_TRUE(nearRgba(at(pixels(), width, 30, 30), 255, 0, 0, 255, 0));
    next->Release();
}
