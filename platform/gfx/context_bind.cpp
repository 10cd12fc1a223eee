// The context's setters: they record bindings and mark what the next draw resolves.
#include "platform/gfx/context.h"
#include "platform/gfx/resources.h"
#include "platform/gfx/shaders.h"
#include "platform/gfx/states.h"

namespace gfx {

void Context::IASetInputLayout(ID3D11InputLayout* layout)
{
    // The vertex array is keyed by input layout and vertex shader, so a changed layout marks it
    // for the next draw; the dirty bit is raised only when set reports a change.
    if (m_bound.set(m_bound.layout, static_cast<InputLayout*>(layout)))
        m_bound.dirty |= kDirtyVao;
}

// Topology has no dirty bit: each draw reads it directly and turns it into a GL mode.
void Context::IASetPrimitiveTopology(D3D11_PRIMITIVE_TOPOLOGY topology) { m_bound.topology = topology; }

void Context::IASetVertexBuffers(UINT start, UINT num, ID3D11Buffer* const* buffers, const UINT* strides,
                                 const UINT* offsets)
{
    // Slots past kVertexSlots are skipped without notice; with start = kVertexSlots - 1 and num =
    // 3, only one slot is written. NULL arrays give a NULL buffer, stride 0 or offset 0.
    for (UINT i = 0; i < num && start + i < kVertexSlots; ++i)
    {
        BoundState::VertexSlot slot;
        slot.buffer = buffers ? static_cast<Buffer*>(buffers[i]) : nullptr;
        slot.stride = strides ? strides[i] : 0;
        slot.offset = offsets ? offsets[i] : 0;
        BoundState::VertexSlot& cur = m_bound.vertexBuffers[start + i];
        // Only a real change marks the buffers dirty, so binding the same buffers again costs the
        // next draw no GL work.
        if (cur.buffer != slot.buffer || cur.stride != slot.stride || cur.offset != slot.offset)
        {
            cur = slot;
            m_bound.dirty |= kDirtyVertexBuffers;
        }
    }
}

void Context::IASetIndexBuffer(ID3D11Buffer* buffer, DXGI_FORMAT format, UINT offset)
{
    Buffer* b = static_cast<Buffer*>(buffer);
    // Only the buffer's identity raises the dirty bit; format and offset are read by DrawIndexed
    // at each draw, so they need none.
    if (b != m_bound.indexBuffer)
        m_bound.dirty |= kDirtyIndexBuffer;
    m_bound.indexBuffer = b;
    m_bound.indexFormat = format;
    m_bound.indexOffset = offset;
}

void Context::VSSetShader(ID3D11VertexShader* shader, ID3D11ClassInstance* const*, UINT)
{
    // The vertex shader is part of both the program key and the vertex-array key, so both are
    // resolved again.
    if (m_bound.set(m_bound.vs, static_cast<VertexShader*>(shader)))
        m_bound.dirty |= kDirtyProgram | kDirtyVao;
}

void Context::PSSetShader(ID3D11PixelShader* shader, ID3D11ClassInstance* const*, UINT)
{
    if (m_bound.set(m_bound.ps, static_cast<PixelShader*>(shader)))
        m_bound.dirty |= kDirtyProgram;
}

void Context::VSSetConstantBuffers(UINT start, UINT num, ID3D11Buffer* const* buffers)
{
    // Index 0 is the vertex stage and 1 the pixel stage, the order the stage loops of
    // bindConstants and bindTextures use.
    m_bound.setSlots(m_bound.constants[0], kConstantSlots, start, num, buffers, kDirtyConstants);
}

void Context::PSSetConstantBuffers(UINT start, UINT num, ID3D11Buffer* const* buffers)
{
    m_bound.setSlots(m_bound.constants[1], kConstantSlots, start, num, buffers, kDirtyConstants);
}

void Context::VSSetSamplers(UINT start, UINT num, ID3D11SamplerState* const* samplers)
{
    // Samplers and views share kDirtyTextures because bindTextures resolves both together for each
    // texture unit.
    m_bound.setSlots(m_bound.samplers[0], kSamplerSlots, start, num, samplers, kDirtyTextures);
}

void Context::PSSetSamplers(UINT start, UINT num, ID3D11SamplerState* const* samplers)
{
    m_bound.setSlots(m_bound.samplers[1], kSamplerSlots, start, num, samplers, kDirtyTextures);
}

void Context::VSSetShaderResources(UINT start, UINT num, ID3D11ShaderResourceView* const* views)
{
    m_bound.setSlots(m_bound.views[0], kTextureSlots, start, num, views, kDirtyTextures);
}

void Context::PSSetShaderResources(UINT start, UINT num, ID3D11ShaderResourceView* const* views)
{
    m_bound.setSlots(m_bound.views[1], kTextureSlots, start, num, views, kDirtyTextures);
}

void Context::RSSetState(ID3D11RasterizerState* state)
{
    if (m_bound.set(m_bound.raster, static_cast<RasterizerState*>(state)))
        m_bound.dirty |= kDirtyRaster;
}

void Context::RSSetViewports(UINT num, const D3D11_VIEWPORT* viewports)
{
    // Only the first viewport is kept; num 0 or NULL viewports means none. The bit is raised even
    // when nothing changed.
    m_bound.hasViewport = num > 0 && viewports;
    if (m_bound.hasViewport)
        m_bound.viewport = viewports[0];
    m_bound.dirty |= kDirtyViewport;
}

void Context::OMSetRenderTargets(UINT num, ID3D11RenderTargetView* const* rtvs, ID3D11DepthStencilView* dsv)
{
    // Only the first render target is kept. With none and no depth view, the next draw is refused.
    RenderTargetView* rtv = num > 0 && rtvs ? static_cast<RenderTargetView*>(rtvs[0]) : nullptr;
    DepthStencilView* depth = static_cast<DepthStencilView*>(dsv);
    if (rtv != m_bound.rtv || depth != m_bound.dsv)
        m_bound.dirty |= kDirtyFramebuffer;
    m_bound.rtv = rtv;
    m_bound.dsv = depth;
}

void Context::OMSetBlendState(ID3D11BlendState* state, const FLOAT factor[4], UINT)
{
    m_bound.blend = static_cast<BlendState*>(state);
    for (int i = 0; i < 4; ++i)
        m_bound.blendFactor[i] = factor ? factor[i] : 1.0f;
    m_bound.dirty |= kDirtyBlend;
}

// Only the recorded bindings are reset; m_gl and the cached program and vertex array keep what GL
// has, so later draws still compare against real GL state.
void Context::ClearState() { m_bound.clear(); }

}  // namespace gfx
