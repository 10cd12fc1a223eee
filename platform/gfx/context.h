#pragma once
// The immediate context. State binding is lazy: the setters record bindings
// (BoundState) and the next draw resolves only what changed against what GL has
// (GlState), skipping GL calls that would not change anything. The context
// also owns the GL objects built from bindings: programs (one per shader
// pair), vertex arrays (one per layout and vertex shader) and framebuffers (one
// per colour/depth pair).
//
// Files: context.cpp (set-up, forgetting objects, framebuffers), context_bind.cpp
// (the setters), context_draw.cpp (resolving state, drawing), context_upload.cpp
// (updates and clears).
#include <epoxy/gl.h>

#include <array>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/gfx/bound_state.h"
#include "platform/gfx/constant_ring.h"
#include "platform/gfx/d3d11.h"
#include "platform/gfx/gl_state.h"

namespace gfx {

class Device;
class Texture;

// Two object ids, as the shader pair of a program (vertex shader, pixel shader
// or 0), and their hash.
using IdPair = std::pair<uint64_t, uint64_t>;
struct IdPairHash
{
    size_t operator()(const IdPair& p) const noexcept
    {
        return size_t(p.first * 0x9E3779B97F4A7C15ull ^ (p.second + 0x632BE59BD9B4E019ull));
    }
};

// A linked shader pair and the texture units of its samplers; name 0 for a pair
// that cannot draw (it does not link or has too many samplers), kept so that it
// is tried once.
struct Program
{
    GLuint name = 0;
    struct Unit
    {
        bool pixel;
        unsigned t, s;
    };
    std::vector<Unit> units;  // texture unit i samples view t of its stage with sampler s
};

// The programs of the context, by shader pair.
using ProgramCache = std::unordered_map<IdPair, Program, IdPairHash>;

struct VertexBinding
{
    GLuint buffer = 0;
    GLintptr offset = 0;
    GLsizei stride = 0;
    bool operator!=(const VertexBinding& o) const
    {
        return buffer != o.buffer || offset != o.offset || stride != o.stride;
    }
};

// A vertex array for one input layout and vertex shader, and the buffers it holds now.
struct Vao
{
    GLuint name = 0;
    uint64_t layout = 0, vs = 0;
    uint32_t slots = 0;  // input slots the attributes read
    std::array<VertexBinding, kVertexSlots> bound{};
    GLuint elements = 0;
};

class Context final : public ID3D11DeviceContext
{
public:
    explicit Context(Device* device) : m_device(device) {}
    // The context lives inside its device and counts on the device's references.
    UINT AddRef() override;
    UINT Release() override;
    HRESULT QueryInterface(REFIID riid, void** out) override;
    void GetDevice(ID3D11Device** out) override;

    void IASetInputLayout(ID3D11InputLayout* layout) override;
    void IASetPrimitiveTopology(D3D11_PRIMITIVE_TOPOLOGY topology) override;
    void IASetVertexBuffers(UINT start, UINT num, ID3D11Buffer* const* buffers, const UINT* strides,
                            const UINT* offsets) override;
    void IASetIndexBuffer(ID3D11Buffer* buffer, DXGI_FORMAT format, UINT offset) override;
    void VSSetShader(ID3D11VertexShader* shader, ID3D11ClassInstance* const*, UINT) override;
    void PSSetShader(ID3D11PixelShader* shader, ID3D11ClassInstance* const*, UINT) override;
    void VSSetConstantBuffers(UINT start, UINT num, ID3D11Buffer* const* buffers) override;
    void PSSetConstantBuffers(UINT start, UINT num, ID3D11Buffer* const* buffers) override;
    void VSSetSamplers(UINT start, UINT num, ID3D11SamplerState* const* samplers) override;
    void PSSetSamplers(UINT start, UINT num, ID3D11SamplerState* const* samplers) override;
    void VSSetShaderResources(UINT start, UINT num, ID3D11ShaderResourceView* const* views) override;
    void PSSetShaderResources(UINT start, UINT num, ID3D11ShaderResourceView* const* views) override;
    void RSSetState(ID3D11RasterizerState* state) override;
    void RSSetViewports(UINT num, const D3D11_VIEWPORT* viewports) override;
    void OMSetRenderTargets(UINT num, ID3D11RenderTargetView* const* rtvs, ID3D11DepthStencilView* dsv) override;
    void OMSetBlendState(ID3D11BlendState* state, const FLOAT factor[4], UINT) override;
    void UpdateSubresource(ID3D11Resource* dst, UINT subresource, const D3D11_BOX* box, const void* data,
                           UINT rowPitch, UINT depthPitch) override;
    void ClearRenderTargetView(ID3D11RenderTargetView* rtv, const FLOAT color[4]) override;
    void ClearDepthStencilView(ID3D11DepthStencilView* dsv, UINT flags, FLOAT depth, UINT8 stencil) override;
    void DrawIndexed(UINT count, UINT start, INT baseVertex) override;
    void Draw(UINT count, UINT start) override;
    void ClearState() override;
    void Flush() override { glFlush(); }

    // GL objects of the context, made once the device's GL context is current
    // and deleted before it goes.
    void setUpGl();
    void destroyGl();
    // Forgets an object that is being destroyed: its bindings and GL objects built on it.
    void forget(const void* object);
    void forgetTexture(GLuint texture);
    void forgetBuffer(GLuint buffer);
    void forgetSampler(GLuint sampler);
    void forgetShader(uint64_t id);
    void forgetLayout(uint64_t id);
    GLuint framebufferFor(GLuint color, GLuint depth);
    // Copies the back buffer to the window's framebuffer, scaled to width x height.
    void blitToWindow(Texture* back, int width, int height);
    // Uploads a constant buffer's content to a new slice of the ring.
    void uploadConstants(Buffer* buffer);

private:
    bool prepareDraw(const char* call);
    Program* program();
    Vao* vao();
    void bindConstants();
    void bindTextures();
    // Deletes the vertex arrays built on the layout or vertex shader with this id.
    void dropVaosOf(uint64_t id);

    Device* m_device;
    BoundState m_bound;  // what the caller bound

    // GL objects built from bindings, and what GL has now.
    ProgramCache m_programs;
    std::unordered_map<IdPair, Vao, IdPairHash> m_vaos;  // key: (input layout or 0, vertex shader)
    std::vector<std::pair<std::pair<GLuint, GLuint>, GLuint>> m_framebuffers;
    Program* m_program = nullptr;
    Vao* m_vao = nullptr;
    GLuint m_nullTexture = 0;
    GLuint m_defaultSampler = 0;
    ConstantRing m_ring;
    GlState m_gl;
};

}  // namespace gfx
