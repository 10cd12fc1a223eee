// Input layouts: the vertex elements, checked against the vertex shader's inputs.
#include "platform/gfx/refusal.h"
#include "platform/gfx/shaders.h"
#include "platform/gfx/translate.h"

namespace gfx {

// Validates and converts the elements in one pass, then checks that the vertex shader's SPIR-V
// gives each of its stage inputs a matching element by semantic name and index. A NULL out after
// every check passes gives S_FALSE, so the call can serve as a validation-only call.
HRESULT Device::CreateInputLayout(const D3D11_INPUT_ELEMENT_DESC* elements, UINT count, const void* code,
                                  SIZE_T size, ID3D11InputLayout** out)
{
    const char* call = "CreateInputLayout";
    // Cleared first so that every refusal below leaves *out NULL.
    if (out)
        *out = nullptr;
    if (!elements || count == 0 || count > 32)
        return refuse(call, "NumElements %u is not within 1..32 (or pInputElementDescs is NULL)", count);
    std::vector<LayoutElement> list;
    // next[slot] is the byte just past the last element placed in that slot, and
    // D3D11_APPEND_ALIGNED_ELEMENT takes it; for example, an element at offset 0 whose
    // vertexFormatBytes is 12, followed by an appended one in the same slot, puts the second at
    // 12. Elements in other slots do not move it.
    UINT next[kVertexSlots] = {};
    for (UINT i = 0; i < count; ++i)
    {
        const D3D11_INPUT_ELEMENT_DESC& e = elements[i];
        LayoutElement l;
        if (!e.SemanticName)
            return refuse(call, "element %u: SemanticName is NULL", i);
        if (e.InputSlot >= kVertexSlots)
            return refuse(call, "element %u: InputSlot %u is not below %u", i, e.InputSlot, kVertexSlots);
        if (e.InputSlotClass != D3D11_INPUT_PER_VERTEX_DATA)
            return refuse(call, "element %u: InputSlotClass is not PER_VERTEX_DATA", i);
        l.components = vertexFormat(e.Format, l.type, l.normalized);
        if (l.components == 0)
            return refuse(call, "element %u: Format %d is not a vertex format of this layer", i, int(e.Format));
        unsigned index;
        // splitSemantic upper-cases the name and strips trailing digits as an index. So
        // "TEXCOORD1" has index 1 and a shorter name and is refused below, while "TEXCOORD0"
        // yields index 0, passes, and is stored as "TEXCOORD".
        splitSemantic(e.SemanticName, l.semantic, index);
        if (index != 0 && std::string(e.SemanticName).size() != l.semantic.size())
            return refuse(call, "element %u: SemanticName %s holds an index (it belongs in SemanticIndex)", i,
                          e.SemanticName);
        l.semanticIndex = e.SemanticIndex;
        l.slot = e.InputSlot;
        l.offset = e.AlignedByteOffset == D3D11_APPEND_ALIGNED_ELEMENT ? next[e.InputSlot] : e.AlignedByteOffset;
        if (l.offset > 2047)
            return refuse(call, "element %u: AlignedByteOffset %u is above 2047", i, l.offset);
        next[e.InputSlot] = l.offset + vertexFormatBytes(e.Format);
        // The comparison uses the upper-cased name, so "color" and "COLOR" with the same
        // SemanticIndex count as the same semantic.
        for (const auto& other : list)
            if (other.semantic == l.semantic && other.semanticIndex == l.semanticIndex)
                return refuse(call, "element %u: semantic %s%u appears twice", i, l.semantic.c_str(),
                              l.semanticIndex);
        list.push_back(l);
    }
    // Every input of the vertex shader must find its element.
    CrossCompiled info;
    std::string error;
    // The bytecode is cross-compiled again only to read its inputs; anything that is not SPIR-V of
    // a vertex shader is refused.
    if (!crossCompile(code, size, info, error) || info.stage != Stage::Vertex)
        return refuse(call, "pShaderBytecodeWithInputSignature is not a vertex shader of this layer");
    // Elements the shader never reads are allowed; only a shader input without an element fails.
    for (const auto& input : info.inputs)
    {
        bool found = false;
        for (const auto& l : list)
            found = found || (l.semantic == input.semantic && l.semanticIndex == input.semanticIndex);
        if (!found)
            return refuse(call, "the shader's input %s%u has no element", input.semantic.c_str(),
                          input.semanticIndex);
    }
    if (!out)
        return S_FALSE;
    *out = new InputLayout(this, std::move(list));
    return S_OK;
}

}  // namespace gfx
