#pragma once
// The record of what the caller has bound to the context, and which parts of
// it GL has not seen yet (the dirty bits). Only pointers: the objects stay the
// caller's, and an object that is destroyed is forgotten here first.
#include <array>
#include <cstdint>

#include "platform/gfx/d3d11.h"
#include "platform/gfx/gl_state.h"

namespace gfx {

class Buffer;
class InputLayout;
class RasterizerState;
class BlendState;
class SamplerState;
template <class I> class View;
template <class I> class Shader;
using RenderTargetView = View<ID3D11RenderTargetView>;
using DepthStencilView = View<ID3D11DepthStencilView>;
using ShaderResourceView = View<ID3D11ShaderResourceView>;
using VertexShader = Shader<ID3D11VertexShader>;
using PixelShader = Shader<ID3D11PixelShader>;

enum Dirty : uint32_t
{
    kDirtyFramebuffer = 1u << 0,
    kDirtyViewport = 1u << 1,
    kDirtyRaster = 1u << 2,
    kDirtyBlend = 1u << 3,
    kDirtyProgram = 1u << 4,
    kDirtyVao = 1u << 5,
    kDirtyVertexBuffers = 1u << 6,
    kDirtyIndexBuffer = 1u << 7,
    kDirtyConstants = 1u << 8,
    kDirtyTextures = 1u << 9,
    kDirtyAll = 0xFFFFFFFFu,
};

struct BoundState
{
    struct VertexSlot
    {
        Buffer* buffer = nullptr;
        UINT stride = 0, offset = 0;
    };
    InputLayout* layout = nullptr;
    D3D11_PRIMITIVE_TOPOLOGY topology = D3D11_PRIMITIVE_TOPOLOGY_UNDEFINED;
    std::array<VertexSlot, kVertexSlots> vertexBuffers{};
    Buffer* indexBuffer = nullptr;
    DXGI_FORMAT indexFormat = DXGI_FORMAT_UNKNOWN;
    UINT indexOffset = 0;
    VertexShader* vs = nullptr;
    PixelShader* ps = nullptr;
    Buffer* constants[2][kConstantSlots] = {};  // [0] vertex stage, [1] pixel stage
    SamplerState* samplers[2][kSamplerSlots] = {};
    ShaderResourceView* views[2][kTextureSlots] = {};
    RasterizerState* raster = nullptr;
    bool hasViewport = false;
    D3D11_VIEWPORT viewport = {};
    RenderTargetView* rtv = nullptr;
    DepthStencilView* dsv = nullptr;
    BlendState* blend = nullptr;
    float blendFactor[4] = {1, 1, 1, 1};
    uint32_t dirty = kDirtyAll;

    // Sets one binding; true when it changed.
    template <class T> bool set(T*& slot, T* value)
    {
        if (slot == value)
            return false;
        slot = value;
        return true;
    }
    // Sets slots start.. of an array of n from values (NULL: all empty), marking
    // `flag` dirty when any changed.
    template <class T, class U> void setSlots(T** slots, unsigned n, UINT start, UINT num, U* const* values, uint32_t flag)
    {
        for (UINT i = 0; i < num && start + i < n; ++i)
        {
            T* v = values ? static_cast<T*>(values[i]) : nullptr;
            if (slots[start + i] != v)
            {
                slots[start + i] = v;
                dirty |= flag;
            }
        }
    }
    // Unbinds the object from every slot that holds it.
    void forget(const void* object);
    // Back to nothing bound (ClearState).
    void clear();
};

}  // namespace gfx
