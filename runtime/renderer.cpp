// Renderer set-up and release.
#include "runtime/renderer.h"

#include "platform/win/win32.h"
#include "runtime/frame.h"
#include "runtime/scene.h"
#include "runtime/shader.h"

HWND g_window = NULL;

// The client size, read once by createRenderer. The back buffer, the depth buffer, the viewport
// and the projection all take these values, and nothing in this file changes them afterwards.
UINT g_width = 0;
UINT g_height = 0;
ID3D11Device* g_device = NULL;
ID3D11DeviceContext* g_context = NULL;
IDXGISwapChain* g_swapChain = NULL;
ID3D11RenderTargetView* g_renderTargetView = NULL;
ID3D11Texture2D* g_depthStencilTexture = NULL;
ID3D11DepthStencilView* g_depthStencilView = NULL;
ID3D11VertexShader* g_defaultVertexShader = NULL;
ID3D11PixelShader* g_defaultPixelShader = NULL;
ID3D11InputLayout* g_inputLayout = NULL;
ID3D11Buffer* g_constantBuffer = NULL;
XMMATRIX g_projection = {};
ID3D11RasterizerState* g_solidRasterizer = NULL;
ID3D11RasterizerState* g_wireframeRasterizer = NULL;
ID3D11SamplerState* g_linearWrapSampler = NULL;
ID3D11SamplerState* g_pointClampSampler = NULL;
ID3D11BlendState* g_blendState = NULL;

HRESULT createRenderer()
{
    HRESULT hr = S_OK;

    RECT rc = {0, 0, 0, 0};  // a window that is gone gives an empty size, and the device fails
    GetClientRect(g_window, &rc);
    g_width = rc.right - rc.left;
    g_height = rc.bottom - rc.top;

    // Device and swap chain.
    D3D_DRIVER_TYPE driverTypes[] = {
        D3D_DRIVER_TYPE_HARDWARE,
        D3D_DRIVER_TYPE_WARP,
        D3D_DRIVER_TYPE_REFERENCE,
    };
    UINT numDriverTypes = ARRAYSIZE(driverTypes);

    D3D_FEATURE_LEVEL featureLevels[] = {
        D3D_FEATURE_LEVEL_11_0,
        D3D_FEATURE_LEVEL_10_1,
        D3D_FEATURE_LEVEL_10_0,
    };
    UINT numFeatureLevels = ARRAYSIZE(featureLevels);

    DXGI_SWAP_CHAIN_DESC sd;
    ZeroMemory(&sd, sizeof(sd));
    // One buffer, one sample per pixel, windowed, at the client size. The depth texture below
    // repeats the same size and sample count, which the two targets must share to be bound
    // together.
    sd.BufferCount = 1;
    sd.BufferDesc.Width = g_width;
    sd.BufferDesc.Height = g_height;
    sd.BufferDesc.Format = DXGI_FORMAT_R8G8B8A8_UNORM;
    sd.BufferDesc.RefreshRate.Numerator = 60;
    sd.BufferDesc.RefreshRate.Denominator = 1;
    sd.BufferUsage = DXGI_USAGE_RENDER_TARGET_OUTPUT;
    sd.OutputWindow = g_window;
    sd.SampleDesc.Count = 1;
    sd.SampleDesc.Quality = 0;
    sd.Windowed = TRUE;

    D3D_FEATURE_LEVEL featureLevel = D3D_FEATURE_LEVEL_11_0;
    hr = E_FAIL;
    // Tries hardware first, then the WARP software rasterizer, then the reference device, and
    // keeps the first that succeeds. featureLevel receives the highest of 11_0, 10_1 and 10_0 that
    // the chosen driver supports; every one of these runs the vs_4_0 and ps_4_0 shaders that
    // compileShader builds.
    for (UINT driverTypeIndex = 0; driverTypeIndex < numDriverTypes; driverTypeIndex++)
    {
        hr = D3D11CreateDeviceAndSwapChain(NULL, driverTypes[driverTypeIndex], NULL, 0, featureLevels,
                                           numFeatureLevels, D3D11_SDK_VERSION, &sd, &g_swapChain, &g_device,
                                           &featureLevel, &g_context);
        if (SUCCEEDED(hr))
            break;
    }
    if (FAILED(hr))
        throw "can not create device and swap chain";

    // Render-target view of the back buffer.
    ID3D11Texture2D* pBackBuffer = NULL;
    hr = g_swapChain->GetBuffer(0, __uuidof(ID3D11Texture2D), (LPVOID*)&pBackBuffer);
    if (FAILED(hr))
        return hr;

    hr = g_device->CreateRenderTargetView(pBackBuffer, NULL, &g_renderTargetView);
    // GetBuffer added a reference to the back buffer. It is dropped here once the view, which
    // holds its own reference, has been made.
    pBackBuffer->Release();
    if (FAILED(hr))
        return hr;

    // Depth buffer and its view.
    D3D11_TEXTURE2D_DESC descDepth;
    ZeroMemory(&descDepth, sizeof(descDepth));
    descDepth.Width = g_width;
    descDepth.Height = g_height;
    descDepth.MipLevels = 1;
    descDepth.ArraySize = 1;
    descDepth.Format = DXGI_FORMAT_D24_UNORM_S8_UINT;
    descDepth.SampleDesc.Count = 1;
    descDepth.SampleDesc.Quality = 0;
    descDepth.Usage = D3D11_USAGE_DEFAULT;
    descDepth.BindFlags = D3D11_BIND_DEPTH_STENCIL;
    descDepth.CPUAccessFlags = 0;
    descDepth.MiscFlags = 0;
    hr = g_device->CreateTexture2D(&descDepth, NULL, &g_depthStencilTexture);
    if (FAILED(hr))
        throw "can not create texture 2d";

    D3D11_DEPTH_STENCIL_VIEW_DESC descDSV;
    ZeroMemory(&descDSV, sizeof(descDSV));
    descDSV.Format = descDepth.Format;
    descDSV.ViewDimension = D3D11_DSV_DIMENSION_TEXTURE2D;
    descDSV.Texture2D.MipSlice = 0;
    hr = g_device->CreateDepthStencilView(g_depthStencilTexture, &descDSV, &g_depthStencilView);
    if (FAILED(hr))
        throw "can not create depth stencil view";

    // The colour and depth targets are bound here, and nothing in this file binds them again.
    g_context->OMSetRenderTargets(1, &g_renderTargetView, g_depthStencilView);

    // A new depth buffer holds no defined values, and the first frame's skybox pass is depth-tested
    // before the frame's one depth clear: start both buffers from a known state.
    const FLOAT black[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    g_context->ClearRenderTargetView(g_renderTargetView, black);
    g_context->ClearDepthStencilView(g_depthStencilView, D3D11_CLEAR_DEPTH | D3D11_CLEAR_STENCIL, 1.0f, 0);

    // Viewport.
    D3D11_VIEWPORT vp;
    // Covers the whole back buffer. The depth range 0 to 1 puts the depth clear value 1.0 at the
    // far end.
    vp.Width = (FLOAT)g_width;
    vp.Height = (FLOAT)g_height;
    vp.MinDepth = 0.0f;
    vp.MaxDepth = 1.0f;
    vp.TopLeftX = 0;
    vp.TopLeftY = 0;
    g_context->RSSetViewports(1, &vp);

    // Default vertex shader (mode "1") and the input layout made against it.
    ID3DBlob* pVSBlob = NULL;
    // compileShader throws on a compile error, so pVSBlob is set whenever the next line runs.
    compileShader(false, &pVSBlob, g_defaultShaderMode);
    hr = g_device->CreateVertexShader(pVSBlob->GetBufferPointer(), pVSBlob->GetBufferSize(), NULL,
                                      &g_defaultVertexShader);
    if (FAILED(hr))
    {
        pVSBlob->Release();
        throw "Can not compile FX file";
    }

    // Each offset is the running sum of the packed element sizes: POSITION 12 bytes, COLOR 16
    // (12+16 = 28), NORMAL 12 (28+12 = 40), TEXCOORD 8, 48 bytes in all. That total must equal
    // sizeof(SimpleVertex), the stride used when drawing.
    D3D11_INPUT_ELEMENT_DESC layout[] = {
        {"POSITION", 0, DXGI_FORMAT_R32G32B32_FLOAT, 0, 0, D3D11_INPUT_PER_VERTEX_DATA, 0},
        {"COLOR", 0, DXGI_FORMAT_R32G32B32A32_FLOAT, 0, 12, D3D11_INPUT_PER_VERTEX_DATA, 0},
        {"NORMAL", 0, DXGI_FORMAT_R32G32B32_FLOAT, 0, 28, D3D11_INPUT_PER_VERTEX_DATA, 0},
        {"TEXCOORD", 0, DXGI_FORMAT_R32G32_FLOAT, 0, 40, D3D11_INPUT_PER_VERTEX_DATA, 0},
    };
    UINT numElements = ARRAYSIZE(layout);
    // The layout is checked against the default vertex shader's input signature and is bound only
    // here, so every scene's shaders read vertices through it.
    hr = g_device->CreateInputLayout(layout, numElements, pVSBlob->GetBufferPointer(), pVSBlob->GetBufferSize(),
                                     &g_inputLayout);
    pVSBlob->Release();
    if (FAILED(hr))
        throw "Can not create layout";
    g_context->IASetInputLayout(g_inputLayout);

    // Default pixel shader (mode "1").
    ID3DBlob* pPSBlob = NULL;
    compileShader(true, &pPSBlob, g_defaultShaderMode);
    hr = g_device->CreatePixelShader(pPSBlob->GetBufferPointer(), pPSBlob->GetBufferSize(), NULL,
                                     &g_defaultPixelShader);
    pPSBlob->Release();
    if (FAILED(hr))
        throw "can not create pixel shader";

    // Triangle lists are used for every draw. Like the layout, the topology is set once, and
    // Scene::render and renderSkybox rely on it.
    g_context->IASetPrimitiveTopology(D3D11_PRIMITIVE_TOPOLOGY_TRIANGLELIST);

    // The constant block.
    D3D11_BUFFER_DESC bd;
    ZeroMemory(&bd, sizeof(bd));
    bd.Usage = D3D11_USAGE_DEFAULT;
    bd.ByteWidth = sizeof(ConstantBuffer);
    bd.BindFlags = D3D11_BIND_CONSTANT_BUFFER;
    bd.CPUAccessFlags = 0;
    hr = g_device->CreateBuffer(&bd, NULL, &g_constantBuffer);
    if (FAILED(hr))
        throw "can not create constant buffer";

    // Right-handed, with a 45-degree vertical field of view, the aspect taken from the client size
    // (1280 by 720 gives 1.777), a near plane of 0.1 and a far plane of 20000.
    g_projection = XMMatrixPerspectiveFovRH(XM_PIDIV4, g_width / (FLOAT)g_height, 0.1f, 20000.0f);

    // Rasterizer states: solid with back faces culled (counter-clockwise is front), and wireframe.
    D3D11_RASTERIZER_DESC rasterDesc;
    ZeroMemory(&rasterDesc, sizeof(rasterDesc));
    rasterDesc.FillMode = D3D11_FILL_SOLID;
    rasterDesc.CullMode = D3D11_CULL_BACK;
    // Triangles that appear clockwise on screen are dropped. The cube's faces wind
    // counter-clockwise seen from outside and the skybox's seen from inside, so both keep the
    // faces that point toward the eye.
    rasterDesc.FrontCounterClockwise = TRUE;
    rasterDesc.DepthBias = 0;
    rasterDesc.DepthBiasClamp = 0.0f;
    rasterDesc.SlopeScaledDepthBias = 0.0f;
    rasterDesc.DepthClipEnable = TRUE;
    rasterDesc.ScissorEnable = FALSE;
    rasterDesc.MultisampleEnable = FALSE;
    rasterDesc.AntialiasedLineEnable = FALSE;
    hr = g_device->CreateRasterizerState(&rasterDesc, &g_solidRasterizer);
    if (FAILED(hr))
        throw "fuck";
    // The solid state is only the initial one; Scene::render binds a state for each model.
    g_context->RSSetState(g_solidRasterizer);

    // Reuses the solid description with only fill and culling changed, so both sides of a
    // wireframe model draw and depth clipping stays on.
    rasterDesc.FillMode = D3D11_FILL_WIREFRAME;
    rasterDesc.CullMode = D3D11_CULL_NONE;
    hr = g_device->CreateRasterizerState(&rasterDesc, &g_wireframeRasterizer);
    if (FAILED(hr))
        throw "fuck";

    // Samplers: linear wrap for models and pictures, point clamp (top mip only) for the skybox.
    D3D11_SAMPLER_DESC sampDesc;
    ZeroMemory(&sampDesc, sizeof(sampDesc));
    sampDesc.Filter = D3D11_FILTER_MIN_MAG_MIP_LINEAR;
    sampDesc.AddressU = D3D11_TEXTURE_ADDRESS_WRAP;
    sampDesc.AddressV = D3D11_TEXTURE_ADDRESS_WRAP;
    sampDesc.AddressW = D3D11_TEXTURE_ADDRESS_WRAP;
    sampDesc.ComparisonFunc = D3D11_COMPARISON_NEVER;
    sampDesc.MinLOD = 0;
    sampDesc.MaxLOD = D3D11_FLOAT32_MAX;
    hr = g_device->CreateSamplerState(&sampDesc, &g_linearWrapSampler);
    if (FAILED(hr))
        throw "can not create sampler state";

    // Zeroing again leaves Filter at 0, which is D3D11_FILTER_MIN_MAG_MIP_POINT, and MaxLOD at 0,
    // which limits sampling to mip 0.
    ZeroMemory(&sampDesc, sizeof(sampDesc));
    sampDesc.AddressU = D3D11_TEXTURE_ADDRESS_CLAMP;
    sampDesc.AddressV = D3D11_TEXTURE_ADDRESS_CLAMP;
    sampDesc.AddressW = D3D11_TEXTURE_ADDRESS_CLAMP;
    hr = g_device->CreateSamplerState(&sampDesc, &g_pointClampSampler);
    if (FAILED(hr))
        throw "can not create sampler state";

    // Blend state: source alpha over destination; stored alpha the larger of the two. Bound per frame.
    D3D11_BLEND_DESC blendDesc;
    ZeroMemory(&blendDesc, sizeof(blendDesc));
    D3D11_RENDER_TARGET_BLEND_DESC rtbd;
    ZeroMemory(&rtbd, sizeof(rtbd));
    // Colour is src × srcAlpha + dst × (1 − srcAlpha). For alpha, the MAX operation ignores its
    // factors and keeps the larger value. Example: red at alpha 0.25 over cleared black (alpha 1)
    // gives colour (0.25, 0, 0) and alpha 1.
    rtbd.BlendEnable = TRUE;
    rtbd.SrcBlend = D3D11_BLEND_SRC_ALPHA;
    rtbd.DestBlend = D3D11_BLEND_INV_SRC_ALPHA;
    rtbd.BlendOp = D3D11_BLEND_OP_ADD;
    rtbd.SrcBlendAlpha = D3D11_BLEND_ONE;
    rtbd.DestBlendAlpha = D3D11_BLEND_ZERO;
    rtbd.BlendOpAlpha = D3D11_BLEND_OP_MAX;
    rtbd.RenderTargetWriteMask = D3D11_COLOR_WRITE_ENABLE_ALL;
    blendDesc.AlphaToCoverageEnable = FALSE;
    blendDesc.IndependentBlendEnable = FALSE;
    blendDesc.RenderTarget[0] = rtbd;
    g_device->CreateBlendState(&blendDesc, &g_blendState);  // a failure leaves the default (no blending)

    // The skybox needs the device and context made above, so it is created last.
    createSkybox();

    return S_OK;
}

void releaseRenderer()
{
    // Scenes are unloaded first, before any object below is released.
    if (g_timelineUnloadAll)
        g_timelineUnloadAll();

    // ClearState unbinds every buffer, view, shader and state from the pipeline, so the context
    // holds no binding to the objects released below.
    if (g_context)
        g_context->ClearState();

    // Each release is guarded because creation can stop early, by a throw or an early return, and
    // leave the later pointers NULL.
    if (g_constantBuffer)
        g_constantBuffer->Release();
    for (int i = 0; i < 6; i++)
        if (g_skyboxVertexBuffers[i])
            g_skyboxVertexBuffers[i]->Release();
    if (g_skyboxIndexBuffer)
        g_skyboxIndexBuffer->Release();
    if (g_inputLayout)
        g_inputLayout->Release();
    if (g_defaultVertexShader)
        g_defaultVertexShader->Release();
    if (g_defaultPixelShader)
        g_defaultPixelShader->Release();
    if (g_depthStencilTexture)
        g_depthStencilTexture->Release();
    if (g_depthStencilView)
        g_depthStencilView->Release();
    if (g_renderTargetView)
        g_renderTargetView->Release();
    if (g_swapChain)
        g_swapChain->Release();
    if (g_context)
        g_context->Release();
    if (g_device)
        g_device->Release();
    if (g_blendState)
        g_blendState->Release();
}
