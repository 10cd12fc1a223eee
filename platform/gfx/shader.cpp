// Vertex and pixel shaders: SPIR-V cross-compiled to GLSL, compiled by GL.
#include <cstdio>

#include "platform/gfx/refusal.h"
#include "platform/gfx/shaders.h"

namespace gfx {

// Shared body of both Create calls: cross-compiles the SPIR-V, checks the stage, then compiles the
// GLSL with GL. A NULL out after these checks gives S_FALSE without any GL work; writing through
// void** lets one body fill either interface pointer.
HRESULT Device::createShader(const char* call, const void* code, SIZE_T size, Stage stage, void** out)
{
    CrossCompiled info;
    std::string error;
    if (!crossCompile(code, size, info, error))
    {
        // This is printed whatever DEMO_GFX_DEBUG says, in addition to the counted refusal.
        std::fprintf(stderr, "gfx: shader code refused: %s\n", error.c_str());
        return refuse(call, "pShaderBytecode is not a shader of this layer: %s", error.c_str());
    }
    if (info.stage != stage)
        return refuse(call, "pShaderBytecode is a %s shader", info.stage == Stage::Vertex ? "vertex" : "pixel");
    if (!out)
        return S_FALSE;
    makeCurrent();
    const GLuint name = glCreateShader(stage == Stage::Vertex ? GL_VERTEX_SHADER : GL_FRAGMENT_SHADER);
    const char* source = info.glsl.c_str();
    glShaderSource(name, 1, &source, nullptr);
    glCompileShader(name);
    GLint compiled = GL_FALSE;
    glGetShaderiv(name, GL_COMPILE_STATUS, &compiled);
    // A GLSL compile failure is not a refusal: it prints the log and the source, deletes the
    // shader object and gives E_FAIL, so gfxRefusals does not count it.
    if (!compiled)
    {
        char log[4096] = {};
        glGetShaderInfoLog(name, sizeof log, nullptr, log);
        std::fprintf(stderr, "gfx: GLSL does not compile: %s\n%s\n", log, source);
        glDeleteShader(name);
        return E_FAIL;
    }
    // The cast to the interface type comes before the conversion to void*, so the pointer stored
    // is the one the caller's reinterpret_cast back to that interface expects.
    if (stage == Stage::Vertex)
        *out = static_cast<ID3D11VertexShader*>(new VertexShader(this, name, std::move(info)));
    else
        *out = static_cast<ID3D11PixelShader*>(new PixelShader(this, name, std::move(info)));
    return S_OK;
}

HRESULT Device::CreateVertexShader(const void* code, SIZE_T size, ID3D11ClassLinkage*, ID3D11VertexShader** out)
{
    // Cleared here so that every failing path of createShader leaves *out NULL.
    if (out)
        *out = nullptr;
    return createShader("CreateVertexShader", code, size, Stage::Vertex, reinterpret_cast<void**>(out));
}

HRESULT Device::CreatePixelShader(const void* code, SIZE_T size, ID3D11ClassLinkage*, ID3D11PixelShader** out)
{
    if (out)
        *out = nullptr;
    return createShader("CreatePixelShader", code, size, Stage::Pixel, reinterpret_cast<void**>(out));
}

}  // namespace gfx
