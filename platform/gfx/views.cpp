// Views of a texture: shader resource, render target, depth-stencil.
#include "platform/gfx/resources.h"
#include "platform/gfx/validate.h"

namespace gfx {

HRESULT Device::CreateShaderResourceView(ID3D11Resource* resource, const D3D11_SHADER_RESOURCE_VIEW_DESC* desc,
                                         ID3D11ShaderResourceView** out)
{
    // out is cleared first so every refusal leaves the caller's pointer NULL.
    if (out)
        *out = nullptr;
    // asTexture gives NULL for a missing or non-texture resource, which the check refuses;
    // otherwise t is a borrowed pointer that holds no reference of its own.
    Texture* t = asTexture(resource);
    if (HRESULT hr = checkShaderResourceView(t, desc); FAILED(hr))
        return hr;
    // A NULL out only validates the request and reports success with S_FALSE, making no view.
    if (!out)
        return S_FALSE;
    *out = new ShaderResourceView(this, t);
    return S_OK;
}

HRESULT Device::CreateRenderTargetView(ID3D11Resource* resource, const D3D11_RENDER_TARGET_VIEW_DESC* desc,
                                       ID3D11RenderTargetView** out)
{
    if (out)
        *out = nullptr;
    Texture* t = asTexture(resource);
    if (HRESULT hr = checkRenderTargetView(t, desc); FAILED(hr))
        return hr;
    if (!out)
        return S_FALSE;
    *out = new RenderTargetView(this, t);
    return S_OK;
}

HRESULT Device::CreateDepthStencilView(ID3D11Resource* resource, const D3D11_DEPTH_STENCIL_VIEW_DESC* desc,
                                       ID3D11DepthStencilView** out)
{
    if (out)
        *out = nullptr;
    Texture* t = asTexture(resource);
    // checkDepthStencilView also refuses a colour texture, so t is always a depth texture past
    // this point.
    if (HRESULT hr = checkDepthStencilView(t, desc); FAILED(hr))
        return hr;
    if (!out)
        return S_FALSE;
    *out = new DepthStencilView(this, t);
    return S_OK;
}

}  // namespace gfx
