// Generated-texture slots through the texture cache on the headless device: each slot computed
// once and kept, its texture read back by drawing it; slot 6 from an image file; failure paths on
// a device that refuses.
#include <gtest/gtest.h>

#include <stb_image_write.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/crt_rand.h"
#include "platform/gfx/d3d11.h"
#include "platform/gfx/d3dx11.h"
#include "platform/gfx/headless.h"
#include "runtime/renderer.h"
#include "runtime/texture_cache.h"
#include "texgen/texgen.h"

namespace {

constexpr int N = kGeneratedSize;
constexpr UINT kTarget = 256;  // target pixel (x, y) shows texel (8x + 4, 8y + 4)
// With the 2048-texel textures these tests expect, kStep is 8: target pixel x samples texel 8x +
// 4, so the 256 x 256 target shows one texel of every 8 x 8 block.
constexpr int kStep = N / int(kTarget);

// The shader hard-codes the same mapping: pixel (x, y) samples texel (8x + 4, 8y + 4), and the
// added 0.5 puts the sample on the texel centre. With the point sampler, each output word is then
// exactly one texel, with no filtering.
const char* kShow = R"(
Texture2D tex0 : register(t0);
SamplerState samp0 : register(s0);
struct VS_INPUT { float3 Pos : POSITION; };
struct PS_INPUT { float4 Pos : SV_POSITION; };
PS_INPUT VS(VS_INPUT input)
{
    PS_INPUT output;
    output.Pos = float4(input.Pos, 1);
    return output;
}
float4 PS(PS_INPUT input) : SV_Target
{
    float2 texel = floor(input.Pos.xy) * 8 + 4.5;
    return tex0.Sample(samp0, texel / 2048);
}
)";

// The headless device in g_device, a 256 x 256 target and a pass that shows a texture in it.
class Slots : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Called before D3D11CreateDeviceAndSwapChain so that the device and swap chain it makes
        // are the headless ones.
        gfxUseHeadless(true);
        DXGI_SWAP_CHAIN_DESC sd = {};
        sd.BufferDesc.Width = kTarget;
        sd.BufferDesc.Height = kTarget;
        sd.BufferDesc.Format = DXGI_FORMAT_R8G8B8A8_UNORM;
        sd.SampleDesc.Count = 1;
        sd.BufferUsage = DXGI_USAGE_RENDER_TARGET_OUTPUT;
        sd.BufferCount = 1;
        sd.Windowed = TRUE;
        // The device goes into the global g_device, which the TextureCache under test creates its
        // textures on; TearDown releases it and sets g_device back to null.
        ASSERT_EQ(S_OK, D3D11CreateDeviceAndSwapChain(nullptr, D3D_DRIVER_TYPE_HARDWARE, nullptr, 0, nullptr, 0,
                                                      D3D11_SDK_VERSION, &sd, &swap, &g_device, nullptr, &context));
        ID3D11Texture2D* back = nullptr;
        // GetBuffer adds a reference to the back buffer; the render target view keeps its own, so
        // back can be released right after the view is made.
        ASSERT_EQ(S_OK, swap->GetBuffer(0, __uuidof(ID3D11Texture2D), (LPVOID*)&back));
        ASSERT_EQ(S_OK, g_device->CreateRenderTargetView(back, nullptr, &rtv));
        back->Release();

        ID3D10Blob* vs_code = compile("VS", "vs_4_0");
        ID3D10Blob* ps_code = compile("PS", "ps_4_0");
        ASSERT_TRUE(vs_code && ps_code);
        ASSERT_EQ(S_OK, g_device->CreateVertexShader(vs_code->GetBufferPointer(), vs_code->GetBufferSize(), nullptr, &vs));
        ASSERT_EQ(S_OK, g_device->CreatePixelShader(ps_code->GetBufferPointer(), ps_code->GetBufferSize(), nullptr, &ps));
        const D3D11_INPUT_ELEMENT_DESC element = {"POSITION", 0, DXGI_FORMAT_R32G32B32_FLOAT, 0, 0,
                                                  D3D11_INPUT_PER_VERTEX_DATA, 0};
        ASSERT_EQ(S_OK, g_device->CreateInputLayout(&element, 1, vs_code->GetBufferPointer(), vs_code->GetBufferSize(),
                                                    &layout));
        vs_code->Release();
        ps_code->Release();

        // In clip space the vertices (-1, -1), (-1, 3) and (3, -1) form a triangle that contains
        // the whole square from -1 to 1, so one three-vertex draw writes every pixel of the
        // target.
        const float triangle[9] = {-1, -1, 0.5f, -1, 3, 0.5f, 3, -1, 0.5f};  // covers the target
        D3D11_BUFFER_DESC bd = {};
        bd.ByteWidth = sizeof(triangle);
        bd.Usage = D3D11_USAGE_DEFAULT;
        bd.BindFlags = D3D11_BIND_VERTEX_BUFFER;
        D3D11_SUBRESOURCE_DATA init = {};
        init.pSysMem = triangle;
        ASSERT_EQ(S_OK, g_device->CreateBuffer(&bd, &init, &vertices));
        D3D11_RASTERIZER_DESC rd = {};
        rd.FillMode = D3D11_FILL_SOLID;
        // No culling, so the triangle's winding order cannot make the draw write nothing.
        rd.CullMode = D3D11_CULL_NONE;
        rd.DepthClipEnable = TRUE;
        ASSERT_EQ(S_OK, g_device->CreateRasterizerState(&rd, &raster));
        D3D11_SAMPLER_DESC smp = {};
        // Point filtering with clamping returns a single texel per sample, which is what lets the
        // readback be compared word for word.
        smp.Filter = D3D11_FILTER_MIN_MAG_MIP_POINT;
        smp.AddressU = smp.AddressV = smp.AddressW = D3D11_TEXTURE_ADDRESS_CLAMP;
        smp.MaxLOD = 1000;
        ASSERT_EQ(S_OK, g_device->CreateSamplerState(&smp, &sampler));

        cache = std::make_unique<TextureCache>();
        // Each test starts from state 1, so the draw counts can be checked with randStateAfter(1,
        // n).
        crt::setRandState(1);
        // The text slot sets the density to 6 and the blob slot reads it, so it is reset before
        // and after every test.
        g_pictureBlobDensity = 32;
    }

    void TearDown() override
    {
        // Views the cache kept are released here and their table entries nulled, so the table
        // holds no released pointer when the cache is destroyed.
        if (cache)
            for (ID3D11ShaderResourceView*& view : cache->m_generated_views)
                if (view)
                {
                    view->Release();
                    view = nullptr;
                }
        // ClearState drops the context's bindings before the bound objects are released below.
        if (context)
            context->ClearState();
        // Released in the reverse of the order SetUp made them, ending with the device. A failed
        // ASSERT in SetUp returns early, leaving later members null, so null entries are skipped.
        for (IUnknown* p : std::initializer_list<IUnknown*>{sampler, raster, vertices, layout, ps, vs, rtv, context, swap,
                                                            g_device})
            if (p)
                p->Release();
        g_device = nullptr;
        g_pictureBlobDensity = 32;
    }

    // Compiles one entry point of kShow. A compiler message becomes a test failure, and the
    // returned blob may then be null, which SetUp's ASSERT_TRUE catches.
    ID3D10Blob* compile(const char* entry, const char* profile)
    {
        ID3D10Blob* code = nullptr;
        ID3D10Blob* errors = nullptr;
        D3DX11CompileFromMemory(kShow, std::strlen(kShow), "show.fx", nullptr, nullptr, entry, profile, 0, 0, nullptr,
                                &code, &errors, nullptr);
        if (errors)
        {
            ADD_FAILURE() << static_cast<const char*>(errors->GetBufferPointer());
            errors->Release();
        }
        return code;
    }

    // The view drawn over the target: word (x, y) holds texel (8x + 4, 8y + 4) as R, G, B, A bytes.
    std::vector<unsigned> show(ID3D11ShaderResourceView* view) { return draw(&view); }
    // The same with whatever view is bound to texture slot 0 now.
    std::vector<unsigned> showBound() { return draw(nullptr); }

    // A null view pointer leaves texture slot 0 bound as it is; showBound relies on this to draw
    // with a binding made earlier.
    std::vector<unsigned> draw(ID3D11ShaderResourceView* const* view)
    {
        const float black[4] = {0, 0, 0, 0};
        context->OMSetRenderTargets(1, &rtv, nullptr);
        const D3D11_VIEWPORT vp = {0, 0, float(kTarget), float(kTarget), 0, 1};
        context->RSSetViewports(1, &vp);
        context->RSSetState(raster);
        // Cleared to transparent black first, so any pixel the draw did not write reads as 0.
        context->ClearRenderTargetView(rtv, black);
        context->IASetInputLayout(layout);
        context->IASetPrimitiveTopology(D3D11_PRIMITIVE_TOPOLOGY_TRIANGLELIST);
        const UINT stride = 12, offset = 0;
        context->IASetVertexBuffers(0, 1, &vertices, &stride, &offset);
        context->VSSetShader(vs, nullptr, 0);
        context->PSSetShader(ps, nullptr, 0);
        context->PSSetSamplers(0, 1, &sampler);
        if (view)
            context->PSSetShaderResources(0, 1, view);
        context->Draw(3, 0);
        std::vector<uint8_t> rgba;
        UINT w = 0, h = 0;
        // The readback gives R, G, B, A bytes per pixel; copied four bytes per word, they put red
        // in the low byte, as the expectations below take it.
        EXPECT_TRUE(gfxReadBackBuffer(swap, rgba, &w, &h));
        std::vector<unsigned> words(size_t(w) * h);
        std::memcpy(words.data(), rgba.data(), words.size() * 4);
        return words;
    }

    // Goes from the view to its resource and asks for the 2D texture interface to read its
    // description. Both references obtained on the way are released, so the view's reference count
    // is unchanged.
    static D3D11_TEXTURE2D_DESC descOf(ID3D11ShaderResourceView* view)
    {
        ID3D11Resource* r = nullptr;
        view->GetResource(&r);
        ID3D11Texture2D* t = nullptr;
        EXPECT_EQ(S_OK, r->QueryInterface(__uuidof(ID3D11Texture2D), (void**)&t));
        D3D11_TEXTURE2D_DESC d = {};
        t->GetDesc(&d);
        t->Release();
        r->Release();
        return d;
    }

    IDXGISwapChain* swap = nullptr;
    ID3D11DeviceContext* context = nullptr;
    ID3D11RenderTargetView* rtv = nullptr;
    ID3D11VertexShader* vs = nullptr;
    ID3D11PixelShader* ps = nullptr;
    ID3D11InputLayout* layout = nullptr;
    ID3D11Buffer* vertices = nullptr;
    ID3D11RasterizerState* raster = nullptr;
    ID3D11SamplerState* sampler = nullptr;
    std::unique_ptr<TextureCache> cache;
};

}  // namespace

TEST_F(Slots, NoiseSlotIsComputedOnceAndUploadedAsItIs)
{
    ID3D11ShaderResourceView* view = cache->getGeneratedTexture(0);
    ASSERT_NE(view, nullptr);
    // Once the upload is done the scratch image is released and the pointer nulled.
    EXPECT_EQ(cache->m_pixels, nullptr);  // the scratch image is gone after the upload
    // Noise makes one draw per pixel, so the state has moved on by exactly kGeneratedPixels.
    EXPECT_EQ(crt::randState(), crt::randStateAfter(1, kGeneratedPixels));
    EXPECT_EQ(cache->getGeneratedTexture(0), view);  // kept: no second generation, no draws
    EXPECT_EQ(crt::randState(), crt::randStateAfter(1, kGeneratedPixels));

    const D3D11_TEXTURE2D_DESC d = descOf(view);
    EXPECT_EQ(d.Width, UINT(N));
    EXPECT_EQ(d.Height, UINT(N));
    EXPECT_EQ(d.MipLevels, 1u);
    EXPECT_EQ(d.Format, DXGI_FORMAT_R8G8B8A8_UNORM);

    // Texel (x, y) is draw y * 2048 + x + 1: its low byte red, the next green, blue and alpha 0.
    const std::vector<unsigned> shown = show(view);
    for (UINT y = 0; y < kTarget; ++y)
        for (UINT x = 0; x < kTarget; ++x)
        {
            // Worked example: target pixel (0, 0) shows texel (4, 4), which is draw 4 * 2048 + 4 +
            // 1 = 8197 of the sequence from state 1.
            const uint64_t draw = uint64_t(y * kStep + 4) * N + (x * kStep + 4) + 1;
            ASSERT_EQ(shown[y * kTarget + x], unsigned(crt::randValue(crt::randStateAfter(1, draw)))) << x << "," << y;
        }
}

// A caller may keep a view and leave it bound while the slot is generated again: the old view
// must stay valid and keep showing its own image.
TEST_F(Slots, RegeneratingASlotKeepsTheHeldViewAlive)
{
    ID3D11ShaderResourceView* held = cache->getGeneratedTexture(0);
    ASSERT_NE(held, nullptr);
    // show leaves held bound to texture slot 0, and showBound below draws with that binding.
    const std::vector<unsigned> before = show(held);  // left bound to slot 0

    // The second generation continues the sequence from draw kGeneratedPixels + 1, so its image
    // differs from the first.
    cache->generateTexture(0);  // the sequence has moved on: another noise image
    ID3D11ShaderResourceView* fresh = cache->getGeneratedTexture(0);
    ASSERT_NE(fresh, nullptr);
    ASSERT_NE(fresh, held);
    EXPECT_EQ(cache->m_pixels, nullptr);

    EXPECT_EQ(showBound(), before);  // drawn with the binding made before the regeneration
    EXPECT_EQ(show(held), before);   // and bound again through the caller's pointer
    EXPECT_EQ(descOf(held).Width, UINT(N));
    const std::vector<unsigned> after = show(fresh);
    EXPECT_NE(after, before);
    // The fresh image's texel (4, 4) is draw kGeneratedPixels + 8197, the same offset as in the
    // first image shifted by one full image.
    EXPECT_EQ(after[0], unsigned(crt::randValue(crt::randStateAfter(1, kGeneratedPixels + 4 * N + 4 + 1))));

    // The cache no longer refers to the held view; its last reference is the test's to drop.
    context->ClearState();
    held->Release();
}

TEST_F(Slots, MandelbrotSlotDoesNotDependOnTheSlotsBefore)
{
    // The Mandelbrot slot makes no draws: the state is still 1 afterwards.
    const std::vector<unsigned> first = show(cache->getGeneratedTexture(32));
    EXPECT_EQ(crt::randState(), 1u);
    // Every third target pixel along each axis is checked against the one-point computation.
    for (UINT y = 0; y < kTarget; y += 3)
        for (UINT x = 0; x < kTarget; x += 3)
        {
            const int i = int(x) * kStep + 4, j = int(y) * kStep + 4;
            // Worked example: texel (4, 4) maps to (-1020 * 0.0001220703125 - 0.1, -1020 *
            // 0.0001220703125 + 1.02), about (-0.2245, 0.8955).
            const unsigned n = TextureCache::mandelbrotIterations((i - 1024) * 0.0001220703125 - 0.1,
                                                                  (j - 1024) * 0.0001220703125 + 1.02);
            ASSERT_EQ(first[y * kTarget + x], n * 0x01010101u) << x << "," << y;
        }

    // A second cache whose sequence has been moved on by slot 2 must still produce the same
    // Mandelbrot image.
    TextureCache later;
    later.getGeneratedTexture(2);  // moves the sequence on
    EXPECT_EQ(show(later.getGeneratedTexture(32)), first);
    // This cache is not cleaned up by TearDown, so its two views are released here.
    for (int slot : {2, 32})
        later.m_generated_views[slot]->Release();
}

TEST_F(Slots, SlotsWithoutAGeneratorAreTransparentBlack)
{
    // Slot 1599 is the last index in the table; the others are indices with no generator between
    // generated ones.
    for (int slot : {5, 7, 31, 33, 1599})
    {
        ID3D11ShaderResourceView* view = cache->getGeneratedTexture(slot);
        ASSERT_NE(view, nullptr) << slot;
        const std::vector<unsigned> shown = show(view);
        EXPECT_EQ(std::count(shown.begin(), shown.end(), 0u), ptrdiff_t(shown.size())) << slot;
        view->Release();
        // Nulled so TearDown does not release the view a second time.
        cache->m_generated_views[slot] = nullptr;
    }
    // Empty slots make no draws.
    EXPECT_EQ(crt::randState(), 1u);
}

TEST_F(Slots, TextSlotIsHelloWorldUploadedUnchanged)
{
    ID3D11ShaderResourceView* view = cache->getGeneratedTexture(4);
    ASSERT_NE(view, nullptr);
    // Generating the text slot sets the picture blob density to 6.
    EXPECT_EQ(g_pictureBlobDensity, 6);
    std::vector<unsigned> text(kGeneratedPixels);
    // renderText with the same argument gives the image the slot should hold, compared here texel
    // for texel through the sampled positions.
    renderText(text.data(), 4);
    const std::vector<unsigned> shown = show(view);
    size_t lit = 0;
    for (UINT y = 0; y < kTarget; ++y)
        for (UINT x = 0; x < kTarget; ++x)
        {
            const unsigned want = text[size_t(y * kStep + 4) * N + x * kStep + 4];
            ASSERT_EQ(shown[y * kTarget + x], want) << x << "," << y;
            lit += want != 0;
        }
    EXPECT_GT(lit, 1000u);

    // The text slot leaves density 6 for the blob slot: 16,384 + 24,576 blobs.
    crt::setRandState(1);
    ASSERT_NE(cache->getGeneratedTexture(3), nullptr);
    // Each of the 16,384 blobs takes 3 draws and each picture blob takes 2; density 6 gives 6 *
    // 4,096 = 24,576 picture blobs, so 49,152 + 49,152 draws in all.
    EXPECT_EQ(crt::randState(), crt::randStateAfter(1, 3 * 16384 + 2 * 24576));
}

TEST_F(Slots, SlotSixIsReadFromRustedJpegAndRetriedWhileMissing)
{
    // The file is looked up by the relative path data/rusted2.jpg, so the test works in a
    // directory of its own and makes it the current one.
    char dir_template[] = "/tmp/texgen-slots-XXXXXX";
    ASSERT_NE(mkdtemp(dir_template), nullptr);
    const std::filesystem::path old_dir = std::filesystem::current_path();
    std::filesystem::current_path(dir_template);

    // A missing file gives null and nothing is kept, so the next request tries the file again.
    EXPECT_EQ(cache->getGeneratedTexture(6), nullptr);  // no file: no view, no error
    EXPECT_EQ(cache->m_pixels, nullptr);

    std::filesystem::create_directory("data");
    std::vector<uint8_t> rgb(16 * 8 * 3);
    for (size_t p = 0; p < rgb.size(); p += 3)
    {
        rgb[p] = 200;
        rgb[p + 1] = 40;
        rgb[p + 2] = 90;
    }
    // A 16 x 8 JPEG of one colour at quality 95; JPEG is lossy, hence the tolerance of 6 below.
    ASSERT_NE(stbi_write_jpg("data/rusted2.jpg", 16, 8, 3, rgb.data(), 95), 0);

    ID3D11ShaderResourceView* view = cache->getGeneratedTexture(6);  // tried again
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(cache->getGeneratedTexture(6), view);
    // The texture takes the file's own size, not 2048 x 2048.
    EXPECT_EQ(descOf(view).Width, 16u);
    EXPECT_EQ(descOf(view).Height, 8u);
    const std::vector<unsigned> shown = show(view);
    // The shader divides by 2048, so on this 16 x 8 texture pixel (100, 100) samples near u = v =
    // 0.39. Every texel has the same colour, so any texel will do.
    const unsigned w = shown[100 * kTarget + 100];
    EXPECT_NEAR(int(w & 0xFF), 200, 6);
    EXPECT_NEAR(int((w >> 8) & 0xFF), 40, 6);
    EXPECT_NEAR(int((w >> 16) & 0xFF), 90, 6);
    // Loading the file makes no draws.
    EXPECT_EQ(crt::randState(), 1u);

    // The old directory is restored before the temporary one is removed.
    std::filesystem::current_path(old_dir);
    std::filesystem::remove_all(dir_template);
}

TEST_F(Slots, IndexOutsideTheTableGivesNull)
{
    // The table has indices 0 to 1599, so -1 and 1600 are the first indices outside it on each
    // side; the extremes are checked as well.
    for (int index : {-1, 1600, INT_MIN, INT_MAX})
        EXPECT_EQ(cache->getGeneratedTexture(index), nullptr) << index;
    EXPECT_EQ(crt::randState(), 1u);
}

// ---------------------------------------------------------------------------
// A device that refuses textures or views, counting what it hands out.

namespace {

// Release only counts down and never deletes: the device's vector owns each texture, so a count of
// 0 can still be read afterwards.
struct CountedTexture final : ID3D11Texture2D
{
    UINT AddRef() override { return ++refs; }
    UINT Release() override { return --refs; }
    HRESULT QueryInterface(REFIID, void**) override { return E_FAIL; }
    void GetDevice(ID3D11Device** out) override { *out = nullptr; }
    void GetDesc(D3D11_TEXTURE2D_DESC* d) override { *d = desc; }
    UINT refs = 1;
    D3D11_TEXTURE2D_DESC desc = {};
};

// A device on the test's stack: AddRef and Release do nothing, every other creation call fails,
// and only CreateTexture2D can succeed.
struct RefusingDevice final : ID3D11Device
{
    UINT AddRef() override { return 1; }
    UINT Release() override { return 1; }
    HRESULT QueryInterface(REFIID, void**) override { return E_FAIL; }
    HRESULT CreateBuffer(const D3D11_BUFFER_DESC*, const D3D11_SUBRESOURCE_DATA*, ID3D11Buffer**) override
    {
        return E_FAIL;
    }
    HRESULT CreateTexture2D(const D3D11_TEXTURE2D_DESC* d, const D3D11_SUBRESOURCE_DATA* data,
                            ID3D11Texture2D** out) override
    {
        *out = nullptr;
        if (refuse_textures)
            return E_OUTOFMEMORY;
        textures.push_back(std::make_unique<CountedTexture>());
        textures.back()->desc = *d;
        // Records the first uploaded word, which is texel (0, 0) of the generated image.
        first_word = *static_cast<const unsigned*>(data->pSysMem);
        *out = textures.back().get();
        return S_OK;
    }
    HRESULT CreateShaderResourceView(ID3D11Resource*, const D3D11_SHADER_RESOURCE_VIEW_DESC*,
                                     ID3D11ShaderResourceView** out) override
    {
        *out = nullptr;
        // Views are always refused, which makes the path where a texture exists but its view does
        // not.
        return E_OUTOFMEMORY;
    }
    HRESULT CreateRenderTargetView(ID3D11Resource*, const D3D11_RENDER_TARGET_VIEW_DESC*,
                                   ID3D11RenderTargetView**) override
    {
        return E_FAIL;
    }
    HRESULT CreateDepthStencilView(ID3D11Resource*, const D3D11_DEPTH_STENCIL_VIEW_DESC*,
                                   ID3D11DepthStencilView**) override
    {
        return E_FAIL;
    }
    HRESULT CreateInputLayout(const D3D11_INPUT_ELEMENT_DESC*, UINT, const void*, SIZE_T,
                              ID3D11InputLayout**) override
    {
        return E_FAIL;
    }
    HRESULT CreateVertexShader(const void*, SIZE_T, ID3D11ClassLinkage*, ID3D11VertexShader**) override
    {
        return E_FAIL;
    }
    HRESULT CreatePixelShader(const void*, SIZE_T, ID3D11ClassLinkage*, ID3D11PixelShader**) override
    {
        return E_FAIL;
    }
    HRESULT CreateBlendState(const D3D11_BLEND_DESC*, ID3D11BlendState**) override { return E_FAIL; }
    HRESULT CreateRasterizerState(const D3D11_RASTERIZER_DESC*, ID3D11RasterizerState**) override { return E_FAIL; }
    HRESULT CreateSamplerState(const D3D11_SAMPLER_DESC*, ID3D11SamplerState**) override { return E_FAIL; }
    void GetImmediateContext(ID3D11DeviceContext** out) override { *out = nullptr; }
    D3D_FEATURE_LEVEL GetFeatureLevel() override { return D3D_FEATURE_LEVEL_11_0; }

    bool refuse_textures = false;
    std::vector<std::unique_ptr<CountedTexture>> textures;
    unsigned first_word = 0;
};

}  // namespace

TEST(SlotFailures, RefusedTextureThrowsAndReleasesTheScratchImage)
{
    RefusingDevice device;
    device.refuse_textures = true;
    // The stack device is reached through g_device, which is reset before the test returns so it
    // never points at a destroyed object.
    g_device = &device;
    TextureCache cache;
    try
    {
        // The cache reports the refused texture by throwing a C string.
        cache.getGeneratedTexture(32);
        ADD_FAILURE() << "no throw";
    }
    catch (const char* message)
    {
        EXPECT_STREQ(message, "can not create texture");
    }
    // The scratch image is released on the throwing path as well.
    EXPECT_EQ(cache.m_pixels, nullptr);
    EXPECT_EQ(cache.m_generated_views[32], nullptr);
    g_device = nullptr;
}

TEST(SlotFailures, RefusedViewLeavesTheSlotEmptyAndFreesTheTexture)
{
    RefusingDevice device;
    g_device = &device;
    TextureCache cache;
    EXPECT_EQ(cache.getGeneratedTexture(32), nullptr);
    ASSERT_EQ(device.textures.size(), 1u);
    // The texture's single reference is dropped when its view is refused.
    EXPECT_EQ(device.textures[0]->refs, 0u);  // no reference kept without a view
    const D3D11_TEXTURE2D_DESC& d = device.textures[0]->desc;
    EXPECT_TRUE(d.Width == 2048 && d.Height == 2048 && d.MipLevels == 1 && d.ArraySize == 1 &&
                d.Format == DXGI_FORMAT_R8G8B8A8_UNORM && d.Usage == D3D11_USAGE_DEFAULT &&
                d.BindFlags == D3D11_BIND_SHADER_RESOURCE);
    // Texel (0, 0) maps to (-1024 * 0.0001220703125 - 0.1, -1024 * 0.0001220703125 + 1.02), that
    // is (-0.225, 0.895).
    EXPECT_EQ(device.first_word, TextureCache::mandelbrotIterations(-0.225, 0.895) * 0x01010101u);
    EXPECT_EQ(cache.m_pixels, nullptr);
    // Nothing was kept, so the second request generates and uploads again, creating a second
    // texture.
    EXPECT_EQ(cache.getGeneratedTexture(32), nullptr);  // the next request generates again
    EXPECT_EQ(device.textures.size(), 2u);
    g_device = nullptr;
}

TEST(SlotFailures, TheSevenArgumentMemberChangesNothing)
{
    // Fixes the member's signature at compile time: seven int parameters and a void result.
    static_assert(std::is_same_v<decltype(&TextureCache::generateNothing),
                                 void (TextureCache::*)(int, int, int, int, int, int, int)>);
    g_device = nullptr;
    crt::setRandState(7);
    TextureCache cache;
    // Arguments include negative, zero and extreme values; none of them changes the state, the
    // scratch image or any slot.
    cache.generateNothing(1, -2, 3, INT_MAX, INT_MIN, 0, 2048);
    EXPECT_EQ(crt::randState(), 7u);
    EXPECT_EQ(cache.m_pixels, nullptr);
    EXPECT_EQ(std::count(std::begin(cache.m_generated_views), std::end(cache.m_generated_views), nullptr),
              TextureCache::kSlots);
}

TEST(SlotFailures, NoDeviceThrowsBeforeDrawing)
{
    g_device = nullptr;
    crt::setRandState(1);
    TextureCache cache;
    // Without a device the cache throws before any draw, so the state stays at 1.
    EXPECT_THROW(cache.getGeneratedTexture(0), const char*);
    EXPECT_EQ(crt::randState(), 1u);
    EXPECT_EQ(cache.m_pixels, nullptr);
    // The file slot returns null without throwing, the same result as when the file is missing.
    EXPECT_EQ(cache.getGeneratedTexture(6), nullptr);  // the file slot fails quietly, as without the file
}
