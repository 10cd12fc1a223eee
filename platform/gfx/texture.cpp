// 2D textures: creation with their initial content, destruction.
#include <algorithm>

#include "platform/gfx/resources.h"
#include "platform/gfx/validate.h"

namespace gfx {

Texture::~Texture()
{
    // forgetTexture runs while m_name still names this texture, before glDeleteTextures frees the
    // name for GL to reuse.
    m_device->context().forgetTexture(m_name);
    glDeleteTextures(1, &m_name);
}

Texture* asTexture(ID3D11Resource* resource)
{
    if (!resource)
        return nullptr;
    void* iface = nullptr;
    // QueryInterface adds a reference, which is released at once, so the returned pointer is
    // borrowed and stays valid only as long as the caller's own reference to resource.
    if (FAILED(resource->QueryInterface(IID_ID3D11Texture2D, &iface)))
        return nullptr;
    Texture* t = static_cast<Texture*>(static_cast<ID3D11Texture2D*>(iface));
    t->Release();
    return t;
}

HRESULT Device::CreateTexture2D(const D3D11_TEXTURE2D_DESC* desc, const D3D11_SUBRESOURCE_DATA* data,
                                ID3D11Texture2D** out)
{
    if (out)
        *out = nullptr;
    D3D11_TEXTURE2D_DESC d;
    // d is the checked description with MipLevels 0 replaced by the full chain; desc is not used
    // again.
    if (HRESULT hr = checkTexture2D(desc, data, d); FAILED(hr))
        return hr;
    // Formats other than these two were refused by checkTexture2D.
    const GLenum internal = d.Format == DXGI_FORMAT_D24_UNORM_S8_UINT ? GL_DEPTH24_STENCIL8 : GL_RGBA8;
    if (!out)
        return S_FALSE;
    makeCurrent();
    clearGlErrors();
    GLuint name = 0;
    glCreateTextures(GL_TEXTURE_2D, 1, &name);
    // Immutable storage for all d.MipLevels levels at once, so the uploads below only fill
    // existing levels.
    glTextureStorage2D(name, GLsizei(d.MipLevels), internal, GLsizei(d.Width), GLsizei(d.Height));
    // Depth textures never reach this branch, because checkTexture2D refuses initial data for
    // them, so every upload is RGBA8.
    if (data)
        for (UINT level = 0; level < d.MipLevels; ++level)
        {
            // Each level halves the size, never below 1: a 300 x 20 texture's level 3 is 37 x 2
            // and its level 5 is 9 x 1.
            const UINT w = std::max(1u, d.Width >> level), h = std::max(1u, d.Height >> level);
            const UINT pitch = data[level].SysMemPitch;
            const uint8_t* pixels = static_cast<const uint8_t*>(data[level].pSysMem);
            // A pitch that is a whole number of pixels becomes GL_UNPACK_ROW_LENGTH, for example
            // 1280 bytes is 320 pixels, and the level goes up in one call; any other pitch is
            // uploaded row by row.
            if (pitch % 4 == 0)
            {
                glPixelStorei(GL_UNPACK_ROW_LENGTH, GLint(pitch / 4));
                glTextureSubImage2D(name, GLint(level), 0, 0, GLsizei(w), GLsizei(h), GL_RGBA, GL_UNSIGNED_BYTE,
                                    pixels);
                // The row length is reset so later uploads do not inherit it.
                glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
            }
            else
                for (UINT y = 0; y < h; ++y)
                    glTextureSubImage2D(name, GLint(level), 0, GLint(y), GLsizei(w), 1, GL_RGBA, GL_UNSIGNED_BYTE,
                                        pixels + size_t(y) * pitch);
        }
    else
        // New memory reads as zero, as it does on the platform (depth 0, transparent black).
        for (UINT level = 0; level < d.MipLevels; ++level)
            glClearTexImage(name, GLint(level), internal == GL_DEPTH24_STENCIL8 ? GL_DEPTH_STENCIL : GL_RGBA,
                            internal == GL_DEPTH24_STENCIL8 ? GL_UNSIGNED_INT_24_8 : GL_UNSIGNED_BYTE, nullptr);
    // Any GL error from the calls above deletes the texture and is reported as E_OUTOFMEMORY.
    if (glGetError() != GL_NO_ERROR)
    {
        glDeleteTextures(1, &name);
        return E_OUTOFMEMORY;
    }
    *out = new Texture(this, d, name);
    return S_OK;
}

}  // namespace gfx
