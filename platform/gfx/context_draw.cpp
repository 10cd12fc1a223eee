// Drawing: the GL objects a draw needs (program, vertex array) and the
// resolution of dirty bindings against the state cache.
#include <cstdio>
#include <string>

#include "platform/gfx/context.h"
#include "platform/gfx/device.h"
#include "platform/gfx/refusal.h"
#include "platform/gfx/resources.h"
#include "platform/gfx/shaders.h"
#include "platform/gfx/states.h"
#include "platform/gfx/translate.h"

namespace gfx {

// The program of the bound shader pair, linked at the pair's first draw; NULL
// when no vertex shader is bound or the pair cannot draw. A pair that cannot
// draw is kept as such (name 0) until one of its shaders goes, so that it is
// linked, and its link log printed, once.
Program* Context::program()
{
    if (!m_bound.vs)
        return nullptr;
    const VertexShader* vs = m_bound.vs;
    const PixelShader* ps = m_bound.ps;
    // A missing pixel shader is keyed as 0, so a vertex-only pair has its own cache entry.
    const IdPair key(vs->id(), ps ? ps->id() : 0);
    auto it = m_programs.find(key);
    // A cached failure (name 0) returns NULL without another link attempt.
    if (it != m_programs.end())
        return it->second.name ? &it->second : nullptr;

    Program p;
    p.name = glCreateProgram();
    glAttachShader(p.name, vs->m_name);
    if (ps)
        glAttachShader(p.name, ps->m_name);
    glLinkProgram(p.name);
    GLint linked = GL_FALSE;
    glGetProgramiv(p.name, GL_LINK_STATUS, &linked);
    if (!linked)
    {
        // The log is cut at 2048 bytes, and the buffer is zeroed so it always ends in a
        // terminator.
        char log[2048] = {};
        glGetProgramInfoLog(p.name, sizeof log, nullptr, log);
        // The log on one line: its lines joined by "; ".
        std::string line = log;
        // Trailing newlines and spaces are trimmed first, so "a\nb\n" becomes "a; b" and not "a;
        // b; ".
        while (!line.empty() && (line.back() == '\n' || line.back() == ' '))
            line.pop_back();
        // The search resumes at the inserted "; ", which holds no newline, so every newline is
        // replaced exactly once.
        for (size_t at = line.find('\n'); at != std::string::npos; at = line.find('\n', at))
            line.replace(at, 1, "; ");
        std::fprintf(stderr, "gfx: shader pair does not link: %s\n", line.c_str());
        glDeleteProgram(p.name);
        // An empty Program (name 0) stands for the failed pair, so the lookup above returns NULL
        // from then on.
        m_programs.emplace(key, Program());
        return nullptr;
    }
    ++g_stats.programsLinked;
    // Every combined sampler of the pair gets a texture unit of its own.
    auto assign = [&](const CrossCompiled& info, bool pixel) {
        for (const auto& s : info.samplers)
        {
            // Samplers are found by their cross-compiled names. Each one found gets the next unit
            // number: vertex samplers first, then pixel samplers, counting 0, 1, 2 and so on.
            const GLint location = glGetUniformLocation(p.name, s.name.c_str());
            if (location < 0)
                continue;  // optimised away
            // glProgramUniform1i sets the uniform without making the program current, so
            // m_gl.program stays accurate.
            glProgramUniform1i(p.name, location, GLint(p.units.size()));
            p.units.push_back({pixel, s.t, s.s});
        }
    };
    assign(vs->m_info, false);
    if (ps)
        assign(ps->m_info, true);
    // The limit is kTextureSlots for each of the two stages. A pair over it is cached as unable to
    // draw, like a link failure.
    if (p.units.size() > 2 * kTextureSlots)
    {
        glDeleteProgram(p.name);
        m_programs.emplace(key, Program());
        return nullptr;
    }
    // Inserting into unordered_map leaves references to its elements valid, so the pointer kept in
    // m_program survives later insertions.
    return &m_programs.emplace(key, std::move(p)).first->second;
}

Vao* Context::vao()
{
    if (!m_bound.vs)
        return nullptr;
    const InputLayout* layout = m_bound.layout;
    // Without a layout the key uses 0, and the vertex array has no attributes enabled.
    const uint64_t layoutId = layout ? layout->id() : 0, vsId = m_bound.vs->id();
    const IdPair key(layoutId, vsId);
    auto it = m_vaos.find(key);
    if (it != m_vaos.end())
        return &it->second;
    Vao v;
    v.layout = layoutId;
    v.vs = vsId;
    glCreateVertexArrays(1, &v.name);
    // Each shader input takes the first layout element with the same semantic name and index.
    // Inputs with no match stay disabled, and elements no input reads are ignored. Elements in
    // slots 0 and 2 give slots = 0b101.
    if (layout)
        for (const auto& input : m_bound.vs->m_info.inputs)
            for (const auto& e : layout->m_elements)
                if (e.semantic == input.semantic && e.semanticIndex == input.semanticIndex)
                {
                    glEnableVertexArrayAttrib(v.name, input.location);
                    glVertexArrayAttribFormat(v.name, input.location, e.components, e.type, e.normalized, e.offset);
                    glVertexArrayAttribBinding(v.name, input.location, e.slot);
                    v.slots |= 1u << e.slot;
                    break;
                }
    // A new Vao records no buffers (all zero), the same as a fresh GL vertex array, so the first
    // comparisons in prepareDraw are correct.
    return &m_vaos.emplace(key, v).first->second;
}

void Context::bindConstants()
{
    for (unsigned stage = 0; stage < 2; ++stage)
        for (unsigned i = 0; i < kConstantSlots; ++i)
        {
            // Vertex-stage slots bind at 0 onwards and pixel-stage slots at kPixelConstantBase
            // onwards.
            const unsigned binding = stage * kPixelConstantBase + i;
            Buffer* b = m_bound.constants[stage][i];
            if (b && !m_ring.valid(b->m_slice))
                uploadConstants(b);  // not updated for a whole lap of the ring
            // The key is the slice's upload count and not the buffer. A new upload of the same
            // buffer moves to a new slice and is rebound; 0 means nothing is bound.
            const uint64_t key = b ? b->m_slice.upload : 0;
            if (key != m_gl.uniform[binding])
            {
                if (b)
                    glBindBufferRange(GL_UNIFORM_BUFFER, binding, m_ring.name(), b->m_slice.offset,
                                      GLsizeiptr(b->m_shadow.size()));
                else
                    glBindBufferBase(GL_UNIFORM_BUFFER, binding, 0);
                m_gl.uniform[binding] = key;
                ++g_stats.stateChanges;
            }
        }
}

void Context::bindTextures()
{
    // The unit index here is the GL texture unit that program() gave to the sampler uniform.
    for (size_t unit = 0; unit < m_program->units.size(); ++unit)
    {
        const Program::Unit& u = m_program->units[unit];
        const unsigned stage = u.pixel ? 1 : 0;
        // A view or sampler slot out of range counts as unbound, and falls back to m_nullTexture
        // or m_defaultSampler.
        ShaderResourceView* view = u.t < kTextureSlots ? m_bound.views[stage][u.t] : nullptr;
        SamplerState* sampler = u.s < kSamplerSlots ? m_bound.samplers[stage][u.s] : nullptr;
        const GLuint texture = view ? view->m_texture->m_name : m_nullTexture;
        const GLuint samplerName = sampler ? sampler->m_name : m_defaultSampler;
        if (texture != m_gl.unitTexture[unit])
        {
            glBindTextureUnit(GLuint(unit), texture);
            m_gl.unitTexture[unit] = texture;
            ++g_stats.stateChanges;
        }
        if (samplerName != m_gl.unitSampler[unit])
        {
            glBindSampler(GLuint(unit), samplerName);
            m_gl.unitSampler[unit] = samplerName;
            ++g_stats.stateChanges;
        }
    }
}

// Brings GL up to the bindings; false (the draw is dropped, with a refusal
// naming `call`) when there is nothing to draw into or nothing to draw with.
bool Context::prepareDraw(const char* call)
{
    // The device's GL context must be current before any GL call below.
    m_device->makeCurrent();
    uint32_t& dirty = m_bound.dirty;
    if (dirty & kDirtyFramebuffer)
    {
        const GLuint color = m_bound.rtv ? m_bound.rtv->m_texture->m_name : 0;
        const GLuint depth = m_bound.dsv ? m_bound.dsv->m_texture->m_name : 0;
        // With neither view bound the result is 0, and the check below refuses it, so draws never
        // go to framebuffer 0.
        const GLuint fbo = (color || depth) ? framebufferFor(color, depth) : 0;
        if (fbo != m_gl.framebuffer)
        {
            glBindFramebuffer(GL_DRAW_FRAMEBUFFER, fbo);
            m_gl.framebuffer = fbo;
            ++g_stats.stateChanges;
        }
    }
    // The refusal is tested on the GL state and before dirty is cleared, so the pending bits
    // survive and are resolved by a later draw.
    if (m_gl.framebuffer == 0)
    {
        noteRefusal(call, "dropped: no render target or depth-stencil view bound");
        return false;
    }
    if (dirty & kDirtyViewport)
        m_gl.applyViewport(m_bound.hasViewport ? &m_bound.viewport : nullptr);
    if (dirty & kDirtyRaster)
        m_gl.applyRaster(m_bound.raster ? &m_bound.raster->m_desc : nullptr);
    if (dirty & kDirtyBlend)
        m_gl.applyBlend(m_bound.blend ? m_bound.blend->m_gl : BlendGl(), m_bound.blendFactor);
    // A new program can map its units to different views, so texture units are always resolved
    // after it.
    if (dirty & kDirtyProgram)
    {
        m_program = program();
        const GLuint name = m_program ? m_program->name : 0;
        if (name != m_gl.program)
        {
            glUseProgram(name);
            m_gl.program = name;
            ++g_stats.stateChanges;
        }
        dirty |= kDirtyTextures;
    }
    // Without kDirtyProgram, m_program is the result of the last resolution.
    if (!m_program)
    {
        noteRefusal(call, m_bound.vs ? "dropped: the shader pair does not link or has too many samplers"
                                     : "dropped: no vertex shader bound");
        return false;
    }
    // Vertex and index buffer bindings live in each vertex array, so a change of array forces both
    // to be resolved against its own record.
    if (dirty & kDirtyVao)
    {
        m_vao = vao();
        if (m_vao && m_vao->name != m_gl.vao)
        {
            glBindVertexArray(m_vao->name);
            m_gl.vao = m_vao->name;
            ++g_stats.stateChanges;
        }
        dirty |= kDirtyVertexBuffers | kDirtyIndexBuffer;
    }
    if (!m_vao)
    {
        noteRefusal(call, "dropped: no vertex array for the layout and vertex shader");
        return false;
    }
    if (dirty & kDirtyVertexBuffers)
        for (uint32_t slots = m_vao->slots; slots; slots &= slots - 1)
        {
            const unsigned slot = unsigned(__builtin_ctz(slots));
            const BoundState::VertexSlot& s = m_bound.vertexBuffers[slot];
            VertexBinding b;
            b.buffer = s.buffer ? s.buffer->m_name : 0;
            b.offset = GLintptr(s.offset);
            b.stride = GLsizei(s.stride);
            // The comparison uses this vertex array's record and not a global one, because each
            // array keeps its own buffer bindings in GL.
            if (b != m_vao->bound[slot])
            {
                glVertexArrayVertexBuffer(m_vao->name, slot, b.buffer, b.offset, b.stride);
                m_vao->bound[slot] = b;
                ++g_stats.stateChanges;
            }
        }
    if (dirty & kDirtyIndexBuffer)
    {
        const GLuint elements = m_bound.indexBuffer ? m_bound.indexBuffer->m_name : 0;
        if (elements != m_vao->elements)
        {
            glVertexArrayElementBuffer(m_vao->name, elements);
            m_vao->elements = elements;
            ++g_stats.stateChanges;
        }
    }
    if (dirty & kDirtyConstants)
        bindConstants();
    if (dirty & kDirtyTextures)
        bindTextures();
    // Reached only on success; every early return keeps the dirty bits for the next draw.
    dirty = 0;
    return true;
}

void Context::DrawIndexed(UINT count, UINT start, INT baseVertex)
{
    const char* call = "DrawIndexed";
    if (count == 0)
        return;  // nothing to draw
    const GLenum mode = glTopology(m_bound.topology);
    if (mode == GL_NONE)
        return noteRefusal(call, "dropped: topology %d does not draw", int(m_bound.topology));
    const Buffer* indices = m_bound.indexBuffer;
    if (!indices)
        return noteRefusal(call, "dropped: no index buffer bound");
    GLenum type;
    size_t size;
    // The index format picks the GL element type and the byte size used for the offsets below.
    if (m_bound.indexFormat == DXGI_FORMAT_R32_UINT)
        type = GL_UNSIGNED_INT, size = 4;
    else if (m_bound.indexFormat == DXGI_FORMAT_R16_UINT)
        type = GL_UNSIGNED_SHORT, size = 2;
    else
        return noteRefusal(call, "dropped: index Format %d is not R16_UINT or R32_UINT", int(m_bound.indexFormat));
    // Indices beyond the end of the buffer are not read: Direct3D reads them as 0,
    // GL would be undefined, so such a draw is dropped.
    const uint64_t end = uint64_t(m_bound.indexOffset) + (uint64_t(start) + count) * size;
    // With offset 0, start 10, count 6 and R16, end = 16 × 2 = 32, so a 30-byte buffer refuses the
    // draw. The sum is computed in 64 bits so large values cannot wrap.
    if (end > indices->m_desc.ByteWidth)
        return noteRefusal(call, "dropped: indices end at byte %llu, past ByteWidth %u",
                           static_cast<unsigned long long>(end), indices->m_desc.ByteWidth);
    // All validation comes before prepareDraw, so a refused draw changes no GL state.
    if (!prepareDraw(call))
        return;
    // The byte offset into the vertex array's element buffer is passed as a pointer. The check
    // above keeps it within ByteWidth.
    glDrawElementsBaseVertex(mode, GLsizei(count), type,
                             reinterpret_cast<const void*>(uintptr_t(m_bound.indexOffset + start * size)),
                             baseVertex);
    ++g_stats.draws;
}

void Context::Draw(UINT count, UINT start)
{
    const char* call = "Draw";
    if (count == 0)
        return;  // nothing to draw
    const GLenum mode = glTopology(m_bound.topology);
    if (mode == GL_NONE)
        return noteRefusal(call, "dropped: topology %d does not draw", int(m_bound.topology));
    if (!prepareDraw(call))
        return;
    // Unlike DrawIndexed, there is no range check on the vertices read.
    glDrawArrays(mode, GLint(start), GLsizei(count));
    ++g_stats.draws;
}

}  // namespace gfx
