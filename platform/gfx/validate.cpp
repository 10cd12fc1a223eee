// Checks of descriptions, one refusal message per rule.
#include "platform/gfx/validate.h"

#include <algorithm>

#include "platform/gfx/refusal.h"
#include "platform/gfx/resources.h"
#include "platform/gfx/translate.h"

namespace gfx {

// Counts levels by halving each side, rounded down and held at 1, until both are 1. 300 x 20 goes
// 150 x 10, 75 x 5, 37 x 2, 18 x 1, 9 x 1, 4 x 1, 2 x 1, 1 x 1: 9 levels. 1 x 1 gives 1.
UINT fullMipCount(UINT w, UINT h)
{
    UINT levels = 1;
    // (w | h) > 1 holds while either side is still above 1.
    while ((w | h) > 1)
    {
        w = std::max(1u, w / 2);
        h = std::max(1u, h / 2);
        ++levels;
    }
    return levels;
}

HRESULT checkBuffer(const D3D11_BUFFER_DESC* desc, const D3D11_SUBRESOURCE_DATA* data)
{
    const char* call = "CreateBuffer";
    if (!desc)
        return refuse(call, "pDesc is NULL");
    if (desc->ByteWidth == 0)
        return refuse(call, "ByteWidth is 0");
    const UINT known = D3D11_BIND_VERTEX_BUFFER | D3D11_BIND_INDEX_BUFFER | D3D11_BIND_CONSTANT_BUFFER;
    // BindFlags must be non-zero and use only the three known bits; a mix such as vertex plus
    // index passes this test.
    if ((desc->BindFlags & ~known) != 0 || desc->BindFlags == 0)
        return refuse(call, "BindFlags 0x%x is not vertex, index or constant buffer", desc->BindFlags);
    if (desc->Usage != D3D11_USAGE_DEFAULT && desc->Usage != D3D11_USAGE_IMMUTABLE)
        return refuse(call, "Usage %d is not DEFAULT or IMMUTABLE", int(desc->Usage));
    if (desc->BindFlags & D3D11_BIND_CONSTANT_BUFFER)
    {
        // Constant buffers come in 16-byte steps up to 64 KiB: ByteWidth 100 is refused (100 % 16
        // = 4), 112 passes.
        if (desc->ByteWidth % 16 != 0 || desc->ByteWidth > 65536)
            return refuse(call, "ByteWidth %u of a constant buffer is not a multiple of 16 up to 65536",
                          desc->ByteWidth);
        // A constant buffer may not also be a vertex or index buffer.
        if (desc->BindFlags != D3D11_BIND_CONSTANT_BUFFER)
            return refuse(call, "BindFlags 0x%x: a constant buffer is bound as nothing else", desc->BindFlags);
    }
    // IMMUTABLE requires initial data; for DEFAULT it is optional, but when given its pSysMem must
    // be set.
    if (desc->Usage == D3D11_USAGE_IMMUTABLE && (!data || !data->pSysMem))
        return refuse(call, "pInitialData is missing for an IMMUTABLE buffer");
    if (data && !data->pSysMem)
        return refuse(call, "pInitialData->pSysMem is NULL");
    return S_OK;
}

HRESULT checkTexture2D(const D3D11_TEXTURE2D_DESC* desc, const D3D11_SUBRESOURCE_DATA* data,
                       D3D11_TEXTURE2D_DESC& d)
{
    const char* call = "CreateTexture2D";
    if (!desc)
        return refuse(call, "pDesc is NULL");
    const UINT maxSide = D3D11_REQ_TEXTURE2D_U_OR_V_DIMENSION;
    // D3D11_REQ_TEXTURE2D_U_OR_V_DIMENSION bounds each side on its own, not the area.
    if (desc->Width == 0 || desc->Height == 0 || desc->Width > maxSide || desc->Height > maxSide)
        return refuse(call, "Width x Height %u x %u is not within 1..%u", desc->Width, desc->Height, maxSide);
    if (desc->ArraySize != 1)
        return refuse(call, "ArraySize is %u, not 1", desc->ArraySize);
    if (desc->SampleDesc.Count != 1 || desc->SampleDesc.Quality != 0)
        return refuse(call, "SampleDesc is %u/%u, not 1/0", desc->SampleDesc.Count, desc->SampleDesc.Quality);
    if (desc->Usage != D3D11_USAGE_DEFAULT && desc->Usage != D3D11_USAGE_IMMUTABLE)
        return refuse(call, "Usage %d is not DEFAULT or IMMUTABLE", int(desc->Usage));
    // The resolved copy is only written once these basic checks pass; on an earlier refusal d is
    // left as the caller had it.
    d = *desc;
    const UINT full = fullMipCount(d.Width, d.Height);
    // 0 asks for the full chain, so a 300 x 20 texture gets 9 levels.
    if (d.MipLevels == 0)
        d.MipLevels = full;
    if (d.MipLevels > full)
        return refuse(call, "MipLevels %u is more than the %u of a full chain", d.MipLevels, full);
    if (d.Format == DXGI_FORMAT_R8G8B8A8_UNORM)
    {
        // Any subset of SHADER_RESOURCE and RENDER_TARGET passes, including no flags at all.
        if ((d.BindFlags & ~UINT(D3D11_BIND_SHADER_RESOURCE | D3D11_BIND_RENDER_TARGET)) != 0)
            return refuse(call, "BindFlags 0x%x of a colour texture is not shader resource or render target",
                          d.BindFlags);
    }
    else if (d.Format == DXGI_FORMAT_D24_UNORM_S8_UINT)
    {
        // Exactly DEPTH_STENCIL: a depth texture cannot also be sampled or bound as a colour
        // target here.
        if (d.BindFlags != D3D11_BIND_DEPTH_STENCIL)
            return refuse(call, "BindFlags 0x%x of a depth texture is not DEPTH_STENCIL alone", d.BindFlags);
        // Depth textures start without data and with one level; CreateTexture2D relies on the
        // first when it uploads only RGBA8.
        if (data)
            return refuse(call, "pInitialData is given for a depth texture");
        if (d.MipLevels != 1)
            return refuse(call, "MipLevels %u of a depth texture is not 1", d.MipLevels);
    }
    else
        return refuse(call, "Format %d is not R8G8B8A8_UNORM or D24_UNORM_S8_UINT", int(d.Format));
    // data is read as one entry per level, so the caller must provide d.MipLevels entries, also
    // when MipLevels 0 was resolved to the full chain.
    if (data)
        for (UINT level = 0; level < d.MipLevels; ++level)
        {
            if (!data[level].pSysMem)
                return refuse(call, "pInitialData[%u].pSysMem is NULL", level);
            // A row is at least the level's width times 4 bytes: 300 pixels wide at level 2 needs
            // a pitch of 75 x 4 = 300.
            if (data[level].SysMemPitch < std::max(1u, d.Width >> level) * 4)
                return refuse(call, "pInitialData[%u].SysMemPitch %u is less than a row", level,
                              data[level].SysMemPitch);
        }
    // Since depth textures refuse initial data, an IMMUTABLE depth texture is always refused by
    // this rule or the one above.
    if (d.Usage == D3D11_USAGE_IMMUTABLE && !data)
        return refuse(call, "pInitialData is NULL for an IMMUTABLE texture");
    return S_OK;
}

HRESULT checkShaderResourceView(const Texture* t, const D3D11_SHADER_RESOURCE_VIEW_DESC* desc)
{
    const char* call = "CreateShaderResourceView";
    if (!t)
        return refuse(call, "pResource is not a texture");
    if (!(t->m_desc.BindFlags & D3D11_BIND_SHADER_RESOURCE))
        return refuse(call, "the texture's BindFlags lack SHADER_RESOURCE");
    // Without a description the view is the whole texture in its own format, which is all this
    // layer offers.
    if (!desc)
        return S_OK;
    // DXGI_FORMAT_UNKNOWN stands for the texture's own format.
    if (desc->Format != DXGI_FORMAT_UNKNOWN && desc->Format != t->m_desc.Format)
        return refuse(call, "Format %d is not the texture's", int(desc->Format));
    if (desc->ViewDimension != D3D11_SRV_DIMENSION_TEXTURE2D)
        return refuse(call, "ViewDimension %d is not TEXTURE2D", int(desc->ViewDimension));
    // MipLevels may be UINT(-1), every level from MostDetailedMip, or the texture's exact count;
    // either way the view must start at mip 0.
    if (desc->Texture2D.MostDetailedMip != 0 ||
        (desc->Texture2D.MipLevels != UINT(-1) && desc->Texture2D.MipLevels != t->m_desc.MipLevels))
        return refuse(call, "Texture2D mips %u+%u are not the whole texture", desc->Texture2D.MostDetailedMip,
                      desc->Texture2D.MipLevels);
    return S_OK;
}

HRESULT checkRenderTargetView(const Texture* t, const D3D11_RENDER_TARGET_VIEW_DESC* desc)
{
    const char* call = "CreateRenderTargetView";
    if (!t)
        return refuse(call, "pResource is not a texture");
    if (!(t->m_desc.BindFlags & D3D11_BIND_RENDER_TARGET))
        return refuse(call, "the texture's BindFlags lack RENDER_TARGET");
    if (!desc)
        return S_OK;
    if (desc->Format != DXGI_FORMAT_UNKNOWN && desc->Format != t->m_desc.Format)
        return refuse(call, "Format %d is not the texture's", int(desc->Format));
    if (desc->ViewDimension != D3D11_RTV_DIMENSION_TEXTURE2D)
        return refuse(call, "ViewDimension %d is not TEXTURE2D", int(desc->ViewDimension));
    // Only level 0 can be rendered to.
    if (desc->Texture2D.MipSlice != 0)
        return refuse(call, "Texture2D.MipSlice %u is not 0", desc->Texture2D.MipSlice);
    return S_OK;
}

HRESULT checkDepthStencilView(const Texture* t, const D3D11_DEPTH_STENCIL_VIEW_DESC* desc)
{
    const char* call = "CreateDepthStencilView";
    if (!t)
        return refuse(call, "pResource is not a texture");
    // Depth textures were created with DEPTH_STENCIL alone, so their bind flags need no separate
    // check here.
    if (!t->isDepth())
        return refuse(call, "the texture's Format is not D24_UNORM_S8_UINT");
    if (!desc)
        return S_OK;
    if (desc->Format != DXGI_FORMAT_UNKNOWN && desc->Format != t->m_desc.Format)
        return refuse(call, "Format %d is not the texture's", int(desc->Format));
    if (desc->ViewDimension != D3D11_DSV_DIMENSION_TEXTURE2D)
        return refuse(call, "ViewDimension %d is not TEXTURE2D", int(desc->ViewDimension));
    if (desc->Texture2D.MipSlice != 0)
        return refuse(call, "Texture2D.MipSlice %u is not 0", desc->Texture2D.MipSlice);
    if (desc->Flags != 0)
        return refuse(call, "Flags 0x%x are not 0 (read-only views are not part of this layer)", desc->Flags);
    return S_OK;
}

HRESULT checkRasterizer(const D3D11_RASTERIZER_DESC* desc)
{
    const char* call = "CreateRasterizerState";
    if (!desc)
        return refuse(call, "pRasterizerDesc is NULL");
    // WIREFRAME is accepted alongside SOLID.
    if (desc->FillMode != D3D11_FILL_SOLID && desc->FillMode != D3D11_FILL_WIREFRAME)
        return refuse(call, "FillMode %d is not SOLID or WIREFRAME", int(desc->FillMode));
    // The range test accepts the values from D3D11_CULL_NONE to D3D11_CULL_BACK and nothing
    // outside them.
    if (desc->CullMode < D3D11_CULL_NONE || desc->CullMode > D3D11_CULL_BACK)
        return refuse(call, "CullMode %d is not NONE, FRONT or BACK", int(desc->CullMode));
    // Depth bias and scissor rectangles are not part of this layer.
    if (desc->DepthBias != 0 || desc->DepthBiasClamp != 0.0f || desc->SlopeScaledDepthBias != 0.0f)
        return refuse(call, "DepthBias is set (depth bias is not part of this layer)");
    if (desc->ScissorEnable)
        return refuse(call, "ScissorEnable is set (scissor rectangles are not part of this layer)");
    return S_OK;
}

HRESULT checkSampler(const D3D11_SAMPLER_DESC* desc, GLint wrap[3])
{
    const char* call = "CreateSamplerState";
    if (!desc)
        return refuse(call, "pSamplerDesc is NULL");
    const UINT f = UINT(desc->Filter);
    const bool anisotropic = desc->Filter == D3D11_FILTER_ANISOTROPIC;
    // Only bits within 0x55 may be set, the three that CreateSamplerState reads (0x1, 0x4, 0x10)
    // plus 0x40; any other bit refuses the filter.
    if ((f & ~0x55u) != 0 && !anisotropic)
        return refuse(call, "Filter 0x%x: comparison and min/max filters are not part of this layer", f);
    // On a refusal wrap may be partly filled and must not be used.
    if (!glAddress(desc->AddressU, wrap[0]))
        return refuse(call, "AddressU %d is not an address mode", int(desc->AddressU));
    if (!glAddress(desc->AddressV, wrap[1]))
        return refuse(call, "AddressV %d is not an address mode", int(desc->AddressV));
    if (!glAddress(desc->AddressW, wrap[2]))
        return refuse(call, "AddressW %d is not an address mode", int(desc->AddressW));
    // Equal MinLOD and MaxLOD are allowed and pin sampling to a single level.
    if (desc->MaxLOD < desc->MinLOD)
        return refuse(call, "MaxLOD %g is below MinLOD %g", double(desc->MaxLOD), double(desc->MinLOD));
    // MaxAnisotropy is range-checked only for the anisotropic filter; other filters ignore it.
    if (anisotropic && (desc->MaxAnisotropy < 1 || desc->MaxAnisotropy > 16))
        return refuse(call, "MaxAnisotropy %u is not within 1..16", desc->MaxAnisotropy);
    return S_OK;
}

}  // namespace gfx
