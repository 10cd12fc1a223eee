// 150,000 triangles in 550 draws at 1280x720 on the headless device, each draw
// as the scenes make it (rasterizer state, a 240-byte constant upload, vertex
// and index buffer, samplers, texture, DrawIndexed), next to raw GL drawing the
// same geometry with one program and no per-draw updates.
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "platform/gfx/d3d11.h"
#include "platform/gfx/d3dx11.h"
#include "platform/gfx/headless.h"

namespace {

// Every render target here uses this size: the swap chain, the depth texture, the viewport and the
// raw GL color and depth textures. The patch size below also derives from it: 120 / 1280 of the
// 2-wide clip range is 60 pixels.
constexpr UINT kWidth = 1280, kHeight = 720;
constexpr int kDraws = 550;
// Each draw submits 273 × 3 = 819 indices to DrawIndexed or glDrawElements. The grid gives 260
// triangles, and the other 13 are repeats of its first triangles.
constexpr int kTrianglesPerDraw = 273;  // 550 x 273 = 150,150

// Twelve floats, 48 bytes. Position sits at byte 0, color at 12, normal at 28 and texture
// coordinates at 40. Both the D3D input layout and the GL attribute formats rely on these offsets.
struct Vertex
{
    float x, y, z, r, g, b, a, nx, ny, nz, u, v;
};

// The constant buffer packs into 240 bytes. The three matrices take bytes 0 to 191, and atime
// starts at byte 192. The eleven scalars that follow end at byte 236, which pads to 240, the size
// of block and of both buffers. Neither shader reads atime, so changing it per draw alters no
// pixel.
const char* kEffect = R"(
cbuffer ConstantBuffer : register(b0)
{
    matrix World; matrix View; matrix Projection;
    float atime; uint width; uint height; float input_a;
    float input_b; float input_c; float input_d; float input_e;
    int shaderMod; float explodeTime; int shaderFlag;
};
Texture2D tex0 : register(t0);
SamplerState samp0 : register(s0);
struct VS_INPUT { float4 Pos : POSITION; float4 Color : COLOR; float3 Normal : NORMAL; float2 Tex : TEXCOORD0; };
struct PS_INPUT { float4 Pos : SV_POSITION; float4 Color : COLOR; float3 Normal : NORMAL; float2 Tex : TEXCOORD0; };
PS_INPUT VS(VS_INPUT input)
{
    PS_INPUT o;
    o.Pos = mul(mul(mul(input.Pos, World), View), Projection);
    o.Color = input.Color;
    o.Normal = mul(normalize(input.Normal), (float3x3)World);
    o.Tex = input.Tex;
    return o;
}
float4 PS(PS_INPUT input) : SV_Target
{
    return tex0.Sample(samp0, input.Tex) * input.Color * (0.5 + 0.5 * input.Normal.z);
}
)";

// The same shading written directly in GLSL for the raw GL baseline.
const char* kRawVs = R"(#version 450
layout(std140, binding = 0) uniform B { mat4 World; mat4 View; mat4 Projection; };
layout(location = 0) in vec4 pos; layout(location = 1) in vec4 color; layout(location = 2) in vec3 normal;
layout(location = 3) in vec2 tex;
layout(location = 0) out vec4 vColor; layout(location = 1) out vec3 vNormal; layout(location = 2) out vec2 vTex;
void main() { gl_Position = Projection * View * World * pos; vColor = color; vNormal = mat3(World) * normalize(normal); vTex = tex; }
)";
// Texture unit 0 and sampler binding 0 match glBindTextureUnit(0) and glBindSampler(0) in
// rawFrame. The vertex shader's std140 block at binding 0 reads only the first 192 bytes of the
// uploaded block. All three matrices are identity, so both paths leave positions as given.
const char* kRawPs = R"(#version 450
layout(binding = 0) uniform sampler2D t;
layout(location = 0) in vec4 vColor; layout(location = 1) in vec3 vNormal; layout(location = 2) in vec2 vTex;
layout(location = 0) out vec4 o;
void main() { o = texture(t, vTex) * vColor * (0.5 + 0.5 * vNormal.z); }
)";

// Holds the D3D-shaped objects and a raw GL copy built from the same vertex, index and texel data.
// ok stays false when any early return leaves the constructor. It becomes true only at the end, if
// the GL program linked and the framebuffer is complete.
struct Scene
{
    IDXGISwapChain* swapChain = nullptr;
    ID3D11Device* device = nullptr;
    ID3D11DeviceContext* context = nullptr;
    ID3D11RenderTargetView* rtv = nullptr;
    ID3D11DepthStencilView* dsv = nullptr;
    ID3D11Buffer* constants = nullptr;
    ID3D11RasterizerState* solid = nullptr;
    ID3D11SamplerState* sampler = nullptr;
    ID3D11ShaderResourceView* texture = nullptr;
    // One buffer per draw, indexed by the draw number d.
    std::vector<ID3D11Buffer*> vertexBuffers, indexBuffers;
    // CPU copy of the constant buffer. Its first 48 floats become three identity matrices, and
    // byte 192 is rewritten before each draw.
    unsigned char block[240] = {};
    // Raw GL copies of the same geometry.
    GLuint rawProgram = 0, rawUbo = 0, rawTexture = 0, rawSampler = 0, rawFbo = 0;
    std::vector<GLuint> rawVaos;
    std::vector<GLuint> rawBuffers;
    bool ok = false;

    Scene()
    {
        // Called before D3D11CreateDeviceAndSwapChain, so the device it creates is the headless
        // one.
        gfxUseHeadless(true);
        DXGI_SWAP_CHAIN_DESC sd = {};
        sd.BufferDesc.Width = kWidth;
        sd.BufferDesc.Height = kHeight;
        sd.BufferDesc.Format = DXGI_FORMAT_R8G8B8A8_UNORM;
        sd.SampleDesc.Count = 1;
        sd.BufferCount = 1;
        if (FAILED(D3D11CreateDeviceAndSwapChain(nullptr, D3D_DRIVER_TYPE_HARDWARE, nullptr, 0, nullptr, 0,
                                                 D3D11_SDK_VERSION, &sd, &swapChain, &device, nullptr, &context)))
            return;
        ID3D11Texture2D* back = nullptr;
        swapChain->GetBuffer(0, __uuidof(ID3D11Texture2D), (void**)&back);
        device->CreateRenderTargetView(back, nullptr, &rtv);
        // Depth-stencil format D24S8, the same as GL_DEPTH24_STENCIL8 on the raw framebuffer.
        D3D11_TEXTURE2D_DESC dd = {kWidth, kHeight, 1, 1, DXGI_FORMAT_D24_UNORM_S8_UINT, {1, 0}, D3D11_USAGE_DEFAULT,
                                   D3D11_BIND_DEPTH_STENCIL, 0, 0};
        ID3D11Texture2D* depth = nullptr;
        device->CreateTexture2D(&dd, nullptr, &depth);
        device->CreateDepthStencilView(depth, nullptr, &dsv);
        context->OMSetRenderTargets(1, &rtv, dsv);
        D3D11_VIEWPORT vp = {0, 0, float(kWidth), float(kHeight), 0, 1};
        context->RSSetViewports(1, &vp);
        context->IASetPrimitiveTopology(D3D11_PRIMITIVE_TOPOLOGY_TRIANGLELIST);

        // The effect source is written to TMPDIR, or to /tmp when TMPDIR is unset. It overwrites
        // any earlier copy and is then compiled from that file.
        const std::string path = std::string(std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "/tmp") +
                                 "/platform_gfx_bench.fx";
        FILE* f = std::fopen(path.c_str(), "wb");
        if (!f)
            return;
        std::fputs(kEffect, f);
        std::fclose(f);
        // The macro list ends with a null pair.
        const D3D10_SHADER_MACRO macros[] = {{"SHADER_MOD", "1"}, {nullptr, nullptr}};
        ID3D10Blob *vsBlob = nullptr, *psBlob = nullptr;
        if (FAILED(D3DX11CompileFromFileA(path.c_str(), macros, nullptr, "VS", "vs_4_0", 0, 0, nullptr, &vsBlob,
                                          nullptr, nullptr)) ||
            FAILED(D3DX11CompileFromFileA(path.c_str(), macros, nullptr, "PS", "ps_4_0", 0, 0, nullptr, &psBlob,
                                          nullptr, nullptr)))
            return;
        ID3D11VertexShader* vs = nullptr;
        ID3D11PixelShader* ps = nullptr;
        device->CreateVertexShader(vsBlob->GetBufferPointer(), vsBlob->GetBufferSize(), nullptr, &vs);
        device->CreatePixelShader(psBlob->GetBufferPointer(), psBlob->GetBufferSize(), nullptr, &ps);
        // The offsets match Vertex. POSITION supplies three floats to a float4 input, so w takes
        // its default of 1.
        const D3D11_INPUT_ELEMENT_DESC layout[] = {
            {"POSITION", 0, DXGI_FORMAT_R32G32B32_FLOAT, 0, 0, D3D11_INPUT_PER_VERTEX_DATA, 0},
            {"COLOR", 0, DXGI_FORMAT_R32G32B32A32_FLOAT, 0, 12, D3D11_INPUT_PER_VERTEX_DATA, 0},
            {"NORMAL", 0, DXGI_FORMAT_R32G32B32_FLOAT, 0, 28, D3D11_INPUT_PER_VERTEX_DATA, 0},
            {"TEXCOORD", 0, DXGI_FORMAT_R32G32_FLOAT, 0, 40, D3D11_INPUT_PER_VERTEX_DATA, 0},
        };
        ID3D11InputLayout* il = nullptr;
        device->CreateInputLayout(layout, 4, vsBlob->GetBufferPointer(), vsBlob->GetBufferSize(), &il);
        context->IASetInputLayout(il);
        context->VSSetShader(vs, nullptr, 0);
        context->PSSetShader(ps, nullptr, 0);

        // Default usage, so each draw's new contents go in through UpdateSubresource rather than a
        // map.
        D3D11_BUFFER_DESC cbd = {240, D3D11_USAGE_DEFAULT, D3D11_BIND_CONSTANT_BUFFER, 0, 0, 0};
        device->CreateBuffer(&cbd, nullptr, &constants);
        context->VSSetConstantBuffers(0, 1, &constants);
        context->PSSetConstantBuffers(0, 1, &constants);
        // Setting i % 5 == 0 picks elements 0, 5, 10 and 15 of each 16-float matrix. That is its
        // diagonal, giving identity for World, View and Projection.
        float* m = reinterpret_cast<float*>(block);
        for (int k = 0; k < 3; ++k)
            for (int i = 0; i < 16; ++i)
                m[k * 16 + i] = (i % 5 == 0) ? 1.0f : 0.0f;

        // Solid fill, back faces culled, front faces counter-clockwise, depth clipping on. The
        // winding of the index list below depends on this.
        D3D11_RASTERIZER_DESC rd = {D3D11_FILL_SOLID, D3D11_CULL_BACK, TRUE, 0, 0, 0, TRUE, FALSE, FALSE, FALSE};
        device->CreateRasterizerState(&rd, &solid);
        D3D11_SAMPLER_DESC smp = {};
        smp.Filter = D3D11_FILTER_MIN_MAG_MIP_LINEAR;
        smp.AddressU = smp.AddressV = smp.AddressW = D3D11_TEXTURE_ADDRESS_WRAP;
        smp.ComparisonFunc = D3D11_COMPARISON_NEVER;
        smp.MaxLOD = D3D11_FLOAT32_MAX;
        device->CreateSamplerState(&smp, &sampler);

        // Two alternating colors in 16 × 16 squares. The term i / 16 flips every 16 texels along a
        // row, and i / 4096 flips every 16 rows of 256.
        std::vector<uint32_t> texels(256 * 256);
        for (size_t i = 0; i < texels.size(); ++i)
            texels[i] = ((i / 16 + i / 4096) & 1) ? 0xffffffffu : 0xff8080c0u;
        D3D11_TEXTURE2D_DESC td = {256, 256, 1, 1, DXGI_FORMAT_R8G8B8A8_UNORM, {1, 0}, D3D11_USAGE_DEFAULT,
                                   D3D11_BIND_SHADER_RESOURCE, 0, 0};
        // The row pitch is 256 texels × 4 bytes, which is 1024.
        D3D11_SUBRESOURCE_DATA init = {texels.data(), 1024, 0};
        ID3D11Texture2D* tex = nullptr;
        device->CreateTexture2D(&td, &init, &tex);
        device->CreateShaderResourceView(tex, nullptr, &texture);

        // Meshes: patches of 13 x 10.5 quads (273 triangles) of about 60 x 40 pixels at random places and depths.
        std::mt19937 rng(7);
        // The corner lies in [-0.95, 0.85]. Adding the patch size of 0.09375 wide and 0.111 high
        // keeps every patch inside the clip range. Depth 0.05 to 0.95 lies inside the viewport's 0
        // to 1.
        std::uniform_real_distribution<float> pos(-0.95f, 0.85f), depthDist(0.05f, 0.95f);
        const int cols = 14, rows = 11;  // vertex grid; 13 x 10 quads = 260 triangles, plus 13 more
        for (int d = 0; d < kDraws; ++d)
        {
            std::vector<Vertex> v;
            const float x0 = pos(rng), y0 = pos(rng), z = depthDist(rng);
            const float w = 120.0f / kWidth, h = 80.0f / kHeight;
            // The grid has 14 × 11 = 154 vertices. The texture coordinates are c / 4 and r / 4,
            // reaching 3.25 and 2.5, so the wrap addressing repeats the texture across a patch.
            for (int r = 0; r < rows; ++r)
                for (int c = 0; c < cols; ++c)
                    v.push_back({x0 + w * c / (cols - 1), y0 + h * r / (rows - 1), z, 1, 0.8f, 0.6f, 1, 0, 0, 1,
                                 float(c) / 4, float(r) / 4});
            std::vector<uint32_t> idx;
            for (int r = 0; r + 1 < rows; ++r)
                for (int c = 0; c + 1 < cols; ++c)
                {
                    // a is a quad's top-left vertex, b the one to its right, cc the one below a
                    // and dd2 the one below b. For r = 0 and c = 0 this gives the triangles (0, 1,
                    // 15) and (0, 15, 14).
                    const uint32_t a = uint32_t(r * cols + c), b = a + 1, cc = a + uint32_t(cols), dd2 = cc + 1;
                    idx.insert(idx.end(), {a, b, dd2, a, dd2, cc});  // counter-clockwise on screen
                }
            // The grid yields 780 indices. Copying triangles t = 0 through 12 adds 39 more to
            // reach 819, so those 13 triangles are drawn twice.
            for (int t = 0; int(idx.size()) < kTrianglesPerDraw * 3; ++t)
                idx.insert(idx.end(), {idx[size_t(t) * 3], idx[size_t(t) * 3 + 1], idx[size_t(t) * 3 + 2]});
            // For each draw the vertex buffer is 154 × 48 = 7392 bytes and the index buffer 819 ×
            // 4 = 3276 bytes.
            D3D11_BUFFER_DESC vbd = {UINT(v.size() * sizeof(Vertex)), D3D11_USAGE_DEFAULT, D3D11_BIND_VERTEX_BUFFER,
                                     0, 0, 0};
            D3D11_SUBRESOURCE_DATA vinit = {v.data(), 0, 0};
            ID3D11Buffer* vb = nullptr;
            device->CreateBuffer(&vbd, &vinit, &vb);
            D3D11_BUFFER_DESC ibd = {UINT(idx.size() * 4), D3D11_USAGE_DEFAULT, D3D11_BIND_INDEX_BUFFER, 0, 0, 0};
            D3D11_SUBRESOURCE_DATA iinit = {idx.data(), 0, 0};
            ID3D11Buffer* ib = nullptr;
            device->CreateBuffer(&ibd, &iinit, &ib);
            vertexBuffers.push_back(vb);
            indexBuffers.push_back(ib);

            // The GL buffers use immutable storage filled from the same vectors, so both paths
            // draw identical geometry.
            GLuint bufs[2], vao;
            glCreateBuffers(2, bufs);
            glNamedBufferStorage(bufs[0], GLsizeiptr(v.size() * sizeof(Vertex)), v.data(), 0);
            glNamedBufferStorage(bufs[1], GLsizeiptr(idx.size() * 4), idx.data(), 0);
            glCreateVertexArrays(1, &vao);
            // Component counts and byte offsets for position, color, normal and texture
            // coordinates, all read from binding 0 with the Vertex stride.
            const GLint comps[4] = {3, 4, 3, 2};
            const GLuint offs[4] = {0, 12, 28, 40};
            for (GLuint a = 0; a < 4; ++a)
            {
                glEnableVertexArrayAttrib(vao, a);
                glVertexArrayAttribFormat(vao, a, comps[a], GL_FLOAT, GL_FALSE, offs[a]);
                glVertexArrayAttribBinding(vao, a, 0);
            }
            glVertexArrayVertexBuffer(vao, 0, bufs[0], 0, sizeof(Vertex));
            glVertexArrayElementBuffer(vao, bufs[1]);
            rawVaos.push_back(vao);
            rawBuffers.insert(rawBuffers.end(), bufs, bufs + 2);
        }

        // Raw GL: program, uniform block, texture, sampler, our own framebuffer.
        auto shader = [](GLenum type, const char* src) {
            GLuint s = glCreateShader(type);
            glShaderSource(s, 1, &src, nullptr);
            glCompileShader(s);
            return s;
        };
        rawProgram = glCreateProgram();
        glAttachShader(rawProgram, shader(GL_VERTEX_SHADER, kRawVs));
        glAttachShader(rawProgram, shader(GL_FRAGMENT_SHADER, kRawPs));
        glLinkProgram(rawProgram);
        glCreateBuffers(1, &rawUbo);
        // Filled once from block while byte 192 is still zero. Raw GL makes no per-draw upload.
        glNamedBufferStorage(rawUbo, 240, block, 0);
        glCreateTextures(GL_TEXTURE_2D, 1, &rawTexture);
        glTextureStorage2D(rawTexture, 1, GL_RGBA8, 256, 256);
        glTextureSubImage2D(rawTexture, 0, 0, 0, 256, 256, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
        glCreateSamplers(1, &rawSampler);
        glSamplerParameteri(rawSampler, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
        glSamplerParameteri(rawSampler, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        // The depth attachment is also a texture.
        GLuint color, depthRb;
        glCreateTextures(GL_TEXTURE_2D, 1, &color);
        glTextureStorage2D(color, 1, GL_RGBA8, kWidth, kHeight);
        glCreateTextures(GL_TEXTURE_2D, 1, &depthRb);
        glTextureStorage2D(depthRb, 1, GL_DEPTH24_STENCIL8, kWidth, kHeight);
        glCreateFramebuffers(1, &rawFbo);
        glNamedFramebufferTexture(rawFbo, GL_COLOR_ATTACHMENT0, color, 0);
        glNamedFramebufferTexture(rawFbo, GL_DEPTH_STENCIL_ATTACHMENT, depthRb, 0);
        const float black[4] = {0, 0, 0, 1};  // as the swap chain's back buffer starts
        glClearNamedFramebufferfv(rawFbo, GL_COLOR, 0, black);
        GLint linked = 0;
        glGetProgramiv(rawProgram, GL_LINK_STATUS, &linked);
        ok = linked && glCheckNamedFramebufferStatus(rawFbo, GL_DRAW_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    }

    // Clears depth only. Color keeps whatever earlier frames drew, and rawFrame does the same on
    // its own framebuffer.
    void d3dFrame()
    {
        context->ClearDepthStencilView(dsv, D3D11_CLEAR_DEPTH, 1.0f, 0);
        const UINT stride = sizeof(Vertex), offset = 0;
        for (int d = 0; d < kDraws; ++d)
        {
            // Rasterizer state, constants, buffers, samplers and texture are set again on every
            // draw, as the scenes set them, even where nothing changed.
            context->RSSetState(solid);
            // The cast keeps the low byte of d, so draw 300 writes 44. The byte still differs from
            // the one before on every draw.
            block[192] = static_cast<unsigned char>(d);  // atime changes per draw
            context->UpdateSubresource(constants, 0, nullptr, block, 0, 0);
            context->IASetVertexBuffers(0, 1, &vertexBuffers[size_t(d)], &stride, &offset);
            context->IASetIndexBuffer(indexBuffers[size_t(d)], DXGI_FORMAT_R32_UINT, 0);
            context->VSSetSamplers(0, 1, &sampler);
            context->PSSetSamplers(0, 1, &sampler);
            context->PSSetShaderResources(0, 1, &texture);
            context->DrawIndexed(kTrianglesPerDraw * 3, 0, 0);
        }
        // gfxFinish after Present brings the device's queued work into the frame time, as glFinish
        // does in rawFrame.
        swapChain->Present(0, 0);
        gfxFinish(device);
    }

    // Reads every binding the raw draws change, draws, then rebinds the saved objects, so the
    // device's cached state still matches GL.
    void rawFrame()
    {
        // The device's state cache does not see these calls: put back what they change.
        GLint fbo = 0, program = 0, vao = 0, ubo = 0, texture0 = 0, sampler0 = 0;
        GLint64 uboStart = 0, uboSize = 0;
        glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &fbo);
        glGetIntegerv(GL_CURRENT_PROGRAM, &program);
        glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &vao);
        glGetIntegeri_v(GL_UNIFORM_BUFFER_BINDING, 0, &ubo);
        glGetInteger64i_v(GL_UNIFORM_BUFFER_START, 0, &uboStart);
        glGetInteger64i_v(GL_UNIFORM_BUFFER_SIZE, 0, &uboSize);
        glActiveTexture(GL_TEXTURE0);
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &texture0);
        glGetIntegerv(GL_SAMPLER_BINDING, &sampler0);

        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, rawFbo);
        const float one = 1.0f;
        glClearNamedFramebufferfv(rawFbo, GL_DEPTH, 0, &one);
        glUseProgram(rawProgram);
        glBindBufferBase(GL_UNIFORM_BUFFER, 0, rawUbo);
        glBindTextureUnit(0, rawTexture);
        glBindSampler(0, rawSampler);
        for (int d = 0; d < kDraws; ++d)
        {
            glBindVertexArray(rawVaos[size_t(d)]);
            glDrawElements(GL_TRIANGLES, kTrianglesPerDraw * 3, GL_UNSIGNED_INT, nullptr);
        }
        glFinish();

        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, GLuint(fbo));
        glUseProgram(GLuint(program));
        glBindVertexArray(GLuint(vao));
        // A saved binding with a size was a range and is restored as one. Otherwise the base
        // binding is restored, and a saved 0 unbinds.
        if (ubo && uboSize > 0)
            glBindBufferRange(GL_UNIFORM_BUFFER, 0, GLuint(ubo), GLintptr(uboStart), GLsizeiptr(uboSize));
        else
            glBindBufferBase(GL_UNIFORM_BUFFER, 0, GLuint(ubo));
        glBindTextureUnit(0, GLuint(texture0));
        glBindSampler(0, GLuint(sampler0));
    }
};

Scene& scene()
{
    // Built on the first call, outside any timed loop, and shared by all three benchmarks. A
    // failed build stays failed for the rest of the run.
    static Scene s;
    return s;
}

void BM_D3DShapedFrame(benchmark::State& state)
{
    Scene& s = scene();
    if (!s.ok)
    {
        state.SkipWithError("no device");
        return;
    }
    for (auto _ : state)
        s.d3dFrame();
    // Iterations over elapsed time. With UseRealTime the elapsed time is wall-clock time.
    state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["draws/frame"] = kDraws;
}
BENCHMARK(BM_D3DShapedFrame)->Unit(benchmark::kMillisecond)->MinTime(3.0)->UseRealTime();

void BM_RawGlFrame(benchmark::State& state)
{
    Scene& s = scene();
    if (!s.ok)
    {
        state.SkipWithError("no device");
        return;
    }
    for (auto _ : state)
        s.rawFrame();
    state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_RawGlFrame)->Unit(benchmark::kMillisecond)->MinTime(3.0)->UseRealTime();

// Both kinds of frame in turn, so that load from elsewhere on the machine falls
// on both alike; "ratio" is the time of the device's frames over raw GL's.
void BM_Ratio(benchmark::State& state)
{
    Scene& s = scene();
    if (!s.ok)
    {
        state.SkipWithError("no device");
        return;
    }
    // Both paths must draw the same picture, pixel for pixel.
    s.d3dFrame();
    // Each path draws one frame before its target is read: the swap chain's back buffer for D3D
    // and the framebuffer's color texture for raw GL. theirs takes mine's size, and same_picture
    // is 1 only when every byte matches.
    std::vector<uint8_t> mine, theirs;
    gfxReadBackBuffer(s.swapChain, mine, nullptr, nullptr);
    s.rawFrame();
    GLint color = 0;
    glGetNamedFramebufferAttachmentParameteriv(s.rawFbo, GL_COLOR_ATTACHMENT0, GL_FRAMEBUFFER_ATTACHMENT_OBJECT_NAME,
                                               &color);
    theirs.resize(mine.size());
    glGetTextureImage(GLuint(color), 0, GL_RGBA, GL_UNSIGNED_BYTE, GLsizei(theirs.size()), theirs.data());
    state.counters["same_picture"] = mine == theirs ? 1 : 0;

    using Clock = std::chrono::steady_clock;
    // The times add up over all iterations, with D3D always first in each pair. The ratio and the
    // per-frame milliseconds come from the totals.
    double d3d = 0, raw = 0;
    for (auto _ : state)
    {
        const auto t0 = Clock::now();
        s.d3dFrame();
        const auto t1 = Clock::now();
        s.rawFrame();
        const auto t2 = Clock::now();
        d3d += std::chrono::duration<double>(t1 - t0).count();
        raw += std::chrono::duration<double>(t2 - t1).count();
    }
    state.counters["ratio"] = d3d / raw;
    state.counters["d3d_ms"] = 1000 * d3d / double(state.iterations());
    state.counters["raw_ms"] = 1000 * raw / double(state.iterations());
}
BENCHMARK(BM_Ratio)->Unit(benchmark::kMillisecond)->MinTime(6.0)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
