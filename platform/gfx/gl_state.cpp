// The GL state cache: rasterizer, blend and viewport applied by difference.
#include "platform/gfx/gl_state.h"

#include <cstring>

namespace gfx {
namespace {

// Direct3D fills edges through pixel centres by its top-left rule: a pixel whose
// centre lies exactly on a left or top edge is drawn, on a right or bottom edge
// it is not. llvmpipe agrees on left/right but, with row 0 at the top (our clip
// control), gives horizontal edges through centres to the pixel below. Its
// rasterizer snaps to 1/256 pixel, so moving the viewport up by one step puts
// such an edge just above the centre, which then falls the Direct3D way; no
// other edge moves by more than 1/256 pixel. Tested by
// RectangleThroughPixelCentresCoversTopLeftRule.
constexpr float kFillRuleNudgeX = 0.0f;
constexpr float kFillRuleNudgeY = -1.0f / 256.0f;

}  // namespace

void GlState::setColorMask(uint8_t mask)
{
    if (blendKnown && blend.mask == mask)
        return;
    glColorMaski(0, (mask & 1) != 0, (mask & 2) != 0, (mask & 4) != 0, (mask & 8) != 0);
    blend.mask = mask;
    ++g_stats.stateChanges;
}

void GlState::applyRaster(const D3D11_RASTERIZER_DESC* desc)
{
    D3D11_RASTERIZER_DESC d = {};
    if (desc)
        d = *desc;
    else
    {
        d.FillMode = D3D11_FILL_SOLID;
        d.CullMode = D3D11_CULL_BACK;
        d.DepthClipEnable = TRUE;
    }
    const int face = d.CullMode == D3D11_CULL_NONE ? 0 : d.CullMode == D3D11_CULL_FRONT ? int(GL_FRONT) : int(GL_BACK);
    if (face != cull)
    {
        if (face == 0)
            glDisable(GL_CULL_FACE);
        else
        {
            if (cull <= 0)
                glEnable(GL_CULL_FACE);
            glCullFace(GLenum(face));
        }
        cull = face;
        ++g_stats.stateChanges;
    }
    const GLenum front = d.FrontCounterClockwise ? GL_CCW : GL_CW;
    if (front != frontFace)
    {
        glFrontFace(front);
        frontFace = front;
        ++g_stats.stateChanges;
    }
    const GLenum mode = d.FillMode == D3D11_FILL_WIREFRAME ? GL_LINE : GL_FILL;
    if (mode != polygonMode)
    {
        glPolygonMode(GL_FRONT_AND_BACK, mode);
        polygonMode = mode;
        ++g_stats.stateChanges;
    }
    const int clamp = d.DepthClipEnable ? 0 : 1;
    if (clamp != depthClamp)
    {
        if (clamp)
            glEnable(GL_DEPTH_CLAMP);
        else
            glDisable(GL_DEPTH_CLAMP);
        depthClamp = clamp;
        ++g_stats.stateChanges;
    }
}

void GlState::applyBlend(const BlendGl& b, const float factor[4])
{
    if (!blendKnown || b.enable != blend.enable)
    {
        if (b.enable)
            glEnablei(GL_BLEND, 0);
        else
            glDisablei(GL_BLEND, 0);
        ++g_stats.stateChanges;
    }
    if (b.enable && (!blendKnown || b.src != blend.src || b.dst != blend.dst || b.srcA != blend.srcA ||
                     b.dstA != blend.dstA))
    {
        glBlendFuncSeparatei(0, b.src, b.dst, b.srcA, b.dstA);
        ++g_stats.stateChanges;
    }
    if (b.enable && (!blendKnown || b.op != blend.op || b.opA != blend.opA))
    {
        glBlendEquationSeparatei(0, b.op, b.opA);
        ++g_stats.stateChanges;
    }
    const uint8_t mask = b.mask;
    if (!blendKnown || mask != blend.mask)
    {
        glColorMaski(0, (mask & 1) != 0, (mask & 2) != 0, (mask & 4) != 0, (mask & 8) != 0);
        ++g_stats.stateChanges;
    }
    if (b.enable)
        blend = b;
    else
    {
        blend.enable = false;
        blend.mask = mask;
    }
    blendKnown = true;
    if (b.enable && std::memcmp(factor, blendColor, sizeof blendColor) != 0)
    {
        glBlendColor(factor[0], factor[1], factor[2], factor[3]);
        std::memcpy(blendColor, factor, sizeof blendColor);
        ++g_stats.stateChanges;
    }
}

void GlState::applyViewport(const D3D11_VIEWPORT* vp)
{
    float v[6] = {0, 0, 0, 0, 0, 1};
    if (vp)
    {
        v[0] = vp->TopLeftX + kFillRuleNudgeX;
        v[1] = vp->TopLeftY + kFillRuleNudgeY;
        v[2] = vp->Width;
        v[3] = vp->Height;
        v[4] = vp->MinDepth;
        v[5] = vp->MaxDepth;
    }
    if (std::memcmp(v, viewport, 4 * sizeof(float)) != 0)
    {
        glViewportIndexedf(0, v[0], v[1], v[2], v[3]);
        ++g_stats.stateChanges;
    }
    if (v[4] != viewport[4] || v[5] != viewport[5])
    {
        glDepthRangeIndexed(0, v[4], v[5]);
        ++g_stats.stateChanges;
    }
    std::memcpy(viewport, v, sizeof v);
}

}  // namespace gfx
