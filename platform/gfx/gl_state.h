#pragma once
// What GL has now: the state cache of the context. Each apply function issues
// only the GL calls that change something, and counts them in
// GfxStats::stateChanges.
#include <epoxy/gl.h>

#include <cstdint>

#include "platform/gfx/d3d11.h"
#include "platform/gfx/gfx_internal.h"
#include "platform/gfx/headless.h"

namespace gfx {

constexpr unsigned kTextureSlots = 16;
constexpr unsigned kSamplerSlots = 16;
constexpr unsigned kVertexSlots = 16;

// The counters behind gfxStats().
extern GfxStats g_stats;

// A blend state as GL takes it (render target 0).
struct BlendGl
{
    bool enable = false;
    GLenum src = GL_ONE, dst = GL_ZERO, op = GL_FUNC_ADD;
    GLenum srcA = GL_ONE, dstA = GL_ZERO, opA = GL_FUNC_ADD;
    uint8_t mask = 0xF;
    bool operator==(const BlendGl& o) const
    {
        return enable == o.enable && src == o.src && dst == o.dst && op == o.op && srcA == o.srcA &&
               dstA == o.dstA && opA == o.opA && mask == o.mask;
    }
};

struct GlState
{
    GLuint framebuffer = ~0u;
    GLuint program = ~0u;
    GLuint vao = ~0u;
    uint64_t uniform[2 * kConstantSlots] = {};  // upload number bound at each binding point, 0 none
    GLuint unitTexture[2 * kTextureSlots] = {};
    GLuint unitSampler[2 * kTextureSlots] = {};
    int cull = -1;  // 0 none, else GL face
    GLenum frontFace = 0;
    GLenum polygonMode = 0;
    int depthClamp = -1;
    BlendGl blend;
    bool blendKnown = false;
    float blendColor[4] = {-1, -1, -1, -1};
    float viewport[6] = {-1, -1, -1, -1, -1, -1};

    // The rasterizer state (NULL: the Direct3D default, solid, back faces culled, depth clip on).
    void applyRaster(const D3D11_RASTERIZER_DESC* desc);
    // The blend state and, while blending, the blend factor.
    void applyBlend(const BlendGl& b, const float factor[4]);
    // The viewport (NULL: none set, an empty one) moved by the fill-rule nudge.
    void applyViewport(const D3D11_VIEWPORT* viewport);
    // The colour write mask alone (clears and the window copy write every channel).
    void setColorMask(uint8_t mask);
};

}  // namespace gfx
