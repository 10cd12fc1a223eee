// Updates of resource content and clears of views.
#include <algorithm>
#include <cstring>

#include "platform/gfx/context.h"
#include "platform/gfx/device.h"
#include "platform/gfx/refusal.h"
#include "platform/gfx/resources.h"

namespace gfx {
namespace {

// An update of one mip level of a colour texture (rows of R8G8B8A8).
void updateTexture(Texture* t, UINT subresource, const D3D11_BOX* box, const void* data, UINT rowPitch)
{
    const char* call = "UpdateSubresource";
    if (t->isDepth())
        return noteRefusal(call, "dropped: the texture is a depth texture");
    // Each mip level is one subresource, because the texture has no array slices.
    if (subresource >= t->m_desc.MipLevels)
        return noteRefusal(call, "dropped: DstSubresource %u is past the %u mip levels", subresource,
                           t->m_desc.MipLevels);
    // Each level halves the size, floored at 1: a 100 × 30 texture gives 12 × 3 at level 3 and 3 ×
    // 1 at level 5.
    const UINT w = std::max(1u, t->m_desc.Width >> subresource), h = std::max(1u, t->m_desc.Height >> subresource);
    UINT x0 = 0, y0 = 0, x1 = w, y1 = h;
    if (box)
    {
        x0 = box->left, y0 = box->top, x1 = box->right, y1 = box->bottom;
        // right and bottom are exclusive; the box must be non-empty and lie inside the level.
        if (x0 >= x1 || y0 >= y1 || x1 > w || y1 > h)
            return noteRefusal(call, "dropped: pDstBox (%u,%u)-(%u,%u) is empty or outside the %u x %u level", x0,
                               y0, x1, y1, w, h);
    }
    const UINT width = x1 - x0;
    // A pitch smaller than a tight row, such as 0, is taken as tightly packed: width × 4 bytes.
    if (rowPitch < width * 4)
        rowPitch = width * 4;
    // GL_UNPACK_ROW_LENGTH counts pixels of 4 bytes, so only a pitch that is a multiple of 4 can
    // be expressed. Otherwise, say a pitch of 402 for a width of 100, each row is uploaded by
    // itself.
    if (rowPitch % 4 == 0)
    {
        glPixelStorei(GL_UNPACK_ROW_LENGTH, GLint(rowPitch / 4));
        glTextureSubImage2D(t->m_name, GLint(subresource), GLint(x0), GLint(y0), GLsizei(width), GLsizei(y1 - y0),
                            GL_RGBA, GL_UNSIGNED_BYTE, data);
        // It is reset so that later uploads are read tightly packed.
        glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    }
    else
        for (UINT y = y0; y < y1; ++y)
            glTextureSubImage2D(t->m_name, GLint(subresource), GLint(x0), GLint(y), GLsizei(width), 1, GL_RGBA,
                                GL_UNSIGNED_BYTE, static_cast<const uint8_t*>(data) + size_t(y - y0) * rowPitch);
}

}  // namespace

void Context::UpdateSubresource(ID3D11Resource* dst, UINT subresource, const D3D11_BOX* box, const void* data,
                                UINT rowPitch, UINT)
{
    const char* call = "UpdateSubresource";
    // dst is tested first, so when both are NULL the message names pDstResource.
    if (!dst || !data)
        return noteRefusal(call, "dropped: %s is NULL", dst ? "pSrcData" : "pDstResource");
    m_device->makeCurrent();
    if (Texture* t = asTexture(dst))
        return updateTexture(t, subresource, box, data, rowPitch);
    // Anything that is not a texture is taken to be a buffer.
    Buffer* b = static_cast<Buffer*>(static_cast<ID3D11Buffer*>(dst));
    if (subresource != 0)
        return noteRefusal(call, "dropped: DstSubresource %u of a buffer is not 0", subresource);
    // For a buffer only left and right count, as byte offsets; right is exclusive.
    UINT from = 0, to = b->m_desc.ByteWidth;
    if (box)
    {
        if (box->left >= box->right || box->right > b->m_desc.ByteWidth)
            return noteRefusal(call, "dropped: pDstBox %u..%u is empty or past ByteWidth %u", box->left, box->right,
                               b->m_desc.ByteWidth);
        from = box->left;
        to = box->right;
    }
    if (b->isConstant())
    {
        // A constant buffer keeps a CPU shadow copy. The changed bytes go there, and the whole
        // buffer is uploaded to a new ring slice, which moves the key bindConstants compares
        // against.
        std::memcpy(b->m_shadow.data() + from, data, to - from);
        uploadConstants(b);
    }
    else
        glNamedBufferSubData(b->m_name, GLintptr(from), GLsizeiptr(to - from), data);
}

void Context::ClearRenderTargetView(ID3D11RenderTargetView* view, const FLOAT color[4])
{
    if (!view || !color)
        return noteRefusal("ClearRenderTargetView", "dropped: %s is NULL",
                           view ? "ColorRGBA" : "pRenderTargetView");
    m_device->makeCurrent();
    // The framebuffer holds this view's texture alone, whatever is bound. The named clear does not
    // touch m_gl.framebuffer.
    const GLuint fbo = framebufferFor(static_cast<RenderTargetView*>(view)->m_texture->m_name, 0);
    m_gl.setColorMask(0xF);  // clears ignore the write mask
    // The next draw then reapplies the bound blend state, which includes its write mask.
    m_bound.dirty |= kDirtyBlend;
    glClearNamedFramebufferfv(fbo, GL_COLOR, 0, color);
}

void Context::ClearDepthStencilView(ID3D11DepthStencilView* view, UINT flags, FLOAT depth, UINT8 stencil)
{
    if (!view)
        return noteRefusal("ClearDepthStencilView", "dropped: pDepthStencilView is NULL");
    m_device->makeCurrent();
    const GLuint fbo = framebufferFor(0, static_cast<DepthStencilView*>(view)->m_texture->m_name);
    // Flags with neither bit set clear nothing.
    const bool d = flags & D3D11_CLEAR_DEPTH, s = flags & D3D11_CLEAR_STENCIL;
    if (d && s)
        glClearNamedFramebufferfi(fbo, GL_DEPTH_STENCIL, 0, depth, GLint(stencil));
    else if (d)
        glClearNamedFramebufferfv(fbo, GL_DEPTH, 0, &depth);
    else if (s)
    {
        const GLint value = stencil;
        glClearNamedFramebufferiv(fbo, GL_STENCIL, 0, &value);
    }
}

}  // namespace gfx
