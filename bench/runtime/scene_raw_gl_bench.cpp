// Frames of the real scenes through the runtime next to raw OpenGL drawing the same frame, alternated
// frame by frame in one process at 1280 x 720 on the headless device. The whole timeline is built
// from the content pack (run from the run directory); each scene is held at a few times of its own.
//
// The raw loop is the runtime's own frame taken down to its GL calls: one frame (frustum culling on,
// so only the models in view) is drawn with the GL entry points that set state, bind and draw
// replaced by recorders; the recorded calls then run back to back with nothing between them, on the
// same programs, vertex arrays, buffers, textures and samplers. The constant blocks the frame bound are
// copied into a buffer of the loop's own, which it uploads once per frame. Both wait for the GPU at
// the end of every frame (glFinish). The first replay is read back and compared with the runtime's
// frame byte for byte ("identical" is 1 when they match).
//
//   cd build/run && SDL_VIDEODRIVER=offscreen ../bench/runtime/scene_raw_gl_bench
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <vector>

#include "bench/runtime/scene_bench_support.h"
#include "platform/gfx/headless.h"
#include "platform/win/win32.h"
#include "runtime/frame.h"
#include "runtime/renderer.h"
#include "runtime/scene.h"
#include "runtime/scene_timeline.h"

namespace {

using scene_bench::median;
using scene_bench::timeline;

// ---- Recording -------------------------------------------------------------------------------------

std::vector<std::function<void()>> g_trace;

struct ConstantBind
{
    size_t trace_index;
    GLuint index;
    size_t offset;  // in the loop's own buffer
    size_t size;
};
std::vector<ConstantBind> g_constantBinds;
std::vector<uint8_t> g_constants;  // every bound constant range, one after the other (256-aligned)

// One recorder per entry point: P is the address of libepoxy's pointer for it. Arguments are taken
// by value; the entry points with array arguments have recorders of their own below.
template <auto P>
struct Recorder;
template <typename R, typename... A, R (**P)(A...)>
struct Recorder<P>
{
    static inline R (*original)(A...) = nullptr;
    static R call(A... a)
    {
        g_trace.push_back([=] { original(a...); });
        return original(a...);
    }
    static void install()
    {
        original = *P;
        *P = &call;
    }
    static bool remove()
    {
        const bool intact = *P == &call;
        *P = original;
        return intact;
    }
};

void (*g_clearFv)(GLuint, GLenum, GLint, const GLfloat*) = nullptr;
void recordClearFv(GLuint fb, GLenum buffer, GLint draw, const GLfloat* v)
{
    std::array<GLfloat, 4> c = {v[0], v[1], v[2], v[3]};
    g_trace.push_back([=] { g_clearFv(fb, buffer, draw, c.data()); });
    g_clearFv(fb, buffer, draw, v);
}
void (*g_clearIv)(GLuint, GLenum, GLint, const GLint*) = nullptr;
void recordClearIv(GLuint fb, GLenum buffer, GLint draw, const GLint* v)
{
    std::array<GLint, 4> c = {v[0], 0, 0, 0};
    if (buffer == GL_COLOR)
        c = {v[0], v[1], v[2], v[3]};
    g_trace.push_back([=] { g_clearIv(fb, buffer, draw, c.data()); });
    g_clearIv(fb, buffer, draw, v);
}
GLuint g_rawConstants = 0;
void (*g_bindRange)(GLenum, GLuint, GLuint, GLintptr, GLsizeiptr) = nullptr;
void recordBindRange(GLenum target, GLuint index, GLuint buffer, GLintptr offset, GLsizeiptr size)
{
    g_bindRange(target, index, buffer, offset, size);
    if (target != GL_UNIFORM_BUFFER)
    {
        g_trace.push_back([=] { g_bindRange(target, index, buffer, offset, size); });
        return;
    }
    const size_t at = g_constants.size();
    g_constants.resize(at + (size_t(size) + 255) / 256 * 256);
    glGetNamedBufferSubData(buffer, offset, size, g_constants.data() + at);
    g_constantBinds.push_back({g_trace.size(), index, at, size_t(size)});
    g_trace.push_back([=] { g_bindRange(GL_UNIFORM_BUFFER, index, g_rawConstants, GLintptr(at), size); });
}

// (name has been expanded to libepoxy's epoxy_glX by the time it gets here.)
#define RECORDER(name) Recorder<&name>
#define EACH_RECORDER(X)                                                                                        \
    X(glBindFramebuffer) X(glViewportIndexedf) X(glDepthRangeIndexed) X(glEnable) X(glDisable) X(glEnablei)     \
    X(glDisablei) X(glBlendFuncSeparatei) X(glBlendEquationSeparatei) X(glBlendColor) X(glColorMaski)           \
    X(glCullFace) X(glFrontFace) X(glPolygonMode) X(glDepthMask) X(glDepthFunc) X(glUseProgram)                 \
    X(glBindVertexArray) X(glVertexArrayVertexBuffer) X(glVertexArrayElementBuffer) X(glBindTextureUnit)        \
    X(glBindSampler) X(glBindBufferBase) X(glDrawElementsBaseVertex) X(glDrawArrays) X(glProgramUniform1i)      \
    X(glClearNamedFramebufferfi)

void installRecorders()
{
#define INSTALL(name) RECORDER(name)::install();
    EACH_RECORDER(INSTALL)
#undef INSTALL
    g_clearFv = epoxy_glClearNamedFramebufferfv;
    epoxy_glClearNamedFramebufferfv = recordClearFv;
    g_clearIv = epoxy_glClearNamedFramebufferiv;
    epoxy_glClearNamedFramebufferiv = recordClearIv;
    g_bindRange = epoxy_glBindBufferRange;
    epoxy_glBindBufferRange = recordBindRange;
}

// False when an entry point was resolved anew while recording (its calls then went unrecorded).
bool removeRecorders()
{
    bool intact = true;
#define REMOVE(name) intact = RECORDER(name)::remove() && intact;
    EACH_RECORDER(REMOVE)
#undef REMOVE
    intact = intact && epoxy_glClearNamedFramebufferfv == recordClearFv &&
             epoxy_glClearNamedFramebufferiv == recordClearIv && epoxy_glBindBufferRange == recordBindRange;
    epoxy_glClearNamedFramebufferfv = g_clearFv;
    epoxy_glClearNamedFramebufferiv = g_clearIv;
    epoxy_glBindBufferRange = g_bindRange;
    return intact;
}

// One frame of the scene as it stands, recorded.
struct RawFrame
{
    std::vector<std::function<void()>> calls;
    std::vector<uint8_t> constants;
};

RawFrame record(Scene* scene)
{
    // Two frames first, so that every entry point the frame uses has been resolved by libepoxy.
    renderFrame(scene);
    renderFrame(scene);
    gfxFinish(g_device);
    g_trace.clear();
    g_constants.clear();
    g_constantBinds.clear();
    installRecorders();
    renderFrame(scene);
    if (!removeRecorders())
    {
        std::fprintf(stderr, "scene_raw_gl_bench: an entry point changed while recording\n");
        std::abort();
    }
    gfxFinish(g_device);
    RawFrame f;
    f.calls.swap(g_trace);
    f.constants.swap(g_constants);
    return f;
}

void replay(const RawFrame& f)
{
    glNamedBufferSubData(g_rawConstants, 0, GLsizeiptr(f.constants.size()), f.constants.data());
    for (const auto& call : f.calls)
        call();
    glFinish();
}

std::vector<uint8_t> backBuffer()
{
    std::vector<uint8_t> rgba;
    UINT w = 0, h = 0;
    gfxReadBackBuffer(g_swapChain, rgba, &w, &h);
    return rgba;
}

double msSince(std::chrono::steady_clock::time_point t0)
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

// Args: the timeline index of the scene (1 = Scene1, 2 = Scene2, 3 = Scene3) and the time in it, in
// tenths of the scene's length. Each iteration draws the frame through the runtime, then raw.
void BM_RawGlRatio(benchmark::State& state)
{
    Scene* scene = timeline()->m_scenes[state.range(0)];
    const float lengths[4] = {0, 60, 100, 68};
    scene->update(lengths[state.range(0)] * float(state.range(1)) / 10.0f - scene->m_time);
    g_frustumCulling = true;
    if (!g_rawConstants)
    {
        glCreateBuffers(1, &g_rawConstants);
        glNamedBufferStorage(g_rawConstants, 8 << 20, nullptr, GL_DYNAMIC_STORAGE_BIT);
    }
    const RawFrame raw = record(scene);
    if (raw.constants.size() > (8u << 20))
        std::abort();
    renderFrame(scene);
    gfxFinish(g_device);
    const std::vector<uint8_t> runtime_picture = backBuffer();
    replay(raw);
    const bool identical = backBuffer() == runtime_picture;

    std::vector<double> runtime_ms, raw_ms;
    for (auto _ : state)
    {
        auto t0 = std::chrono::steady_clock::now();
        renderFrame(scene);
        gfxFinish(g_device);
        runtime_ms.push_back(msSince(t0));
        t0 = std::chrono::steady_clock::now();
        replay(raw);
        raw_ms.push_back(msSince(t0));
    }
    state.counters["runtime_ms"] = median(runtime_ms);
    state.counters["raw_ms"] = median(raw_ms);
    state.counters["ratio"] = median(runtime_ms) / median(raw_ms);
    state.counters["not_culled"] = double(scene->m_models_num - g_modelsCulled);
    state.counters["models"] = double(scene->m_models_num);
    state.counters["identical"] = identical ? 1 : 0;
}
BENCHMARK(BM_RawGlRatio)
    ->ArgsProduct({{1, 2, 3}, {2, 5, 8}})
    ->Unit(benchmark::kMillisecond)
    ->MinTime(3.0)
    ->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
