#pragma once
// The state objects (states.cpp): rasterizer and blend states are their
// descriptions, kept for the context's state cache; a sampler state is a GL
// sampler object.
#include <epoxy/gl.h>

#include "platform/gfx/device_child.h"
#include "platform/gfx/gl_state.h"

namespace gfx {

class RasterizerState final : public Child<ID3D11RasterizerState>
{
public:
    RasterizerState(Device* d, const D3D11_RASTERIZER_DESC& desc) : Child(d), m_desc(desc) {}
    D3D11_RASTERIZER_DESC m_desc;
};

class BlendState final : public Child<ID3D11BlendState>
{
public:
    BlendState(Device* d, const BlendGl& gl) : Child(d), m_gl(gl) {}
    BlendGl m_gl;
};

class SamplerState final : public Child<ID3D11SamplerState>
{
public:
    SamplerState(Device* d, GLuint name) : Child(d), m_name(name) {}
    ~SamplerState() override;
    GLuint m_name;
};

}  // namespace gfx
