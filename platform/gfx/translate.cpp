// The translation tables of the graphics layer: Direct3D value, GL value.
#include "platform/gfx/translate.h"

namespace gfx {
namespace {

// One row of a translation table: a Direct3D value and the GL value it maps to.
template <class D, class G> struct Entry
{
    D d3d;
    G gl;
};

// A linear scan that returns the first row whose Direct3D value matches, or nullptr; rows need no
// particular order.
template <class D, class G, size_t N> const Entry<D, G>* find(const Entry<D, G> (&table)[N], D value)
{
    for (const auto& e : table)
        if (e.d3d == value)
            return &e;
    return nullptr;
}

// A vertex element needs a component count and normalisation besides the GL type, so this table
// has its own row type.
struct VertexFormat
{
    DXGI_FORMAT format;
    GLint components;
    GLenum type;
    GLboolean normalized;
};
// Only these four formats are vertex formats here; any other gives 0 components.
constexpr VertexFormat kVertexFormats[] = {
    {DXGI_FORMAT_R32G32B32A32_FLOAT, 4, GL_FLOAT, GL_FALSE},
    {DXGI_FORMAT_R32G32B32_FLOAT, 3, GL_FLOAT, GL_FALSE},
    {DXGI_FORMAT_R32G32_FLOAT, 2, GL_FLOAT, GL_FALSE},
    {DXGI_FORMAT_R8G8B8A8_UNORM, 4, GL_UNSIGNED_BYTE, GL_TRUE},
};

constexpr Entry<D3D11_PRIMITIVE_TOPOLOGY, GLenum> kTopologies[] = {
    {D3D11_PRIMITIVE_TOPOLOGY_POINTLIST, GL_POINTS},
    {D3D11_PRIMITIVE_TOPOLOGY_LINELIST, GL_LINES},
    {D3D11_PRIMITIVE_TOPOLOGY_LINESTRIP, GL_LINE_STRIP},
    {D3D11_PRIMITIVE_TOPOLOGY_TRIANGLELIST, GL_TRIANGLES},
    {D3D11_PRIMITIVE_TOPOLOGY_TRIANGLESTRIP, GL_TRIANGLE_STRIP},
};

// The alpha flag is false for the four colour factors, which are refused for the alpha channel.
struct BlendFactor
{
    D3D11_BLEND d3d;
    GLenum gl;
    bool alpha;  // allowed for the alpha channel
};
constexpr BlendFactor kBlendFactors[] = {
    {D3D11_BLEND_ZERO, GL_ZERO, true},
    {D3D11_BLEND_ONE, GL_ONE, true},
    {D3D11_BLEND_SRC_COLOR, GL_SRC_COLOR, false},
    {D3D11_BLEND_INV_SRC_COLOR, GL_ONE_MINUS_SRC_COLOR, false},
    {D3D11_BLEND_SRC_ALPHA, GL_SRC_ALPHA, true},
    {D3D11_BLEND_INV_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, true},
    {D3D11_BLEND_DEST_ALPHA, GL_DST_ALPHA, true},
    {D3D11_BLEND_INV_DEST_ALPHA, GL_ONE_MINUS_DST_ALPHA, true},
    {D3D11_BLEND_DEST_COLOR, GL_DST_COLOR, false},
    {D3D11_BLEND_INV_DEST_COLOR, GL_ONE_MINUS_DST_COLOR, false},
    {D3D11_BLEND_SRC_ALPHA_SAT, GL_SRC_ALPHA_SATURATE, true},
    {D3D11_BLEND_BLEND_FACTOR, GL_CONSTANT_COLOR, true},
    {D3D11_BLEND_INV_BLEND_FACTOR, GL_ONE_MINUS_CONSTANT_COLOR, true},
};

constexpr Entry<D3D11_BLEND_OP, GLenum> kBlendOps[] = {
    {D3D11_BLEND_OP_ADD, GL_FUNC_ADD},
    {D3D11_BLEND_OP_SUBTRACT, GL_FUNC_SUBTRACT},
    {D3D11_BLEND_OP_REV_SUBTRACT, GL_FUNC_REVERSE_SUBTRACT},
    {D3D11_BLEND_OP_MIN, GL_MIN},
    {D3D11_BLEND_OP_MAX, GL_MAX},
};

constexpr Entry<D3D11_TEXTURE_ADDRESS_MODE, GLint> kAddressModes[] = {
    {D3D11_TEXTURE_ADDRESS_WRAP, GL_REPEAT},
    {D3D11_TEXTURE_ADDRESS_MIRROR, GL_MIRRORED_REPEAT},
    {D3D11_TEXTURE_ADDRESS_CLAMP, GL_CLAMP_TO_EDGE},
    {D3D11_TEXTURE_ADDRESS_BORDER, GL_CLAMP_TO_BORDER},
    {D3D11_TEXTURE_ADDRESS_MIRROR_ONCE, GL_MIRROR_CLAMP_TO_EDGE},
};

}  // namespace

GLint vertexFormat(DXGI_FORMAT format, GLenum& type, GLboolean& normalized)
{
    // The outputs are set before the search, so a miss still leaves them defined as GL_FLOAT and
    // not normalised.
    type = GL_FLOAT;
    normalized = GL_FALSE;
    for (const auto& f : kVertexFormats)
        if (f.format == format)
        {
            type = f.type;
            normalized = f.normalized;
            return f.components;
        }
    return 0;
}

unsigned vertexFormatBytes(DXGI_FORMAT format)
{
    GLenum type;
    GLboolean normalized;
    const GLint n = vertexFormat(format, type, normalized);
    // Float components take 4 bytes and unsigned bytes 1: R32G32B32_FLOAT is 3 x 4 = 12 and
    // R8G8B8A8_UNORM is 4 x 1 = 4. A miss gives 0 components with type GL_FLOAT, so 0 bytes.
    return type == GL_FLOAT ? unsigned(n) * 4 : unsigned(n);
}

GLenum glTopology(D3D11_PRIMITIVE_TOPOLOGY topology)
{
    const auto* e = find(kTopologies, topology);
    return e ? e->gl : GLenum(GL_NONE);
}

bool glBlendFactor(D3D11_BLEND factor, bool alpha, GLenum& out)
{
    for (const auto& f : kBlendFactors)
        if (f.d3d == factor)
        {
            // out is written even when the factor is then refused for alpha, so callers must not
            // use it when the result is false.
            out = f.gl;
            // Any listed factor is accepted for colour; for alpha only when flagged, so
            // D3D11_BLEND_SRC_COLOR with alpha true returns false.
            return !alpha || f.alpha;
        }
    return false;
}

bool glBlendOp(D3D11_BLEND_OP op, GLenum& out)
{
    const auto* e = find(kBlendOps, op);
    // On a miss out keeps whatever the caller had in it.
    if (e)
        out = e->gl;
    return e != nullptr;
}

bool glAddress(D3D11_TEXTURE_ADDRESS_MODE mode, GLint& out)
{
    const auto* e = find(kAddressModes, mode);
    if (e)
        out = e->gl;
    return e != nullptr;
}

}  // namespace gfx
