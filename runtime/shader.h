#pragma once
// Compilation of the effect file "shader.fx".
#include "platform/gfx/d3dx11.h"
#include "platform/wintypes.h"

// Compiles entry point "VS" (vs_4_0) or, with pixel set, "PS" (ps_4_0) of "shader.fx" in the working
// directory with DIZURI_INTRO = "1" and SHADER_MOD = mode. The caller owns *blob. Returns S_OK; on
// failure the compiler's messages go to the debugger output and "error in shader" is thrown.
HRESULT compileShader(bool pixel, ID3D10Blob** blob, const char* mode);
