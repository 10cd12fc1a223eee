#pragma once
// Shaders (shader.cpp): a compiled GL shader and what the cross-compiler told
// of it. Input layouts (input_layout.cpp): the vertex elements, matched to a
// vertex shader's inputs by semantic when the context builds a vertex array.
#include <epoxy/gl.h>

#include <string>
#include <vector>

#include "platform/gfx/device_child.h"
#include "platform/gfx/gfx_internal.h"

namespace gfx {

template <class I> class Shader final : public Child<I>
{
public:
    Shader(Device* d, GLuint name, CrossCompiled info) : Child<I>(d), m_name(name), m_info(std::move(info)) {}
    ~Shader() override
    {
        this->m_device->context().forgetShader(this->m_id);
        glDeleteShader(m_name);
    }
    GLuint m_name;
    CrossCompiled m_info;
};
using VertexShader = Shader<ID3D11VertexShader>;
using PixelShader = Shader<ID3D11PixelShader>;

struct LayoutElement
{
    std::string semantic;
    unsigned semanticIndex;
    GLint components;
    GLenum type;
    GLboolean normalized;
    unsigned slot;
    unsigned offset;
};

class InputLayout final : public Child<ID3D11InputLayout>
{
public:
    InputLayout(Device* d, std::vector<LayoutElement> elements) : Child(d), m_elements(std::move(elements)) {}
    ~InputLayout() override { m_device->context().forgetLayout(m_id); }
    std::vector<LayoutElement> m_elements;
};

}  // namespace gfx
