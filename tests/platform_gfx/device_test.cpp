// Objects of the Direct3D-shaped device on the headless GL device: creation and its refusals,
// shader compilation, driver types, bindings that persist, reference counts.
#include <epoxy/gl.h>

#include <filesystem>
#include <set>
#include <type_traits>
#include <utility>

#include "platform/gfx/context.h"
#include "tests/platform_gfx/gfx_fixture.h"

using namespace gfxtest;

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

// The program cache is keyed by the shader pair itself, not by a hash of it:
// two pairs never share an entry.
static_assert(std::is_same_v<gfx::ProgramCache::key_type, std::pair<uint64_t, uint64_t>>);

// Each shader pair has a program of its own, and a shader that goes deletes the
// programs of its pairs and no other.
TEST_F(Gfx, ProgramPerPairDeletedWithItsShaders)
{
    useMode("1");  // the layout
    cb.input_b = 0.125f, cb.input_c = 0.375f, cb.input_d = 0.625f, cb.input_e = 0.875f;
    ID3D11VertexShader* vertex[2] = {};
    ID3D11PixelShader* pixel[2] = {};
    ID3D10Blob* vsBlob = compile("1", false);
    for (ID3D11VertexShader*& v : vertex)
        ASSERT_EQ(S_OK, device->CreateVertexShader(vsBlob->GetBufferPointer(), vsBlob->GetBufferSize(), nullptr, &v));
    vsBlob->Release();
    const char* modes[2] = {"1", "6"};  // the vertex colour; (input_b, input_c, input_d, input_e)
    for (int p = 0; p < 2; ++p)
    {
        ID3D10Blob* psBlob = compile(modes[p], true);
        ASSERT_EQ(S_OK, device->CreatePixelShader(psBlob->GetBufferPointer(), psBlob->GetBufferSize(), nullptr,
                                                  &pixel[p]));
        psBlob->Release();
    }
    // Draws with pair (v, p), checks the picture and gives the GL program it drew with.
    auto drawWith = [&](int v, int p) {
        context->VSSetShader(vertex[v], nullptr, 0);
        context->PSSetShader(pixel[p], nullptr, 0);
        clear(0, 0, 0, 0);
        draw(rect(0, 0, float(width), float(height), 0.5f, kRed));
        const bool right = p == 0 ? nearRgba(at(pixels(), width, 30, 20), 255, 0, 0, 255, 0)
                                  : nearRgba(at(pixels(), width, 30, 20), 32, 96, 159, 223, 1);
        EXPECT_TRUE(right) << "pair " << v << "," << p;
        GLint program = 0;
        glGetIntegerv(GL_CURRENT_PROGRAM, &program);
        return GLuint(program);
    };

    const uint64_t linked = gfxStats().programsLinked;
    GLuint program[2][2];
    for (int v = 0; v < 2; ++v)
        for (int p = 0; p < 2; ++p)
            program[v][p] = drawWith(v, p);
    EXPECT_EQ(linked + 4, gfxStats().programsLinked);
    const std::set<GLuint> names = {program[0][0], program[0][1], program[1][0], program[1][1]};
    EXPECT_EQ(4u, names.size());
    for (int v = 0; v < 2; ++v)
        for (int p = 0; p < 2; ++p)
            EXPECT_EQ(program[v][p], drawWith(v, p)) << "pair " << v << "," << p;  // found again
    EXPECT_EQ(linked + 4, gfxStats().programsLinked);

    // Pixel shader 0 goes: its two programs with it; the pairs of pixel shader 1 keep theirs.
    pixel[0]->Release();
    for (int v = 0; v < 2; ++v)
        EXPECT_EQ(program[v][1], drawWith(v, 1));
    EXPECT_EQ(linked + 4, gfxStats().programsLinked);
    EXPECT_FALSE(glIsProgram(program[0][0]));
    EXPECT_FALSE(glIsProgram(program[1][0]));
    // Vertex shader 0 goes: of the programs left, only its own.
    vertex[0]->Release();
    EXPECT_EQ(program[1][1], drawWith(1, 1));
    EXPECT_EQ(linked + 4, gfxStats().programsLinked);
    EXPECT_FALSE(glIsProgram(program[0][1]));
    EXPECT_TRUE(glIsProgram(program[1][1]));
    vertex[1]->Release();
    pixel[1]->Release();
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
