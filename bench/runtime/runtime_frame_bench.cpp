// Frame time of a scene of 550 models and about 154,000 triangles at 1280 x 720 on the headless
// device: renderFrame (skybox, 550 draws with their constant uploads and texture lookups, present)
// next to a raw OpenGL loop that draws the same vertex data with an equivalent program. Both wait
// for the GPU at the end of every frame (glFinish). BM_Ratio alternates the two frame by frame in
// one process, from an overview (most spheres in sight) and from close up (many spheres outside the
// view, which the raw loop does not draw at all), and reports the ratio of the median frames.
//
//   SDL_VIDEODRIVER=offscreen build/bench/runtime/runtime_frame_bench
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>
#include <stb_image_write.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/runtime/scene_bench_support.h"
#include "model/animated_float.h"
#include "model/model.h"
#include "platform/gfx/headless.h"
#include "platform/win/win32.h"
#include "runtime/frame.h"
#include "runtime/renderer.h"
#include "runtime/scene.h"
#include "runtime/view_culling.h"

#include <algorithm>
#include <chrono>

namespace fs = std::filesystem;

namespace {

constexpr int kModels = 550;
constexpr int kSlices = 14, kStacks = 11;  // 280 triangles per sphere
const char* const kTextures[4] = {"data/t0.png", "data/t1.png", "data/t2.png", "data/t3.png"};

void writePng(const char* path, uint8_t r, uint8_t g, uint8_t b)
{
    std::vector<uint8_t> rgb(64 * 64 * 3);
    for (size_t i = 0; i < rgb.size(); i += 3)
    {
        const bool check = ((i / 3) % 64 / 8 + (i / 3) / 64 / 8) % 2;
        rgb[i] = check ? r : r / 2;
        rgb[i + 1] = check ? g : g / 2;
        rgb[i + 2] = check ? b : b / 2;
    }
    stbi_write_png(path, 64, 64, 3, rgb.data(), 64 * 3);
}

// A UV sphere of radius r, counter-clockwise seen from outside.
Model* newSphere(float r)
{
    std::vector<float> pos;
    for (int st = 0; st <= kStacks; st++)
    {
        const float phi = float(M_PI) * st / kStacks;
        for (int sl = 0; sl < kSlices; sl++)
        {
            const float theta = 2.0f * float(M_PI) * sl / kSlices;
            pos.push_back(r * std::sin(phi) * std::cos(theta));
            pos.push_back(r * std::sin(phi) * std::sin(theta));
            pos.push_back(r * std::cos(phi));
        }
    }
    std::vector<int> faces;
    for (int st = 0; st < kStacks; st++)
        for (int sl = 0; sl < kSlices; sl++)
        {
            const int a = st * kSlices + sl, b = st * kSlices + (sl + 1) % kSlices;
            const int c = a + kSlices, d = b + kSlices;
            if (st != 0)
                faces.insert(faces.end(), {a, c, b});
            if (st != kStacks - 1)
                faces.insert(faces.end(), {b, c, d});
        }
    Model* m = new Model();
    m->setVertices(pos.data(), unsigned(pos.size() / 3));
    m->setFaces(faces.data(), unsigned(faces.size() / 3));
    return m;
}


Scene* g_scene = nullptr;
size_t g_triangles = 0;

void setUp()
{
    if (g_scene)
        return;
    char templ[] = "/tmp/runtime_bench_XXXXXX";
    fs::current_path(mkdtemp(templ));
    fs::copy_file(DEMO_SHADER_FX, "shader.fx");
    fs::create_directories("data/skybox");
    for (const char* face : {"back", "down", "front", "left", "right", "up"})
        writePng((std::string("data/skybox/") + face + ".png").c_str(), 60, 90, 160);
    writePng("data/white.png", 255, 255, 255);
    fs::copy_file("data/white.png", "data/white.dds");  // told by content: a PNG under the DDS name
    writePng(kTextures[0], 220, 60, 60);
    writePng(kTextures[1], 60, 220, 60);
    writePng(kTextures[2], 60, 60, 220);
    writePng(kTextures[3], 220, 220, 60);

    scene_bench::startRenderer();

    // 550 spheres in a 25 x 22 grid seen from above at an angle, most of the screen covered.
    Scene* scene = new Scene();
    scene->m_models = new Model*[kModels + 1];
    Model* camera = new Model();
    setConstantTracks(camera, 0, -26, 30, 0.85f, 0, 0);
    scene->m_models[scene->m_models_num++] = camera;
    scene->m_camera = camera;
    for (int i = 0; i < kModels; i++)
    {
        Model* m = newSphere(0.8f);
        m->setColor(0.5f + 0.5f * (i % 3 == 0), 0.5f + 0.5f * (i % 3 == 1), 0.5f + 0.5f * (i % 3 == 2));
        m->m_texture = (i % 5 == 4) ? nullptr : kTextures[i % 4];
        m->m_smooth = (i % 2 == 0);
        setConstantTracks(m, (i % 25 - 12) * 2.0f, (i / 25 - 11) * 2.0f, 0, 0.1f * i, 0, 0.05f * i);
        scene->m_models[scene->m_models_num++] = m;
        g_triangles += m->m_faces_num;
    }
    scene->load();
    scene->loadShaders();
    g_scene = scene;

    if (const char* dump = std::getenv("RUNTIME_BENCH_DUMP"))  // look at the frame being timed
    {
        renderFrame(scene);
        std::vector<uint8_t> rgba;
        UINT w = 0, h = 0;
        gfxReadBackBuffer(g_swapChain, rgba, &w, &h);
        stbi_write_png(dump, w, h, 4, rgba.data(), w * 4);
    }
}

// ---------------------------------------------------------------- raw GL
const char* const kVertexSource = R"(#version 450
layout(location = 0) in vec3 inPos;
layout(location = 1) in vec4 inColor;
layout(location = 2) in vec3 inNormal;
layout(location = 3) in vec2 inTex;
layout(std140, binding = 0) uniform Block { mat4 World; mat4 View; mat4 Projection; vec4 rest[3]; };
out vec4 color; out vec3 normal; out vec2 tex;
void main() {
  vec4 p = vec4(inPos, 1.0) * World; p = p * View; gl_Position = p * Projection;
  float l2 = dot(inNormal, inNormal);
  vec3 n = l2 > 1e-20 ? inNormal * inversesqrt(l2) : vec3(0.0);
  normal = n * mat3(World); color = inColor; tex = inTex;
})";
const char* const kFragmentSource = R"(#version 450
in vec4 color; in vec3 normal; in vec2 tex;
layout(binding = 0) uniform sampler2D diffuse;
out vec4 outColor;
void main() {
  float light = dot(normal, normal) > 1e-12 ? 0.5 + 0.5 * normal.z : 1.0;
  vec4 c = color * texture(diffuse, tex); c.rgb *= light; outColor = c;
})";

struct RawModel
{
    Model* model = nullptr;
    bool visible = true;  // drawn by rawFrame
    GLuint vao, vbo, ibo, texture;
    GLsizei indices;
    ConstantBuffer block;
};

struct RawGl
{
    GLuint program = 0, ubo = 0, fbo = 0, color = 0, depth = 0, sampler = 0, pointSampler = 0;
    RawModel sky;  // the background cube, drawn from inside like the skybox
    std::vector<RawModel> models;
    // Every draw's block, written each frame straight into a persistently mapped buffer and bound by
    // range: a fresh block for each draw with no copy through the driver (the frame ends with a
    // finish, so no draw still reads the buffer when it is rewritten).
    size_t stride = 256;
    uint8_t* blocks = nullptr;
    size_t blocksSize = 0;
};

GLuint compile(GLenum type, const char* source)
{
    GLuint s = glCreateShader(type);
    glShaderSource(s, 1, &source, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok)
        std::abort();
    return s;
}

RawGl* rawSetUp()
{
    static RawGl* raw = nullptr;
    if (raw)
        return raw;
    raw = new RawGl();
    raw->program = glCreateProgram();
    glAttachShader(raw->program, compile(GL_VERTEX_SHADER, kVertexSource));
    glAttachShader(raw->program, compile(GL_FRAGMENT_SHADER, kFragmentSource));
    glLinkProgram(raw->program);
    GLint align = 256;
    glGetIntegerv(GL_UNIFORM_BUFFER_OFFSET_ALIGNMENT, &align);
    raw->stride = (sizeof(ConstantBuffer) + align - 1) / align * align;
    glCreateTextures(GL_TEXTURE_2D, 1, &raw->color);
    glTextureStorage2D(raw->color, 1, GL_RGBA8, 1280, 720);
    glCreateRenderbuffers(1, &raw->depth);
    glNamedRenderbufferStorage(raw->depth, GL_DEPTH24_STENCIL8, 1280, 720);
    glCreateFramebuffers(1, &raw->fbo);
    glNamedFramebufferTexture(raw->fbo, GL_COLOR_ATTACHMENT0, raw->color, 0);
    glNamedFramebufferRenderbuffer(raw->fbo, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, raw->depth);
    glCreateSamplers(1, &raw->sampler);
    glSamplerParameteri(raw->sampler, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glSamplerParameteri(raw->sampler, GL_TEXTURE_MAG_FILTER, GL_LINEAR);

    // One texture per picture, as the cache has it.
    GLuint textures[5];
    glCreateTextures(GL_TEXTURE_2D, 5, textures);
    for (int t = 0; t < 5; t++)
    {
        std::vector<uint8_t> rgba(64 * 64 * 4, uint8_t(60 + 40 * t));
        for (size_t a = 3; a < rgba.size(); a += 4)
            rgba[a] = 255;
        glTextureStorage2D(textures[t], 7, GL_RGBA8, 64, 64);
        glTextureSubImage2D(textures[t], 0, 0, 0, 64, 64, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
        glGenerateTextureMipmap(textures[t]);
    }

    glCreateSamplers(1, &raw->pointSampler);
    glSamplerParameteri(raw->pointSampler, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glSamplerParameteri(raw->pointSampler, GL_TEXTURE_MAG_FILTER, GL_NEAREST);

    ConstantBuffer frame = {};
    // Same camera as the scene.
    XMMATRIX view = XMMatrixMultiply(XMMatrixTranslation(0, 26, -30), XMMatrixRotationX(-0.85f));
    frame.View = XMMatrixTranspose(view);
    frame.Projection = XMMatrixTranspose(g_projection);
    frame.shaderMod = 1;
    auto upload = [](RawModel& r, const SimpleVertex* vertices, unsigned vertexCount, const int* faces,
                     unsigned faceCount) {
        glCreateBuffers(1, &r.vbo);
        glNamedBufferStorage(r.vbo, vertexCount * sizeof(SimpleVertex), vertices, 0);
        glCreateBuffers(1, &r.ibo);
        glNamedBufferStorage(r.ibo, faceCount * 12, faces, 0);
        glCreateVertexArrays(1, &r.vao);
        glVertexArrayVertexBuffer(r.vao, 0, r.vbo, 0, sizeof(SimpleVertex));
        glVertexArrayElementBuffer(r.vao, r.ibo);
        const GLint sizes[4] = {3, 4, 3, 2};
        const GLuint offsets[4] = {0, 12, 28, 40};
        for (GLuint a = 0; a < 4; a++)
        {
            glEnableVertexArrayAttrib(r.vao, a);
            glVertexArrayAttribFormat(r.vao, a, sizes[a], GL_FLOAT, GL_FALSE, offsets[a]);
            glVertexArrayAttribBinding(r.vao, a, 0);
        }
        r.indices = GLsizei(faceCount * 3);
    };

    // The background: a white cube of half-size 1 around the eye, zero normals, rotation-only view.
    {
        SimpleVertex corners[8];
        for (int c = 0; c < 8; c++)
        {
            corners[c].Pos = XMFLOAT3{c & 1 ? 1.0f : -1.0f, c & 2 ? 1.0f : -1.0f, c & 4 ? 1.0f : -1.0f};
            corners[c].Color = XMFLOAT4{1, 1, 1, 1};
            corners[c].Tex = XMFLOAT2{float(c & 1), float((c >> 1) & 1)};
        }
        const int faces[36] = {0, 1, 3, 0, 3, 2, 4, 6, 7, 4, 7, 5, 0, 4, 5, 0, 5, 1,
                               2, 3, 7, 2, 7, 6, 0, 2, 6, 0, 6, 4, 1, 5, 7, 1, 7, 3};
        upload(raw->sky, corners, 8, faces, 12);
        raw->sky.texture = textures[0];
        raw->sky.block = frame;
        raw->sky.block.World = XMMatrixIdentity();
        raw->sky.block.View = XMMatrixTranspose(XMMatrixRotationX(-0.85f));
    }

    for (UINT i = 0; i < g_scene->m_models_num; i++)
    {
        Model* m = g_scene->m_models[i];
        if (m->getVertexCount() == 0)
            continue;
        RawModel r;
        r.model = m;
        upload(r, m->m_vertices.getData(), m->getVertexCount(), m->m_faces, m->m_faces_num);
        r.texture = textures[i % 5];
        r.block = frame;
        r.block.World = XMMatrixTranspose(m->getWorldMatrix());
        raw->models.push_back(r);
    }
    raw->blocksSize = raw->stride * (raw->models.size() + 1);
    glCreateBuffers(1, &raw->ubo);
    const GLbitfield flags = GL_MAP_WRITE_BIT | GL_MAP_PERSISTENT_BIT | GL_MAP_COHERENT_BIT;
    glNamedBufferStorage(raw->ubo, raw->blocksSize, nullptr, flags);
    raw->blocks = static_cast<uint8_t*>(glMapNamedBufferRange(raw->ubo, 0, raw->blocksSize, flags));
    return raw;
}

void rawFrame(RawGl* raw)
{
    glBindFramebuffer(GL_FRAMEBUFFER, raw->fbo);
    glViewport(0, 0, 1280, 720);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glDepthMask(GL_TRUE);
    // The same blending as the frame's blend state, for the background and the models alike.
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ZERO);
    glBlendEquationSeparate(GL_FUNC_ADD, GL_MAX);
    glUseProgram(raw->program);
    std::memcpy(raw->blocks, &raw->sky.block, sizeof(ConstantBuffer));
    for (size_t i = 0; i < raw->models.size(); i++)
        std::memcpy(raw->blocks + (i + 1) * raw->stride, &raw->models[i].block, sizeof(ConstantBuffer));

    // Background first, depth-tested against the previous frame, then the frame's one depth clear.
    glDisable(GL_CULL_FACE);
    glBindSampler(0, raw->pointSampler);
    glBindBufferRange(GL_UNIFORM_BUFFER, 0, raw->ubo, 0, sizeof(ConstantBuffer));
    glBindVertexArray(raw->sky.vao);
    glBindTextureUnit(0, raw->sky.texture);
    glDrawElements(GL_TRIANGLES, raw->sky.indices, GL_UNSIGNED_INT, nullptr);
    glClearBufferfi(GL_DEPTH_STENCIL, 0, 1.0f, 0);

    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glFrontFace(GL_CCW);  // with the device's upper-left clip origin: counter-clockwise on screen
    glBindSampler(0, raw->sampler);
    for (size_t i = 0; i < raw->models.size(); i++)
    {
        const RawModel& r = raw->models[i];
        if (!r.visible)
            continue;
        glBindBufferRange(GL_UNIFORM_BUFFER, 0, raw->ubo, (i + 1) * raw->stride, sizeof(ConstantBuffer));
        glBindVertexArray(r.vao);
        glBindTextureUnit(0, r.texture);
        glDrawElements(GL_TRIANGLES, r.indices, GL_UNSIGNED_INT, nullptr);
    }
    glFinish();
}

void BM_RuntimeFrame(benchmark::State& state)
{
    setUp();
    for (auto _ : state)
    {
        renderFrame(g_scene);
        gfxFinish(g_device);
    }
    state.counters["models"] = kModels;
    state.counters["triangles"] = double(g_triangles);
}
BENCHMARK(BM_RuntimeFrame)->Unit(benchmark::kMillisecond)->MinTime(3.0);

void BM_RawGlFrame(benchmark::State& state)
{
    setUp();
    RawGl* raw = rawSetUp();
    if (const char* dump = std::getenv("RUNTIME_BENCH_RAW_DUMP"))
    {
        rawFrame(raw);
        std::vector<uint8_t> rgba(1280 * 720 * 4);
        glGetTextureImage(raw->color, 0, GL_RGBA, GL_UNSIGNED_BYTE, GLsizei(rgba.size()), rgba.data());
        stbi_write_png(dump, 1280, 720, 4, rgba.data(), 1280 * 4);
    }
    for (auto _ : state)
        rawFrame(raw);
    state.counters["models"] = double(raw->models.size());
    state.counters["triangles"] = double(g_triangles);
}
BENCHMARK(BM_RawGlFrame)->Unit(benchmark::kMillisecond)->MinTime(3.0);

// Puts the camera of both loops at (0, y, z) turned by rx about x; the raw loop keeps only the models
// that can be seen from there.
void placeCamera(RawGl* raw, float y, float z, float rx)
{
    setConstantTracks(g_scene->m_camera, 0, y, z, rx, 0, 0);
    XMMATRIX view = XMMatrixMultiply(XMMatrixTranslation(0, -y, -z), XMMatrixRotationX(-rx));
    for (RawModel& r : raw->models)
    {
        r.block.View = XMMatrixTranspose(view);
        r.visible = !modelOutsideView(*r.model, r.model->getWorldMatrix(), view, g_projection, 0.0f);
    }
    raw->sky.block.View = XMMatrixTranspose(XMMatrixRotationX(-rx));
}

using scene_bench::median;

// Arg 0: the overview; arg 1: close up, about half the spheres outside the view.
void BM_Ratio(benchmark::State& state)
{
    setUp();
    static RawGl* raw = rawSetUp();
    if (state.range(0) == 0)
        placeCamera(raw, -26, 30, 0.85f);
    else
        placeCamera(raw, -8, 6, 1.2f);
    size_t visible = 0;
    for (const RawModel& r : raw->models)
        visible += r.visible;
    std::vector<double> runtime_ms, raw_ms;
    for (auto _ : state)
    {
        const auto t0 = std::chrono::steady_clock::now();
        renderFrame(g_scene);
        gfxFinish(g_device);
        const auto t1 = std::chrono::steady_clock::now();
        rawFrame(raw);
        const auto t2 = std::chrono::steady_clock::now();
        runtime_ms.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
        raw_ms.push_back(std::chrono::duration<double, std::milli>(t2 - t1).count());
    }
    state.counters["runtime_ms"] = median(runtime_ms);
    state.counters["raw_ms"] = median(raw_ms);
    state.counters["ratio"] = median(runtime_ms) / median(raw_ms);
    state.counters["visible"] = double(visible);
    state.counters["culled"] = double(g_modelsCulled);
}
BENCHMARK(BM_Ratio)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->MinTime(4.0)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
