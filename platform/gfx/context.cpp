// The context's GL objects: set-up and teardown, forgetting destroyed objects,
// framebuffers, the copy to the window.
#include "platform/gfx/context.h"

#include "platform/gfx/device.h"
#include "platform/gfx/resources.h"

namespace gfx {

UINT Context::AddRef() { return m_device->AddRef(); }
UINT Context::Release() { return m_device->Release(); }
HRESULT Context::QueryInterface(REFIID riid, void** out) { return m_device->QueryInterface(riid, out); }
void Context::GetDevice(ID3D11Device** out)
{
    if (!out)
        return;
    m_device->AddRef();
    *out = m_device;
}

// Conventions that make GL behave like Direct3D 11 here:
// - glClipControl(GL_UPPER_LEFT, GL_ZERO_TO_ONE): clip-space depth 0..1 and
//   memory row 0 of every render target is the top of the picture, so viewport
//   TopLeftY, glReadPixels and the PNG rows all count from the top;
// - winding is judged on screen as Direct3D does: FrontCounterClockwise maps to
//   glFrontFace directly;
// - the depth-stencil state is the Direct3D default for good: test less-than,
//   writes on, stencil off;
// - an empty texture slot samples (0, 0, 0, 0), like a NULL view;
// - everything draws into our own framebuffer; Present copies it to the window.
void Context::setUpGl()
{
    glClipControl(GL_UPPER_LEFT, GL_ZERO_TO_ONE);
    // The device's one depth-stencil state: less-than, writes on, stencil off.
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glDepthMask(GL_TRUE);
    glDisable(GL_STENCIL_TEST);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_DITHER);
    glDisable(GL_MULTISAMPLE);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);

    const uint8_t zero[4] = {0, 0, 0, 0};
    glCreateTextures(GL_TEXTURE_2D, 1, &m_nullTexture);
    glTextureStorage2D(m_nullTexture, 1, GL_RGBA8, 1, 1);
    glTextureSubImage2D(m_nullTexture, 0, 0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, zero);

    // The Direct3D default sampler: trilinear, clamped, every mip level.
    glCreateSamplers(1, &m_defaultSampler);
    glSamplerParameteri(m_defaultSampler, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glSamplerParameteri(m_defaultSampler, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    for (GLenum wrap : {GL_TEXTURE_WRAP_S, GL_TEXTURE_WRAP_T, GL_TEXTURE_WRAP_R})
        glSamplerParameteri(m_defaultSampler, wrap, GL_CLAMP_TO_EDGE);
    m_ring.setUp();
    m_bound.dirty = kDirtyAll;
}

void Context::destroyGl()
{
    for (auto& [key, p] : m_programs)
        glDeleteProgram(p.name);
    m_programs.clear();
    for (auto& [key, v] : m_vaos)
        glDeleteVertexArrays(1, &v.name);
    m_vaos.clear();
    for (auto& f : m_framebuffers)
        glDeleteFramebuffers(1, &f.second);
    m_framebuffers.clear();
    glDeleteTextures(1, &m_nullTexture);
    glDeleteSamplers(1, &m_defaultSampler);
    m_ring.destroy();
    m_program = nullptr;
    m_vao = nullptr;
}

void Context::uploadConstants(Buffer* buffer)
{
    m_ring.upload(buffer->m_shadow, buffer->m_slice);
    m_bound.dirty |= kDirtyConstants;
}

void Context::forget(const void* object) { m_bound.forget(object); }

void Context::forgetTexture(GLuint texture)
{
    for (size_t i = 0; i < m_framebuffers.size();)
    {
        if (m_framebuffers[i].first.first == texture || m_framebuffers[i].first.second == texture)
        {
            if (m_gl.framebuffer == m_framebuffers[i].second)
                m_gl.framebuffer = ~0u;
            glDeleteFramebuffers(1, &m_framebuffers[i].second);
            m_framebuffers.erase(m_framebuffers.begin() + long(i));
        }
        else
            ++i;
    }
    for (auto& t : m_gl.unitTexture)
        if (t == texture)
            t = 0;
    m_bound.dirty |= kDirtyFramebuffer | kDirtyTextures;
}

// GL names are reused: every record of a deleted name goes, so that a new object
// with the same name is bound again.
void Context::forgetBuffer(GLuint buffer)
{
    for (auto& [key, v] : m_vaos)
    {
        for (unsigned slot = 0; slot < kVertexSlots; ++slot)
            if (v.bound[slot].buffer == buffer)
            {
                glVertexArrayVertexBuffer(v.name, slot, 0, 0, 0);
                v.bound[slot] = VertexBinding();
            }
        if (v.elements == buffer)
        {
            glVertexArrayElementBuffer(v.name, 0);
            v.elements = 0;
        }
    }
    m_bound.dirty |= kDirtyVertexBuffers | kDirtyIndexBuffer;
}

void Context::forgetSampler(GLuint sampler)
{
    for (auto& u : m_gl.unitSampler)
        if (u == sampler)
            u = 0;
    m_bound.dirty |= kDirtyTextures;
}

void Context::forgetShader(uint64_t id)
{
    for (auto it = m_programs.begin(); it != m_programs.end();)
    {
        if (it->first.first == id || it->first.second == id)
        {
            if (it->second.name && m_gl.program == it->second.name)
                m_gl.program = ~0u;
            glDeleteProgram(it->second.name);
            it = m_programs.erase(it);
        }
        else
            ++it;
    }
    dropVaosOf(id);
    m_program = nullptr;
    m_bound.dirty |= kDirtyProgram;
}

void Context::forgetLayout(uint64_t id) { dropVaosOf(id); }

// Object ids are unique across kinds, so one id matches a layout or a vertex shader, never both.
void Context::dropVaosOf(uint64_t id)
{
    for (auto it = m_vaos.begin(); it != m_vaos.end();)
    {
        if (it->second.layout == id || it->second.vs == id)
        {
            if (m_gl.vao == it->second.name)
                m_gl.vao = ~0u;
            glDeleteVertexArrays(1, &it->second.name);
            it = m_vaos.erase(it);
        }
        else
            ++it;
    }
    m_vao = nullptr;
    m_bound.dirty |= kDirtyVao;
}

GLuint Context::framebufferFor(GLuint color, GLuint depth)
{
    for (auto& f : m_framebuffers)
        if (f.first.first == color && f.first.second == depth)
            return f.second;
    GLuint fbo = 0;
    glCreateFramebuffers(1, &fbo);
    if (color)
    {
        glNamedFramebufferTexture(fbo, GL_COLOR_ATTACHMENT0, color, 0);
        glNamedFramebufferDrawBuffer(fbo, GL_COLOR_ATTACHMENT0);
        glNamedFramebufferReadBuffer(fbo, GL_COLOR_ATTACHMENT0);
    }
    else
    {
        glNamedFramebufferDrawBuffer(fbo, GL_NONE);
        glNamedFramebufferReadBuffer(fbo, GL_NONE);
    }
    if (depth)
        glNamedFramebufferTexture(fbo, GL_DEPTH_STENCIL_ATTACHMENT, depth, 0);
    m_framebuffers.push_back({{color, depth}, fbo});
    return fbo;
}

void Context::blitToWindow(Texture* back, int width, int height)
{
    const GLuint source = framebufferFor(back->m_name, 0);
    const GLint bw = GLint(back->m_desc.Width), bh = GLint(back->m_desc.Height);
    m_gl.setColorMask(0xF);
    m_bound.dirty |= kDirtyBlend;
    // Row 0 of our framebuffer is the top of the picture; the window's is the bottom.
    glBlitNamedFramebuffer(source, 0, 0, 0, bw, bh, 0, height, width, 0, GL_COLOR_BUFFER_BIT,
                           (width == bw && height == bh) ? GL_NEAREST : GL_LINEAR);
}

}  // namespace gfx
