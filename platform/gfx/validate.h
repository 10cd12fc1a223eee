#pragma once
// The rules a description must meet before the device makes an object of it.
// Each check gives S_OK, or E_INVALIDARG through refuse() naming the call and
// the field at fault.
#include <epoxy/gl.h>

#include "platform/gfx/d3d11.h"

namespace gfx {

class Texture;

HRESULT checkBuffer(const D3D11_BUFFER_DESC* desc, const D3D11_SUBRESOURCE_DATA* data);

// On success `resolved` is the description with MipLevels 0 replaced by the full chain.
HRESULT checkTexture2D(const D3D11_TEXTURE2D_DESC* desc, const D3D11_SUBRESOURCE_DATA* data,
                       D3D11_TEXTURE2D_DESC& resolved);

// Views of the whole texture in its own format only; `texture` is NULL when the
// resource is not a texture.
HRESULT checkShaderResourceView(const Texture* texture, const D3D11_SHADER_RESOURCE_VIEW_DESC* desc);
HRESULT checkRenderTargetView(const Texture* texture, const D3D11_RENDER_TARGET_VIEW_DESC* desc);
HRESULT checkDepthStencilView(const Texture* texture, const D3D11_DEPTH_STENCIL_VIEW_DESC* desc);

HRESULT checkRasterizer(const D3D11_RASTERIZER_DESC* desc);

// On success wrap[] holds the GL wrap modes of U, V and W.
HRESULT checkSampler(const D3D11_SAMPLER_DESC* desc, GLint wrap[3]);

UINT fullMipCount(UINT width, UINT height);

}  // namespace gfx
