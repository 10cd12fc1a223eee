#pragma once
// Direct3D-11-shaped graphics interface of the platform layer: the device, its
// immediate context, the swap chain and the resource and state objects; the
// enumerations and descriptions that create them are in d3d11_desc.h. Only what
// the program uses is declared; the implementation runs on OpenGL 4.5 core
// (gfx/device.cpp).
//
// Conventions kept from Direct3D 11: clip-space depth 0..1, row 0 of every
// render target is the top row, counter-clockwise/clockwise as seen on screen
// with y pointing down, bindings persist until replaced, Release frees an object
// when its last reference goes.
#include <cstdint>

#include "platform/gfx/d3d11_desc.h"
#include "platform/wintypes.h"

// ---------------------------------------------------------------------------
// Interface identities (GetBuffer asks for a texture by identity).

struct GUID
{
    uint32_t Data1;
    uint16_t Data2, Data3;
    uint8_t Data4[8];
};
typedef const GUID& REFIID;
template <class T> struct PlatformIid;  // specialised below for each interface that can be asked for
#ifndef _MSC_VER
#define __uuidof(T) (PlatformIid<T>::value)
#endif

// ---------------------------------------------------------------------------
// Interfaces. Every object is reference counted: creation hands out one
// reference, Release drops one and frees the object with the last.

struct IUnknown
{
    virtual UINT AddRef() = 0;
    virtual UINT Release() = 0;
    // Succeeds only for the interfaces the object implements (GetBuffer asks for ID3D11Texture2D).
    virtual HRESULT QueryInterface(REFIID riid, void** ppvObject) = 0;

protected:
    virtual ~IUnknown() = default;
};

struct ID3D11Device;

struct ID3D11DeviceChild : IUnknown
{
    virtual void GetDevice(ID3D11Device** ppDevice) = 0;
};

struct ID3D11Resource : ID3D11DeviceChild
{
};
struct ID3D11Buffer : ID3D11Resource
{
    virtual void GetDesc(D3D11_BUFFER_DESC* pDesc) = 0;
};
struct ID3D11Texture2D : ID3D11Resource
{
    virtual void GetDesc(D3D11_TEXTURE2D_DESC* pDesc) = 0;
};

struct ID3D11View : ID3D11DeviceChild
{
    // The resource behind the view, with a reference added.
    virtual void GetResource(ID3D11Resource** ppResource) = 0;
};
struct ID3D11RenderTargetView : ID3D11View
{
};
struct ID3D11DepthStencilView : ID3D11View
{
};
struct ID3D11ShaderResourceView : ID3D11View
{
};

struct ID3D11InputLayout : ID3D11DeviceChild
{
};
struct ID3D11RasterizerState : ID3D11DeviceChild
{
};
struct ID3D11SamplerState : ID3D11DeviceChild
{
};
struct ID3D11BlendState : ID3D11DeviceChild
{
};
struct ID3D11VertexShader : ID3D11DeviceChild
{
};
struct ID3D11PixelShader : ID3D11DeviceChild
{
};
// Dynamic shader linkage does not exist in this layer: callers pass NULL.
struct ID3D11ClassLinkage : ID3D11DeviceChild
{
};
struct ID3D11ClassInstance : ID3D11DeviceChild
{
};
struct IDXGIAdapter : IUnknown
{
};

struct ID3D11DeviceContext : ID3D11DeviceChild
{
    // Input assembler.
    virtual void IASetInputLayout(ID3D11InputLayout* pInputLayout) = 0;
    virtual void IASetPrimitiveTopology(D3D11_PRIMITIVE_TOPOLOGY Topology) = 0;
    virtual void IASetVertexBuffers(UINT StartSlot, UINT NumBuffers, ID3D11Buffer* const* ppVertexBuffers,
                                    const UINT* pStrides, const UINT* pOffsets) = 0;
    virtual void IASetIndexBuffer(ID3D11Buffer* pIndexBuffer, DXGI_FORMAT Format, UINT Offset) = 0;

    // Shader stages.
    virtual void VSSetShader(ID3D11VertexShader* pVertexShader, ID3D11ClassInstance* const* ppClassInstances,
                             UINT NumClassInstances) = 0;
    virtual void PSSetShader(ID3D11PixelShader* pPixelShader, ID3D11ClassInstance* const* ppClassInstances,
                             UINT NumClassInstances) = 0;
    virtual void VSSetConstantBuffers(UINT StartSlot, UINT NumBuffers, ID3D11Buffer* const* ppConstantBuffers) = 0;
    virtual void PSSetConstantBuffers(UINT StartSlot, UINT NumBuffers, ID3D11Buffer* const* ppConstantBuffers) = 0;
    virtual void VSSetSamplers(UINT StartSlot, UINT NumSamplers, ID3D11SamplerState* const* ppSamplers) = 0;
    virtual void PSSetSamplers(UINT StartSlot, UINT NumSamplers, ID3D11SamplerState* const* ppSamplers) = 0;
    virtual void VSSetShaderResources(UINT StartSlot, UINT NumViews,
                                      ID3D11ShaderResourceView* const* ppShaderResourceViews) = 0;
    virtual void PSSetShaderResources(UINT StartSlot, UINT NumViews,
                                      ID3D11ShaderResourceView* const* ppShaderResourceViews) = 0;

    // Rasterizer.
    virtual void RSSetState(ID3D11RasterizerState* pRasterizerState) = 0;
    virtual void RSSetViewports(UINT NumViewports, const D3D11_VIEWPORT* pViewports) = 0;

    // Output merger.
    virtual void OMSetRenderTargets(UINT NumViews, ID3D11RenderTargetView* const* ppRenderTargetViews,
                                    ID3D11DepthStencilView* pDepthStencilView) = 0;
    virtual void OMSetBlendState(ID3D11BlendState* pBlendState, const FLOAT BlendFactor[4], UINT SampleMask) = 0;

    // Resources.
    virtual void UpdateSubresource(ID3D11Resource* pDstResource, UINT DstSubresource, const D3D11_BOX* pDstBox,
                                   const void* pSrcData, UINT SrcRowPitch, UINT SrcDepthPitch) = 0;
    virtual void ClearRenderTargetView(ID3D11RenderTargetView* pRenderTargetView, const FLOAT ColorRGBA[4]) = 0;
    virtual void ClearDepthStencilView(ID3D11DepthStencilView* pDepthStencilView, UINT ClearFlags, FLOAT Depth,
                                       UINT8 Stencil) = 0;

    // Drawing.
    virtual void DrawIndexed(UINT IndexCount, UINT StartIndexLocation, INT BaseVertexLocation) = 0;
    virtual void Draw(UINT VertexCount, UINT StartVertexLocation) = 0;

    // Every binding back to its default (nothing bound, default states, no viewport).
    virtual void ClearState() = 0;
    virtual void Flush() = 0;
};

struct ID3D11Device : IUnknown
{
    // Buffers take their initial data here; a ByteWidth of 0 fails with E_INVALIDARG.
    virtual HRESULT CreateBuffer(const D3D11_BUFFER_DESC* pDesc, const D3D11_SUBRESOURCE_DATA* pInitialData,
                                 ID3D11Buffer** ppBuffer) = 0;
    // R8G8B8A8_UNORM (shader resource or render target; pInitialData one entry per mip level) or
    // D24_UNORM_S8_UINT (depth stencil, no initial data).
    virtual HRESULT CreateTexture2D(const D3D11_TEXTURE2D_DESC* pDesc, const D3D11_SUBRESOURCE_DATA* pInitialData,
                                    ID3D11Texture2D** ppTexture2D) = 0;
    virtual HRESULT CreateShaderResourceView(ID3D11Resource* pResource, const D3D11_SHADER_RESOURCE_VIEW_DESC* pDesc,
                                             ID3D11ShaderResourceView** ppSRView) = 0;
    virtual HRESULT CreateRenderTargetView(ID3D11Resource* pResource, const D3D11_RENDER_TARGET_VIEW_DESC* pDesc,
                                           ID3D11RenderTargetView** ppRTView) = 0;
    virtual HRESULT CreateDepthStencilView(ID3D11Resource* pResource, const D3D11_DEPTH_STENCIL_VIEW_DESC* pDesc,
                                           ID3D11DepthStencilView** ppDepthStencilView) = 0;
    // The elements are matched to the vertex shader's inputs by semantic name and index.
    virtual HRESULT CreateInputLayout(const D3D11_INPUT_ELEMENT_DESC* pInputElementDescs, UINT NumElements,
                                      const void* pShaderBytecodeWithInputSignature, SIZE_T BytecodeLength,
                                      ID3D11InputLayout** ppInputLayout) = 0;
    // The bytecode is what D3DX11CompileFromFileA put into its blob.
    virtual HRESULT CreateVertexShader(const void* pShaderBytecode, SIZE_T BytecodeLength,
                                       ID3D11ClassLinkage* pClassLinkage, ID3D11VertexShader** ppVertexShader) = 0;
    virtual HRESULT CreatePixelShader(const void* pShaderBytecode, SIZE_T BytecodeLength,
                                      ID3D11ClassLinkage* pClassLinkage, ID3D11PixelShader** ppPixelShader) = 0;
    virtual HRESULT CreateBlendState(const D3D11_BLEND_DESC* pBlendStateDesc, ID3D11BlendState** ppBlendState) = 0;
    virtual HRESULT CreateRasterizerState(const D3D11_RASTERIZER_DESC* pRasterizerDesc,
                                          ID3D11RasterizerState** ppRasterizerState) = 0;
    virtual HRESULT CreateSamplerState(const D3D11_SAMPLER_DESC* pSamplerDesc,
                                       ID3D11SamplerState** ppSamplerState) = 0;
    virtual void GetImmediateContext(ID3D11DeviceContext** ppImmediateContext) = 0;
    virtual D3D_FEATURE_LEVEL GetFeatureLevel() = 0;
};

struct IDXGISwapChain : IUnknown
{
    // Buffer 0 only, asked for as __uuidof(ID3D11Texture2D).
    virtual HRESULT GetBuffer(UINT Buffer, REFIID riid, void** ppSurface) = 0;
    // Shows the back buffer in the window (nothing to show on the headless device); never waits.
    virtual HRESULT Present(UINT SyncInterval, UINT Flags) = 0;
    virtual HRESULT GetDesc(DXGI_SWAP_CHAIN_DESC* pDesc) = 0;
};

// Interface identities.
extern const GUID IID_IUnknown;
extern const GUID IID_ID3D11Resource;
extern const GUID IID_ID3D11Texture2D;
template <> struct PlatformIid<IUnknown> { static constexpr const GUID& value = IID_IUnknown; };
template <> struct PlatformIid<ID3D11Resource> { static constexpr const GUID& value = IID_ID3D11Resource; };
template <> struct PlatformIid<ID3D11Texture2D> { static constexpr const GUID& value = IID_ID3D11Texture2D; };

// Creates the one device, its immediate context and a swap chain. The device is
// OpenGL 4.5 core: every driver type gives the same device. Without an
// OutputWindow (or after gfxUseHeadless(true), headless.h) the device renders
// off screen (EGL, no surface) at BufferDesc.Width x Height. Returns a failure
// code and leaves the outputs NULL when no GL 4.5 context can be made.
// Any of the output pointers may be NULL.
HRESULT D3D11CreateDeviceAndSwapChain(IDXGIAdapter* pAdapter, D3D_DRIVER_TYPE DriverType, HMODULE Software,
                                      UINT Flags, const D3D_FEATURE_LEVEL* pFeatureLevels, UINT FeatureLevels,
                                      UINT SDKVersion, const DXGI_SWAP_CHAIN_DESC* pSwapChainDesc,
                                      IDXGISwapChain** ppSwapChain, ID3D11Device** ppDevice,
                                      D3D_FEATURE_LEVEL* pFeatureLevel, ID3D11DeviceContext** ppImmediateContext);
