#pragma once
// The resources and their views: buffers (buffer.cpp), 2D textures
// (texture.cpp) and the three kinds of view of a texture (views.cpp).
#include <epoxy/gl.h>

#include <vector>

#include "platform/gfx/constant_ring.h"
#include "platform/gfx/device_child.h"

namespace gfx {

// Vertex and index buffers are GL buffers of their own. A constant buffer is a
// CPU copy whose every upload goes to a fresh slice of the context's constant
// ring, so that an upload never waits for draws that read the previous content.
class Buffer final : public Child<ID3D11Buffer>
{
public:
    Buffer(Device* d, const D3D11_BUFFER_DESC& desc, GLuint name) : Child(d), m_desc(desc), m_name(name) {}
    ~Buffer() override;
    void GetDesc(D3D11_BUFFER_DESC* out) override
    {
        if (out)
            *out = m_desc;
    }
    bool isConstant() const { return m_desc.BindFlags == D3D11_BIND_CONSTANT_BUFFER; }
    D3D11_BUFFER_DESC m_desc;
    GLuint m_name;                  // 0 for a constant buffer
    std::vector<uint8_t> m_shadow;  // constant buffers: the content
    RingSlice m_slice;              // constant buffers: where the content was uploaded last
};

// R8G8B8A8_UNORM colour or D24_UNORM_S8_UINT depth, as one GL texture with its mip levels.
class Texture final : public Child<ID3D11Texture2D>
{
public:
    Texture(Device* d, const D3D11_TEXTURE2D_DESC& desc, GLuint name) : Child(d), m_desc(desc), m_name(name) {}
    ~Texture() override;
    void GetDesc(D3D11_TEXTURE2D_DESC* out) override
    {
        if (out)
            *out = m_desc;
    }
    HRESULT QueryInterface(REFIID riid, void** out) override
    {
        if (out && (sameGuid(riid, IID_ID3D11Texture2D) || sameGuid(riid, IID_ID3D11Resource)))
        {
            AddRef();
            *out = static_cast<ID3D11Texture2D*>(this);
            return S_OK;
        }
        return Child::QueryInterface(riid, out);
    }
    bool isDepth() const { return m_desc.Format == DXGI_FORMAT_D24_UNORM_S8_UINT; }
    D3D11_TEXTURE2D_DESC m_desc;
    GLuint m_name;
};

// The texture behind a resource (a counted reference is not kept), NULL when it is none.
Texture* asTexture(ID3D11Resource* resource);

// A view of a whole texture in its own format; it holds a reference to the texture.
template <class I> class View final : public Child<I>
{
public:
    View(Device* d, Texture* texture) : Child<I>(d), m_texture(texture) { m_texture->AddRef(); }
    ~View() override { m_texture->Release(); }
    void GetResource(ID3D11Resource** out) override
    {
        if (!out)
            return;
        m_texture->AddRef();
        *out = m_texture;
    }
    Texture* m_texture;
};
using RenderTargetView = View<ID3D11RenderTargetView>;
using DepthStencilView = View<ID3D11DepthStencilView>;
using ShaderResourceView = View<ID3D11ShaderResourceView>;

}  // namespace gfx
