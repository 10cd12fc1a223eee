#pragma once
// Direct3D 11 extension functions of the platform layer: shader compilation
// from an HLSL file and textures from image files.
#include "platform/gfx/d3d11.h"

// A block of bytes: compiled shader code (SPIR-V) or compiler messages (text,
// NUL-terminated).
struct ID3D10Blob : IUnknown
{
    virtual void* GetBufferPointer() = 0;
    virtual SIZE_T GetBufferSize() = 0;
};
typedef ID3D10Blob ID3DBlob;

struct D3D10_SHADER_MACRO
{
    LPCSTR Name;
    LPCSTR Definition;
};

// #include handlers are not supported: pass NULL (an #include then fails to compile).
struct ID3D10Include;
typedef ID3D10Include* LPD3D10INCLUDE;

// Asynchronous loading is not supported: pass NULL.
struct ID3DX11ThreadPump;

// Load options for image files; not supported: pass NULL (the file's own size, full mip chain).
struct D3DX11_IMAGE_LOAD_INFO;

// Compile flags (accepted; the compiler here does not optimise either way).
#define D3D10_SHADER_SKIP_OPTIMIZATION (1u << 2)
#define D3D10_SHADER_ENABLE_STRICTNESS (1u << 11)

// Compiles the HLSL file (read anew on every call) for the entry point and the
// profile ("vs_4_0"/"vs_5_0" vertex, "ps_4_0"/"ps_5_0" pixel) with the macros
// (a list ended by a {NULL, NULL} entry, or NULL). On success *ppShader holds the
// code for CreateVertexShader/CreatePixelShader and *ppErrorMsgs warnings or
// NULL; on failure *ppShader is NULL, *ppErrorMsgs the compiler's text (NULL when
// the file does not open) and the result a failure code. pHResult, when given,
// receives the result as well.
HRESULT D3DX11CompileFromFileA(LPCSTR pSrcFile, const D3D10_SHADER_MACRO* pDefines, LPD3D10INCLUDE pInclude,
                               LPCSTR pFunctionName, LPCSTR pProfile, UINT Flags1, UINT Flags2,
                               ID3DX11ThreadPump* pPump, ID3D10Blob** ppShader, ID3D10Blob** ppErrorMsgs,
                               HRESULT* pHResult);

// A view of the texture of an image file. The format is told from the content,
// not the name: PNG, JPEG, BMP, TGA, and DDS (uncompressed 32-bit, or BC1/BC2/BC3
// decoded on loading). Gives an R8G8B8A8 texture with its full mip chain. '\\' and '/' both
// separate directories. When the file does not open or is not an image,
// *ppShaderResourceView is NULL and the result a failure code.
HRESULT D3DX11CreateShaderResourceViewFromFileA(ID3D11Device* pDevice, LPCSTR pSrcFile,
                                                D3DX11_IMAGE_LOAD_INFO* pLoadInfo, ID3DX11ThreadPump* pPump,
                                                ID3D11ShaderResourceView** ppShaderResourceView, HRESULT* pHResult);

// Compiles HLSL text held in memory (tests, generators): as D3DX11CompileFromFileA.
HRESULT D3DX11CompileFromMemory(LPCSTR pSrcData, SIZE_T SrcDataLen, LPCSTR pFileName,
                                const D3D10_SHADER_MACRO* pDefines, LPD3D10INCLUDE pInclude, LPCSTR pFunctionName,
                                LPCSTR pProfile, UINT Flags1, UINT Flags2, ID3DX11ThreadPump* pPump,
                                ID3D10Blob** ppShader, ID3D10Blob** ppErrorMsgs, HRESULT* pHResult);
