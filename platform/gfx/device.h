#pragma once
// The device: creates the objects, owns the immediate context and the GL
// context they all use. Creation of each object kind lives with that kind
// (buffer.cpp, texture.cpp, views.cpp, shader.cpp, input_layout.cpp,
// states.cpp); device.cpp holds the device itself and D3D11CreateDeviceAndSwapChain.
#include "platform/gfx/context.h"
#include "platform/gfx/gfx_internal.h"
#include "platform/gfx/gl_context.h"
#include "platform/gfx/ref_counted.h"

namespace gfx {

// Drops GL errors left by earlier calls, before calls whose errors are checked.
inline void clearGlErrors()
{
    while (glGetError() != GL_NO_ERROR)
    {
    }
}

class Device final : public RefCounted<ID3D11Device>
{
public:
    Device() : m_context(this) {}

    HRESULT CreateBuffer(const D3D11_BUFFER_DESC* desc, const D3D11_SUBRESOURCE_DATA* data,
                         ID3D11Buffer** out) override;
    HRESULT CreateTexture2D(const D3D11_TEXTURE2D_DESC* desc, const D3D11_SUBRESOURCE_DATA* data,
                            ID3D11Texture2D** out) override;
    HRESULT CreateShaderResourceView(ID3D11Resource* resource, const D3D11_SHADER_RESOURCE_VIEW_DESC* desc,
                                     ID3D11ShaderResourceView** out) override;
    HRESULT CreateRenderTargetView(ID3D11Resource* resource, const D3D11_RENDER_TARGET_VIEW_DESC* desc,
                                   ID3D11RenderTargetView** out) override;
    HRESULT CreateDepthStencilView(ID3D11Resource* resource, const D3D11_DEPTH_STENCIL_VIEW_DESC* desc,
                                   ID3D11DepthStencilView** out) override;
    HRESULT CreateInputLayout(const D3D11_INPUT_ELEMENT_DESC* elements, UINT count, const void* code, SIZE_T size,
                              ID3D11InputLayout** out) override;
    HRESULT CreateVertexShader(const void* code, SIZE_T size, ID3D11ClassLinkage*,
                               ID3D11VertexShader** out) override;
    HRESULT CreatePixelShader(const void* code, SIZE_T size, ID3D11ClassLinkage*, ID3D11PixelShader** out) override;
    HRESULT CreateBlendState(const D3D11_BLEND_DESC* desc, ID3D11BlendState** out) override;
    HRESULT CreateRasterizerState(const D3D11_RASTERIZER_DESC* desc, ID3D11RasterizerState** out) override;
    HRESULT CreateSamplerState(const D3D11_SAMPLER_DESC* desc, ID3D11SamplerState** out) override;
    void GetImmediateContext(ID3D11DeviceContext** out) override;
    D3D_FEATURE_LEVEL GetFeatureLevel() override { return m_featureLevel; }

    // Each makes the GL context and makes it current: false when that fails or
    // the GL version is below 4.5.
    bool createHeadless();
    bool createWindowed(SDL_Window* window);
    // Makes this device's GL context current, when another one is.
    void makeCurrent();
    Context& context() { return m_context; }
    GlContext& gl() { return m_gl; }
    D3D_FEATURE_LEVEL m_featureLevel = D3D_FEATURE_LEVEL_11_0;

private:
    ~Device() override = default;
    // The last reference went: GL objects, the GL context, the device.
    void released() override;
    HRESULT createShader(const char* call, const void* code, SIZE_T size, Stage stage, void** out);

    Context m_context;
    GlContext m_gl;
    static Device* s_current;
};

}  // namespace gfx
