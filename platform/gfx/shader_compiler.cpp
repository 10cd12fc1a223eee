// HLSL compilation (shaderc, HLSL to SPIR-V) and SPIR-V to GLSL 450 (SPIRV-Cross).
#include <shaderc/shaderc.h>
#include <spirv_cross/spirv_cross_c.h>

#include <atomic>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "platform/gfx/d3dx11.h"
#include "platform/diagnostics.h"
#include "platform/gfx/gfx_internal.h"
#include "platform/path.h"

namespace {

// Byte container handed back for both compiled code and message text. It starts with one
// reference, deletes itself when the count reaches zero and answers no QueryInterface.
class Blob final : public ID3D10Blob
{
public:
    explicit Blob(std::vector<uint8_t> bytes) : m_bytes(std::move(bytes)) {}
    UINT AddRef() override { return ++m_refs; }
    UINT Release() override
    {
        UINT left = --m_refs;
        if (left == 0)
            delete this;
        return left;
    }
    HRESULT QueryInterface(REFIID, void** out) override
    {
        if (out)
            *out = nullptr;
        return E_NOTIMPL;
    }
    void* GetBufferPointer() override { return m_bytes.data(); }
    SIZE_T GetBufferSize() override { return m_bytes.size(); }

private:
    std::vector<uint8_t> m_bytes;
    std::atomic<UINT> m_refs{1};
};

// A NUL is appended so the buffer can be read as a C string; GetBufferSize therefore counts the
// terminator too.
ID3D10Blob* textBlob(const std::string& text)
{
    std::vector<uint8_t> bytes(text.begin(), text.end());
    bytes.push_back(0);
    return new Blob(std::move(bytes));
}

// Stores hr in *pHResult when that is given and returns it, so each exit reports the result both
// ways.
HRESULT finish(HRESULT hr, HRESULT* pHResult)
{
    if (pHResult)
        *pHResult = hr;
    return hr;
}

// One shaderc compiler for the process, created on the first call (static initialisation is
// thread-safe) and never released; the caller checks for a failed initialisation.
shaderc_compiler_t sharedCompiler()
{
    static shaderc_compiler_t compiler = shaderc_compiler_initialize();
    return compiler;
}

}  // namespace

// Compiles HLSL to SPIR-V. The include handler, both flag words and the pump are ignored. The
// stage comes only from the profile's prefix, so "vs_4_0" and "vs_5_0" compile alike. Errors reach
// the caller as a NUL-terminated text blob in ppErrorMsgs, which may be NULL.
HRESULT D3DX11CompileFromMemory(LPCSTR pSrcData, SIZE_T SrcDataLen, LPCSTR pFileName,
                                const D3D10_SHADER_MACRO* pDefines, LPD3D10INCLUDE, LPCSTR pFunctionName,
                                LPCSTR pProfile, UINT, UINT, ID3DX11ThreadPump*, ID3D10Blob** ppShader,
                                ID3D10Blob** ppErrorMsgs, HRESULT* pHResult)
{
    if (ppShader)
        *ppShader = nullptr;
    if (ppErrorMsgs)
        *ppErrorMsgs = nullptr;
    auto fail = [&](const std::string& text) {
        if (ppErrorMsgs)
            *ppErrorMsgs = textBlob(text);
        return finish(E_FAIL, pHResult);
    };
    if (!ppShader || !pSrcData || !pFunctionName || !pProfile)
        return finish(E_INVALIDARG, pHResult);

    shaderc_shader_kind kind;
    // Only "vs_" and "ps_" profiles are accepted; any other is refused with a message naming it.
    if (std::strncmp(pProfile, "vs_", 3) == 0)
        kind = shaderc_vertex_shader;
    else if (std::strncmp(pProfile, "ps_", 3) == 0)
        kind = shaderc_fragment_shader;
    else
        return fail(std::string("unsupported profile \"") + pProfile + "\"\n");

    shaderc_compiler_t compiler = sharedCompiler();
    if (!compiler)
        return fail("shader compiler unavailable\n");
    shaderc_compile_options_t options = shaderc_compile_options_initialize();
    shaderc_compile_options_set_source_language(options, shaderc_source_language_hlsl);
    // No optimisation. HLSL IO mapping, automatic uniform binding and automatic location mapping
    // let HLSL registers and inputs get SPIR-V bindings and locations without explicit layout
    // qualifiers.
    shaderc_compile_options_set_optimization_level(options, shaderc_optimization_level_zero);
    shaderc_compile_options_set_hlsl_functionality1(options, true);
    shaderc_compile_options_set_hlsl_io_mapping(options, true);
    shaderc_compile_options_set_auto_bind_uniforms(options, true);
    shaderc_compile_options_set_auto_map_locations(options, true);
    // The macro array ends at the first entry whose Name is NULL; a NULL Definition defines the
    // macro as empty.
    for (const D3D10_SHADER_MACRO* m = pDefines; m && m->Name; ++m)
    {
        const char* value = m->Definition ? m->Definition : "";
        shaderc_compile_options_add_macro_definition(options, m->Name, std::strlen(m->Name), value,
                                                     std::strlen(value));
    }
    shaderc_compilation_result_t result = shaderc_compile_into_spv(
        compiler, pSrcData, SrcDataLen, kind, pFileName ? pFileName : "memory", pFunctionName, options);
    shaderc_compile_options_release(options);

    const shaderc_compilation_status status = shaderc_result_get_compilation_status(result);
    // The message is copied before release because its storage belongs to the result.
    std::string messages = shaderc_result_get_error_message(result) ? shaderc_result_get_error_message(result) : "";
    if (status != shaderc_compilation_status_success)
    {
        shaderc_result_release(result);
        if (messages.empty())
            messages = "shader compilation failed\n";
        return fail(messages);
    }
    const uint8_t* code = reinterpret_cast<const uint8_t*>(shaderc_result_get_bytes(result));
    std::vector<uint8_t> bytes(code, code + shaderc_result_get_length(result));
    shaderc_result_release(result);
    *ppShader = new Blob(std::move(bytes));
    // On success, any remaining text is warnings, still handed back when ppErrorMsgs is given.
    if (ppErrorMsgs && !messages.empty())
        *ppErrorMsgs = textBlob(messages);  // warnings
    return finish(S_OK, pHResult);
}

// Reads the whole file and compiles it as memory, passing the file name for messages and every
// other argument through unchanged.
HRESULT D3DX11CompileFromFileA(LPCSTR pSrcFile, const D3D10_SHADER_MACRO* pDefines, LPD3D10INCLUDE pInclude,
                               LPCSTR pFunctionName, LPCSTR pProfile, UINT Flags1, UINT Flags2,
                               ID3DX11ThreadPump* pPump, ID3D10Blob** ppShader, ID3D10Blob** ppErrorMsgs,
                               HRESULT* pHResult)
{
    if (ppShader)
        *ppShader = nullptr;
    if (ppErrorMsgs)
        *ppErrorMsgs = nullptr;
    if (!pSrcFile)
        return finish(E_INVALIDARG, pHResult);
    // A file that cannot be read is named in the error messages, with the folder it was looked for in.
    auto fileFailure = [&](int error) {
        if (ppErrorMsgs)
            *ppErrorMsgs = textBlob(std::string(pSrcFile) + ": " + std::strerror(error) + " (working directory " +
                                    workingDirectory() + ")\n");
        return finish(E_FAIL, pHResult);
    };
    FILE* file = openFile(pSrcFile, "rb");
    if (!file)
        return fileFailure(errno);
    std::string source;
    char chunk[65536];
    size_t n;
    while ((n = std::fread(chunk, 1, sizeof chunk, file)) > 0)
        source.append(chunk, n);
    // errno is taken before fclose can change it; if ferror is set but errno is 0, EIO stands in
    // so a failed read is never reported as error 0.
    const int readError = std::ferror(file) ? (errno ? errno : EIO) : 0;
    std::fclose(file);
    if (readError)
        return fileFailure(readError);
    return D3DX11CompileFromMemory(source.data(), source.size(), pSrcFile, pDefines, pInclude, pFunctionName,
                                   pProfile, Flags1, Flags2, pPump, ppShader, ppErrorMsgs, pHResult);
}

namespace gfx {

// Trailing decimal digits become the index and the rest is upper-cased: "texcoord12" gives
// "TEXCOORD" and 12, "COLOR" gives "COLOR" and 0, and "" gives "" and 0.
void splitSemantic(const std::string& semantic, std::string& name, unsigned& index)
{
    size_t end = semantic.size();
    while (end > 0 && std::isdigit(static_cast<unsigned char>(semantic[end - 1])))
        --end;
    name.clear();
    for (size_t i = 0; i < end; ++i)
        name += static_cast<char>(std::toupper(static_cast<unsigned char>(semantic[i])));
    index = end < semantic.size() ? static_cast<unsigned>(std::strtoul(semantic.c_str() + end, nullptr, 10)) : 0;
}

namespace {

// Varyings meet between the stages by semantic: every semantic gets one
// location, the same in every shader of the process.
unsigned varyingLocation(const std::string& semantic)
{
    // A function-local mutex and map, so shaders cross-compiled on several threads share one
    // table.
    static std::mutex mutex;
    static std::map<std::string, unsigned> locations;
    std::lock_guard<std::mutex> lock(mutex);
    auto it = locations.find(semantic);
    if (it != locations.end())
        return it->second;
    // Locations are handed out in first-seen order: the first semantic gets 0, the next 1. The
    // number for a semantic thus depends on compile order, but it never changes afterwards.
    const unsigned location = static_cast<unsigned>(locations.size());
    locations.emplace(semantic, location);
    return location;
}

// Always appends the index, so "COLOR", "COLOR0" and "color0" all give the key "COLOR0", and a
// vertex output meets the pixel input written either way.
std::string semanticOf(spvc_compiler compiler, SpvId id)
{
    const char* s = spvc_compiler_get_decoration_string(compiler, id, SpvDecorationUserSemantic);
    std::string name;
    unsigned index = 0;
    splitSemantic(s ? s : "", name, index);
    return name + std::to_string(index);
}

}  // namespace

// All SpvC objects are created from one context, destroyed at the end, so a break at any step
// frees everything. On failure, error holds a reason.
bool crossCompile(const void* code, size_t size, CrossCompiled& out, std::string& error)
{
    // 20 bytes is the five-word SPIR-V header; the first word must be the SPIR-V magic number.
    if (!code || size < 20 || size % 4 != 0 || *static_cast<const uint32_t*>(code) != 0x07230203u)
    {
        error = "not SPIR-V";
        return false;
    }
    spvc_context context = nullptr;
    if (spvc_context_create(&context) != SPVC_SUCCESS)
    {
        error = "SPIRV-Cross unavailable";
        return false;
    }
    bool ok = false;
    // The do/while(false) lets each failing step break to the shared error path below.
    do
    {
        spvc_parsed_ir ir = nullptr;
        spvc_compiler compiler = nullptr;
        // With TAKE_OWNERSHIP the compiler takes over the parsed IR.
        if (spvc_context_parse_spirv(context, static_cast<const SpvId*>(code), size / 4, &ir) != SPVC_SUCCESS ||
            spvc_context_create_compiler(context, SPVC_BACKEND_GLSL, ir, SPVC_CAPTURE_MODE_TAKE_OWNERSHIP,
                                         &compiler) != SPVC_SUCCESS)
            break;
        const SpvExecutionModel model = spvc_compiler_get_execution_model(compiler);
        // Only vertex and fragment execution models are accepted; any other breaks out with the
        // context's error.
        if (model == SpvExecutionModelVertex)
            out.stage = Stage::Vertex;
        else if (model == SpvExecutionModelFragment)
            out.stage = Stage::Pixel;
        else
            break;
        const bool vertex = out.stage == Stage::Vertex;
        const char* prefix = vertex ? "vs" : "ps";

        spvc_compiler_options options = nullptr;
        if (spvc_compiler_create_compiler_options(compiler, &options) != SPVC_SUCCESS)
            break;
        // Targets desktop GLSL 450 without Vulkan semantics.
        spvc_compiler_options_set_uint(options, SPVC_COMPILER_OPTION_GLSL_VERSION, 450);
        spvc_compiler_options_set_bool(options, SPVC_COMPILER_OPTION_GLSL_ES, SPVC_FALSE);
        spvc_compiler_options_set_bool(options, SPVC_COMPILER_OPTION_GLSL_VULKAN_SEMANTICS, SPVC_FALSE);
        spvc_compiler_install_compiler_options(compiler, options);

        // A texture used without a sampler (GetDimensions, Load) still needs a sampler in GLSL:
        // it gets a dummy one, bound to whatever sampler slot 0 holds.
        spvc_variable_id dummySampler = 0;
        // The dummy sampler is built before the combined image samplers so that a texture read
        // without a sampler (Load, GetDimensions) still gets a pair.
        if (spvc_compiler_build_dummy_sampler_for_combined_images(compiler, &dummySampler) != SPVC_SUCCESS)
            break;
        if (spvc_compiler_build_combined_image_samplers(compiler) != SPVC_SUCCESS)
            break;
        const spvc_combined_image_sampler* combined = nullptr;
        size_t combinedCount = 0;
        spvc_compiler_get_combined_image_samplers(compiler, &combined, &combinedCount);
        // Each image/sampler pair becomes one GLSL sampler named after stage, texture register,
        // sampler register and pair index: for example, "ps_t2_s0_1" for the second pair of a
        // pixel shader, reading t2 with s0 or the dummy. Its binding and set decorations are
        // removed, and out.samplers keeps t and s for that name.
        for (size_t i = 0; i < combinedCount; ++i)
        {
            CrossCompiled::Sampler s;
            s.t = spvc_compiler_get_decoration(compiler, combined[i].image_id, SpvDecorationBinding);
            s.s = combined[i].sampler_id == dummySampler
                      ? 0
                      : spvc_compiler_get_decoration(compiler, combined[i].sampler_id, SpvDecorationBinding);
            s.name = std::string(prefix) + "_t" + std::to_string(s.t) + "_s" + std::to_string(s.s) + "_" +
                     std::to_string(i);
            spvc_compiler_set_name(compiler, combined[i].combined_id, s.name.c_str());
            spvc_compiler_unset_decoration(compiler, combined[i].combined_id, SpvDecorationBinding);
            spvc_compiler_unset_decoration(compiler, combined[i].combined_id, SpvDecorationDescriptorSet);
            out.samplers.push_back(s);
        }

        spvc_resources resources = nullptr;
        if (spvc_compiler_create_shader_resources(compiler, &resources) != SPVC_SUCCESS)
            break;
        const spvc_reflected_resource* list = nullptr;
        size_t count = 0;
        spvc_resources_get_resource_list_for_type(resources, SPVC_RESOURCE_TYPE_UNIFORM_BUFFER, &list, &count);
        bool slotsOk = true;
        for (size_t i = 0; i < count; ++i)
        {
            // b is the register number. Pixel-shader blocks are moved up by kPixelConstantBase so
            // the two stages never share a GL binding: pixel b1 becomes kPixelConstantBase + 1. An
            // out-of-range register only sets the flag, and the loop goes on.
            const unsigned b = spvc_compiler_get_decoration(compiler, list[i].id, SpvDecorationBinding);
            if (b >= kConstantSlots)
                slotsOk = false;
            spvc_compiler_set_decoration(compiler, list[i].id, SpvDecorationBinding,
                                         vertex ? b : kPixelConstantBase + b);
            spvc_compiler_unset_decoration(compiler, list[i].id, SpvDecorationDescriptorSet);
            // Block names must differ between the stages of one program.
            const std::string block = std::string(prefix) + "_cb" + std::to_string(b);
            spvc_compiler_set_name(compiler, list[i].base_type_id, block.c_str());
            spvc_compiler_set_name(compiler, list[i].id, (block + "_data").c_str());
        }
        // Setting error here keeps the generic message at the end from replacing it.
        if (!slotsOk)
        {
            error = "constant buffer register out of range";
            break;
        }

        // Vertex inputs keep their own locations and are recorded with their split semantic for
        // input layouts; pixel inputs are moved to the location of their semantic.
        spvc_resources_get_resource_list_for_type(resources, SPVC_RESOURCE_TYPE_STAGE_INPUT, &list, &count);
        for (size_t i = 0; i < count; ++i)
        {
            if (vertex)
            {
                CrossCompiled::Input input;
                input.location = spvc_compiler_get_decoration(compiler, list[i].id, SpvDecorationLocation);
                const char* s = spvc_compiler_get_decoration_string(compiler, list[i].id, SpvDecorationUserSemantic);
                splitSemantic(s ? s : "", input.semantic, input.semanticIndex);
                out.inputs.push_back(input);
            }
            else
            {
                spvc_compiler_set_decoration(compiler, list[i].id, SpvDecorationLocation,
                                             varyingLocation(semanticOf(compiler, list[i].id)));
            }
        }
        // Vertex outputs get the same semantic-keyed locations, so they line up with pixel inputs
        // compiled separately.
        if (vertex)
        {
            spvc_resources_get_resource_list_for_type(resources, SPVC_RESOURCE_TYPE_STAGE_OUTPUT, &list, &count);
            for (size_t i = 0; i < count; ++i)
                spvc_compiler_set_decoration(compiler, list[i].id, SpvDecorationLocation,
                                             varyingLocation(semanticOf(compiler, list[i].id)));
        }

        const char* source = nullptr;
        // A NULL source counts as a failure too.
        if (spvc_compiler_compile(compiler, &source) != SPVC_SUCCESS || !source)
            break;
        out.glsl = source;
        ok = true;
    } while (false);
    // An earlier, specific error wins; otherwise SPIRV-Cross's last error is used, and the generic
    // phrase only when that is empty.
    if (!ok && error.empty())
    {
        const char* e = spvc_context_get_last_error_string(context);
        error = e && *e ? e : "not a shader of this layer";
    }
    spvc_context_destroy(context);
    return ok;
}

}  // namespace gfx
