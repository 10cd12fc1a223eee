// State objects: blend, rasterizer and sampler states.
#include "platform/gfx/refusal.h"
#include "platform/gfx/states.h"
#include "platform/gfx/translate.h"
#include "platform/gfx/validate.h"

namespace gfx {

// forgetSampler runs while m_name still names this sampler, before glDeleteSamplers frees the
// name, which GL may give to a later sampler.
SamplerState::~SamplerState()
{
    m_device->context().forgetSampler(m_name);
    glDeleteSamplers(1, &m_name);
}

HRESULT Device::CreateBlendState(const D3D11_BLEND_DESC* desc, ID3D11BlendState** out)
{
    const char* call = "CreateBlendState";
    // The output is cleared before any check, so every refusal leaves the caller's pointer NULL.
    if (out)
        *out = nullptr;
    // One render target, no multisampling.
    if (!desc)
        return refuse(call, "pBlendStateDesc is NULL");
    // Both flags are refused outright rather than ignored, since only RenderTarget[0] is
    // translated below.
    if (desc->AlphaToCoverageEnable)
        return refuse(call, "AlphaToCoverageEnable is set (no multisampling here)");
    if (desc->IndependentBlendEnable)
        return refuse(call, "IndependentBlendEnable is set (one render target here)");
    // With IndependentBlendEnable refused, RenderTarget[0] stands for every target, and the other
    // entries of the array are never read.
    const D3D11_RENDER_TARGET_BLEND_DESC& rt = desc->RenderTarget[0];
    BlendGl gl;
    gl.enable = rt.BlendEnable != FALSE;
    // Only the low four bits of the write mask, one per channel, are kept.
    gl.mask = rt.RenderTargetWriteMask & 0xF;
    // With blending off, the factors and operations are neither translated nor checked, so any
    // values pass and gl keeps BlendGl's defaults for them.
    if (gl.enable)
    {
        if (!glBlendFactor(rt.SrcBlend, false, gl.src))
            return refuse(call, "RenderTarget[0].SrcBlend %d is not a blend factor", int(rt.SrcBlend));
        if (!glBlendFactor(rt.DestBlend, false, gl.dst))
            return refuse(call, "RenderTarget[0].DestBlend %d is not a blend factor", int(rt.DestBlend));
        // The true argument makes glBlendFactor refuse colour factors such as SRC_COLOR for the
        // alpha factors.
        if (!glBlendFactor(rt.SrcBlendAlpha, true, gl.srcA))
            return refuse(call, "RenderTarget[0].SrcBlendAlpha %d is not an alpha blend factor",
                          int(rt.SrcBlendAlpha));
        if (!glBlendFactor(rt.DestBlendAlpha, true, gl.dstA))
            return refuse(call, "RenderTarget[0].DestBlendAlpha %d is not an alpha blend factor",
                          int(rt.DestBlendAlpha));
        if (!glBlendOp(rt.BlendOp, gl.op))
            return refuse(call, "RenderTarget[0].BlendOp %d is not a blend operation", int(rt.BlendOp));
        if (!glBlendOp(rt.BlendOpAlpha, gl.opA))
            return refuse(call, "RenderTarget[0].BlendOpAlpha %d is not a blend operation", int(rt.BlendOpAlpha));
    }
    // A NULL out only checks the description: S_FALSE says creation would have succeeded, and no
    // object is made.
    if (!out)
        return S_FALSE;
    *out = new BlendState(this, gl);
    return S_OK;
}

HRESULT Device::CreateRasterizerState(const D3D11_RASTERIZER_DESC* desc, ID3D11RasterizerState** out)
{
    if (out)
        *out = nullptr;
    // checkRasterizer refuses a NULL desc, so the dereference below only runs on a checked
    // description.
    if (HRESULT hr = checkRasterizer(desc); FAILED(hr))
        return hr;
    if (!out)
        return S_FALSE;
    *out = new RasterizerState(this, *desc);
    return S_OK;
}

HRESULT Device::CreateSamplerState(const D3D11_SAMPLER_DESC* desc, ID3D11SamplerState** out)
{
    if (out)
        *out = nullptr;
    GLint wrap[3];
    // On success checkSampler has filled wrap with the GL modes of AddressU, V and W, and desc is
    // known to be non-NULL.
    if (HRESULT hr = checkSampler(desc, wrap); FAILED(hr))
        return hr;
    if (!out)
        return S_FALSE;
    const UINT f = UINT(desc->Filter);
    const bool anisotropic = desc->Filter == D3D11_FILTER_ANISOTROPIC;
    // Only the bits 0x1, 0x4 and 0x10 of Filter are read here. For example f = 0x15 gives
    // GL_LINEAR_MIPMAP_LINEAR and a linear mag filter, f = 0x10 gives GL_LINEAR_MIPMAP_NEAREST,
    // and f = 0 gives GL_NEAREST_MIPMAP_NEAREST and GL_NEAREST.
    const bool mipLinear = f & 0x1, magLinear = f & 0x4, minLinear = f & 0x10;
    const GLint minFilter = minLinear ? (mipLinear ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR_MIPMAP_NEAREST)
                                      : (mipLinear ? GL_NEAREST_MIPMAP_LINEAR : GL_NEAREST_MIPMAP_NEAREST);
    makeCurrent();
    // Old errors are cleared so that the single glGetError below reports only the calls made for
    // this sampler.
    clearGlErrors();
    GLuint name = 0;
    glCreateSamplers(1, &name);
    glSamplerParameteri(name, GL_TEXTURE_MIN_FILTER, minFilter);
    glSamplerParameteri(name, GL_TEXTURE_MAG_FILTER, magLinear ? GL_LINEAR : GL_NEAREST);
    glSamplerParameteri(name, GL_TEXTURE_WRAP_S, wrap[0]);
    glSamplerParameteri(name, GL_TEXTURE_WRAP_T, wrap[1]);
    glSamplerParameteri(name, GL_TEXTURE_WRAP_R, wrap[2]);
    glSamplerParameterf(name, GL_TEXTURE_MIN_LOD, desc->MinLOD);
    glSamplerParameterf(name, GL_TEXTURE_MAX_LOD, desc->MaxLOD);
    glSamplerParameterf(name, GL_TEXTURE_LOD_BIAS, desc->MipLODBias);
    // BorderColor's four floats only take effect where a wrap mode is GL_CLAMP_TO_BORDER.
    glSamplerParameterfv(name, GL_TEXTURE_BORDER_COLOR, desc->BorderColor);
    // Without the extension an anisotropic sampler is still made, with the min, mag and mip
    // filters set above and no anisotropy.
    if (anisotropic && epoxy_has_gl_extension("GL_ARB_texture_filter_anisotropic"))
        glSamplerParameterf(name, GL_TEXTURE_MAX_ANISOTROPY, float(desc->MaxAnisotropy));
    // Any error from the calls above deletes the half-set sampler and returns E_FAIL, so no
    // SamplerState is made around it.
    if (glGetError() != GL_NO_ERROR)
    {
        glDeleteSamplers(1, &name);
        return E_FAIL;
    }
    *out = new SamplerState(this, name);
    return S_OK;
}

}  // namespace gfx
