#pragma once
// Internals shared by the units of the graphics layer (not part of its interface).
#include <cstdint>
#include <string>
#include <vector>

namespace gfx {

enum class Stage { Vertex, Pixel };

// What the device needs of a compiled shader once it is GLSL.
struct CrossCompiled
{
    Stage stage = Stage::Vertex;
    std::string glsl;
    struct Input  // vertex stage inputs
    {
        unsigned location;
        std::string semantic;  // upper case, without the index
        unsigned semanticIndex;
    };
    std::vector<Input> inputs;
    struct Sampler  // one combined image sampler: texture register t and sampler register s
    {
        std::string name;
        unsigned t, s;
    };
    std::vector<Sampler> samplers;
};

// Uniform-block binding points: the vertex stage's register bN at N, the pixel
// stage's at kPixelConstantBase + N (GL has one namespace for both stages).
constexpr unsigned kConstantSlots = 14;
constexpr unsigned kPixelConstantBase = kConstantSlots;

// SPIR-V (as made by D3DX11CompileFromFileA) to GLSL 450. False with a message
// when the code is not a shader of this layer.
bool crossCompile(const void* code, size_t size, CrossCompiled& out, std::string& error);

// Splits "TEXCOORD3" into "TEXCOORD" and 3, upper-cased.
void splitSemantic(const std::string& semantic, std::string& name, unsigned& index);

}  // namespace gfx
