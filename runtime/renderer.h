#pragma once
// The renderer: every process-wide Direct3D 11 object, created once by createRenderer after the
// main window exists and read directly by all drawing code. releaseRenderer frees them at exit.
#include "platform/gfx/d3d11.h"
#include "platform/wintypes.h"
#include "platform/xnamath.h"

// The shader constant block (register b0 of both stages). Matrices are stored transposed.
// Layout is the HLSL packing of the block in shader.fx: 240 bytes.
struct ConstantBuffer
{
    XMMATRIX World;       //   0
    XMMATRIX View;        //  64
    XMMATRIX Projection;  // 128
    float atime;          // 192: the drawn scene's clock in seconds
    UINT width;           // 196: back-buffer size in pixels
    UINT height;          // 200
    float input_a;        // 204: loading progress, 0 to 720/721
    float input_b;        // 208
    float input_c;        // 212
    float input_d;        // 216
    float input_e;        // 220
    int shaderMod;        // 224: always 1
    float explodeTime;    // 228: seconds since the drawn model's explosion start
    int shaderFlag;       // 232: 1 for flagged picture planes
    int pad;              // 236: never written
};
static_assert(sizeof(ConstantBuffer) == 240, "ConstantBuffer must match the block in shader.fx");

// The main window (created by the window code, read here for the swap chain and the client size).
extern HWND g_window;

extern UINT g_width;
extern UINT g_height;
extern ID3D11Device* g_device;
extern ID3D11DeviceContext* g_context;
extern IDXGISwapChain* g_swapChain;
extern ID3D11RenderTargetView* g_renderTargetView;
extern ID3D11Texture2D* g_depthStencilTexture;
extern ID3D11DepthStencilView* g_depthStencilView;
extern ID3D11VertexShader* g_defaultVertexShader;  // mode "1", shared by the skybox and default scenes
extern ID3D11PixelShader* g_defaultPixelShader;
extern ID3D11InputLayout* g_inputLayout;
extern ID3D11Buffer* g_constantBuffer;
extern XMMATRIX g_projection;
extern ID3D11RasterizerState* g_solidRasterizer;
extern ID3D11RasterizerState* g_wireframeRasterizer;
extern ID3D11SamplerState* g_linearWrapSampler;
extern ID3D11SamplerState* g_pointClampSampler;
extern ID3D11BlendState* g_blendState;

// Skybox: six faces, one vertex buffer and one texture each, one shared index buffer.
extern ID3D11Buffer* g_skyboxVertexBuffers[6];
extern ID3D11Buffer* g_skyboxIndexBuffer;
extern ID3D11ShaderResourceView* g_skyboxTextures[6];

// Creates every renderer object, the skybox last. Returns the failing HRESULT when the back buffer
// or its render-target view cannot be had; every other failure is thrown as a message text.
HRESULT createRenderer();

// Unloads the scenes (when a timeline exists), clears the context and releases the renderer's objects.
void releaseRenderer();

// The skybox's buffers and face textures (the last step of createRenderer).
void createSkybox();

// The skybox pass of a frame: cb already holds the skybox's block (identity World, rotation-only View).
void renderSkybox(ConstantBuffer* cb);
