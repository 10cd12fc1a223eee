#pragma once
// Direct3D enumerations to GL: one table per kind (translate.cpp). Each lookup
// is false (or 0, GL_NONE) for a value the layer does not take.
#include <epoxy/gl.h>

#include "platform/gfx/d3d11.h"

namespace gfx {

// A vertex element's format: GL component count, type and normalisation; 0
// components when the format is not a vertex format of this layer.
GLint vertexFormat(DXGI_FORMAT format, GLenum& type, GLboolean& normalized);
// Bytes of one vertex element of the format (0 when it is not one).
unsigned vertexFormatBytes(DXGI_FORMAT format);

// GL_NONE for a topology that does not draw (UNDEFINED or not supported).
GLenum glTopology(D3D11_PRIMITIVE_TOPOLOGY topology);

// Colour factors are refused for the alpha channel, as Direct3D does.
bool glBlendFactor(D3D11_BLEND factor, bool alpha, GLenum& out);
bool glBlendOp(D3D11_BLEND_OP op, GLenum& out);
bool glAddress(D3D11_TEXTURE_ADDRESS_MODE mode, GLint& out);

}  // namespace gfx
