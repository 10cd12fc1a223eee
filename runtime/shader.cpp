// Compilation of the effect file.
#include "runtime/shader.h"

#include "platform/win/win32.h"

HRESULT compileShader(bool pixel, ID3D10Blob** blob, const char* mode)
{
    const char* entry_point = pixel ? "PS" : "VS";
    const char* profile = pixel ? "ps_4_0" : "vs_4_0";

    const D3D10_SHADER_MACRO shader_macros[] = {
        {"DIZURI_INTRO", "1"},
        {"SHADER_MOD", mode},
        {NULL, NULL},
    };

    // Every compile skips optimisation and treats legacy syntax as an error.
    DWORD dwShaderFlags = D3D10_SHADER_ENABLE_STRICTNESS | D3D10_SHADER_SKIP_OPTIMIZATION;

    ID3D10Blob* pErrorBlob = NULL;
    HRESULT hr = D3DX11CompileFromFileA("shader.fx", shader_macros, NULL, entry_point, profile, dwShaderFlags, 0,
                                        NULL, blob, &pErrorBlob, NULL);
    if (FAILED(hr))
    {
        if (pErrorBlob != NULL)
        {
            // On a failed compile the error blob holds the compiler's messages as text, which go
            // to the debugger output before the throw.
            OutputDebugStringA((const char*)pErrorBlob->GetBufferPointer());
            pErrorBlob->Release();
        }
        throw "error in shader";
    }
    // A successful compile can still leave warnings in the error blob, which is released here.
    if (pErrorBlob)
        pErrorBlob->Release();
    return S_OK;
}
