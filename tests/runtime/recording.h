#pragma once
// Stand-ins for the device and its context that pass every call on to the real ones and record
// what the runtime asked for: the constant block at each upload, the draws, the states bound.
// A test swaps them into g_device / g_context for the code under test and swaps back after.
#include <vector>

#include "runtime/renderer.h"

// Tests compare its pointers by identity with the renderer's globals. They are stored as passed,
// with no AddRef, so they are only meaningful while those objects live.
struct RecordedDraw
{
    // All-zero if no constant upload happened before the draw, because m_block starts
    // value-initialised.
    ConstantBuffer block;                  // the last constant block uploaded before the draw
    ID3D11RasterizerState* rasterizer;
    ID3D11ShaderResourceView* texture0;
    ID3D11SamplerState* psSampler0;
    ID3D11Buffer* vertexBuffer;
    UINT indexCount;
};

// Only DrawIndexed produces a RecordedDraw. A plain Draw is forwarded but leaves draws unchanged.
class RecordingContext : public ID3D11DeviceContext
{
public:
    explicit RecordingContext(ID3D11DeviceContext* real) : m_real(real) {}

    // One entry per DrawIndexed, in call order. The frame tests expect the six skybox faces first,
    // then the scene's models.
    std::vector<RecordedDraw> draws;
    // One entry per upload into g_constantBuffer, in order. Index 0 is the first upload, which the
    // frame tests treat as the skybox block.
    std::vector<ConstantBuffer> uploads;
    // Counts every RSSetState call, including repeats of the same state and null.
    int rasterizerBinds = 0;

    UINT AddRef() override { return m_real->AddRef(); }
    UINT Release() override { return m_real->Release(); }
    HRESULT QueryInterface(REFIID riid, void** out) override { return m_real->QueryInterface(riid, out); }
    void GetDevice(ID3D11Device** device) override { m_real->GetDevice(device); }

    void IASetInputLayout(ID3D11InputLayout* l) override { m_real->IASetInputLayout(l); }
    void IASetPrimitiveTopology(D3D11_PRIMITIVE_TOPOLOGY t) override { m_real->IASetPrimitiveTopology(t); }
    void IASetVertexBuffers(UINT s, UINT n, ID3D11Buffer* const* b, const UINT* st, const UINT* o) override
    {
        // Only slot 0 is tracked. A call for another start slot, or with n == 0, leaves the
        // previous buffer recorded.
        if (s == 0 && n >= 1)
            m_vb = b[0];
        m_real->IASetVertexBuffers(s, n, b, st, o);
    }
    void IASetIndexBuffer(ID3D11Buffer* b, DXGI_FORMAT f, UINT o) override { m_real->IASetIndexBuffer(b, f, o); }
    void VSSetShader(ID3D11VertexShader* s, ID3D11ClassInstance* const* c, UINT n) override
    {
        m_real->VSSetShader(s, c, n);
    }
    void PSSetShader(ID3D11PixelShader* s, ID3D11ClassInstance* const* c, UINT n) override
    {
        m_real->PSSetShader(s, c, n);
    }
    void VSSetConstantBuffers(UINT s, UINT n, ID3D11Buffer* const* b) override { m_real->VSSetConstantBuffers(s, n, b); }
    void PSSetConstantBuffers(UINT s, UINT n, ID3D11Buffer* const* b) override { m_real->PSSetConstantBuffers(s, n, b); }
    void VSSetSamplers(UINT s, UINT n, ID3D11SamplerState* const* p) override { m_real->VSSetSamplers(s, n, p); }
    void PSSetSamplers(UINT s, UINT n, ID3D11SamplerState* const* p) override
    {
        // Same slot-0 rule as the vertex buffers: binding samplers from slot 1 up keeps the
        // previous slot-0 sampler.
        if (s == 0 && n >= 1)
            m_sampler = p[0];
        m_real->PSSetSamplers(s, n, p);
    }
    void VSSetShaderResources(UINT s, UINT n, ID3D11ShaderResourceView* const* v) override
    {
        m_real->VSSetShaderResources(s, n, v);
    }
    void PSSetShaderResources(UINT s, UINT n, ID3D11ShaderResourceView* const* v) override
    {
        // Vertex-shader resources are not tracked. Only the pixel shader's slot 0 reaches
        // RecordedDraw::texture0.
        if (s == 0 && n >= 1)
            m_t0 = v[0];
        m_real->PSSetShaderResources(s, n, v);
    }
    void RSSetState(ID3D11RasterizerState* r) override
    {
        // The recorded state is whatever was last set, including null. It is never reset between
        // draws.
        m_rs = r;
        rasterizerBinds++;
        m_real->RSSetState(r);
    }
    void RSSetViewports(UINT n, const D3D11_VIEWPORT* v) override { m_real->RSSetViewports(n, v); }
    void OMSetRenderTargets(UINT n, ID3D11RenderTargetView* const* r, ID3D11DepthStencilView* d) override
    {
        m_real->OMSetRenderTargets(n, r, d);
    }
    void OMSetBlendState(ID3D11BlendState* b, const FLOAT f[4], UINT m) override { m_real->OMSetBlendState(b, f, m); }
    void UpdateSubresource(ID3D11Resource* r, UINT s, const D3D11_BOX* box, const void* data, UINT rp,
                           UINT dp) override
    {
        // g_constantBuffer is read at call time, so the renderer must have created it before the
        // swap. A full ConstantBuffer is copied from data whatever box is given.
        if (r == g_constantBuffer)
        {
            m_block = *static_cast<const ConstantBuffer*>(data);
            uploads.push_back(m_block);
        }
        m_real->UpdateSubresource(r, s, box, data, rp, dp);
    }
    void ClearRenderTargetView(ID3D11RenderTargetView* v, const FLOAT c[4]) override
    {
        m_real->ClearRenderTargetView(v, c);
    }
    void ClearDepthStencilView(ID3D11DepthStencilView* v, UINT f, FLOAT d, UINT8 s) override
    {
        m_real->ClearDepthStencilView(v, f, d, s);
    }
    void DrawIndexed(UINT count, UINT start, INT base) override
    {
        // The snapshot is taken before forwarding, so it is recorded even if the real draw does
        // nothing.
        draws.push_back(RecordedDraw{m_block, m_rs, m_t0, m_sampler, m_vb, count});
        m_real->DrawIndexed(count, start, base);
    }
    void Draw(UINT count, UINT start) override { m_real->Draw(count, start); }
    void ClearState() override { m_real->ClearState(); }
    void Flush() override { m_real->Flush(); }

private:
    // Not owned: nothing here releases it, and it must outlive the recorder.
    ID3D11DeviceContext* m_real;
    // The last block uploaded and the last state bound. They start zero or null, so a draw before
    // any bind records nulls.
    ConstantBuffer m_block = {};
    ID3D11RasterizerState* m_rs = nullptr;
    ID3D11ShaderResourceView* m_t0 = nullptr;
    ID3D11SamplerState* m_sampler = nullptr;
    ID3D11Buffer* m_vb = nullptr;
};

// A device that refuses to create buffers of the given bind flags and passes everything else on.
class RefusingDevice : public ID3D11Device
{
public:
    // The refused flags are matched with a bitwise AND. A buffer is refused if any of its bind
    // flags is among them, and a value of 0 refuses nothing.
    RefusingDevice(ID3D11Device* real, UINT refusedBindFlags) : m_real(real), m_refused(refusedBindFlags) {}

    UINT AddRef() override { return m_real->AddRef(); }
    UINT Release() override { return m_real->Release(); }
    HRESULT QueryInterface(REFIID riid, void** out) override { return m_real->QueryInterface(riid, out); }

    HRESULT CreateBuffer(const D3D11_BUFFER_DESC* d, const D3D11_SUBRESOURCE_DATA* i, ID3D11Buffer** b) override
    {
        if (d->BindFlags & m_refused)
        {
            *b = nullptr;
            return E_OUTOFMEMORY;
        }
        return m_real->CreateBuffer(d, i, b);
    }
    HRESULT CreateTexture2D(const D3D11_TEXTURE2D_DESC* d, const D3D11_SUBRESOURCE_DATA* i,
                            ID3D11Texture2D** t) override
    {
        return m_real->CreateTexture2D(d, i, t);
    }
    HRESULT CreateShaderResourceView(ID3D11Resource* r, const D3D11_SHADER_RESOURCE_VIEW_DESC* d,
                                     ID3D11ShaderResourceView** v) override
    {
        return m_real->CreateShaderResourceView(r, d, v);
    }
    HRESULT CreateRenderTargetView(ID3D11Resource* r, const D3D11_RENDER_TARGET_VIEW_DESC* d,
                                   ID3D11RenderTargetView** v) override
    {
        return m_real->CreateRenderTargetView(r, d, v);
    }
    HRESULT CreateDepthStencilView(ID3D11Resource* r, const D3D11_DEPTH_STENCIL_VIEW_DESC* d,
                                   ID3D11DepthStencilView** v) override
    {
        return m_real->CreateDepthStencilView(r, d, v);
    }
    HRESULT CreateInputLayout(const D3D11_INPUT_ELEMENT_DESC* e, UINT n, const void* c, SIZE_T s,
                              ID3D11InputLayout** l) override
    {
        return m_real->CreateInputLayout(e, n, c, s, l);
    }
    HRESULT CreateVertexShader(const void* c, SIZE_T s, ID3D11ClassLinkage* l, ID3D11VertexShader** v) override
    {
        return m_real->CreateVertexShader(c, s, l, v);
    }
    HRESULT CreatePixelShader(const void* c, SIZE_T s, ID3D11ClassLinkage* l, ID3D11PixelShader** p) override
    {
        return m_real->CreatePixelShader(c, s, l, p);
    }
    HRESULT CreateBlendState(const D3D11_BLEND_DESC* d, ID3D11BlendState** b) override
    {
        return m_real->CreateBlendState(d, b);
    }
    HRESULT CreateRasterizerState(const D3D11_RASTERIZER_DESC* d, ID3D11RasterizerState** r) override
    {
        return m_real->CreateRasterizerState(d, r);
    }
    HRESULT CreateSamplerState(const D3D11_SAMPLER_DESC* d, ID3D11SamplerState** s) override
    {
        return m_real->CreateSamplerState(d, s);
    }
    void GetImmediateContext(ID3D11DeviceContext** c) override { m_real->GetImmediateContext(c); }
    D3D_FEATURE_LEVEL GetFeatureLevel() override { return m_real->GetFeatureLevel(); }

private:
    ID3D11Device* m_real;
    UINT m_refused;
};

// Puts a stand-in into a global for the life of the object.
template <class T>
class Swapped
{
public:
    // The global is held by reference and its old value saved. Scopes that end in reverse order of
    // creation undo nested swaps correctly.
    Swapped(T*& global, T* replacement) : m_global(global), m_saved(global) { global = replacement; }
    ~Swapped() { m_global = m_saved; }

private:
    // A reference to the global itself, so the destructor writes back into the same variable the
    // code under test reads.
    T*& m_global;
    T* m_saved;
};
