// One whole frame.
#include "runtime/frame.h"

#include "model/model.h"
#include "platform/win/win32.h"
#include "runtime/renderer.h"
#include "runtime/scene.h"

DWORD g_startTick = 0;
float g_now = 0.0f;
float g_lastTime = 0.0f;
bool g_paused = false;
bool g_skipCoveredSkybox = true;

void (*g_timelineAdvance)(float dt) = NULL;
void (*g_timelineUnloadAll)() = NULL;

void renderFrame(Scene* scene)
{
    // Clock. The unsigned difference survives a wrap of the tick count.
    DWORD t = GetTickCount();
    if (g_startTick == 0)
        g_startTick = t;
    g_now = (float)(DWORD)(t - g_startTick) / 1000.0f;

    // Advance the timeline by the time since the previous frame (it caps the step at 0.1 s).
    // Time spent paused is dropped: resuming does not jump.
    if (!g_paused && g_timelineAdvance)
        g_timelineAdvance(g_now - g_lastTime);
    g_lastTime = g_now;

    g_context->OMSetRenderTargets(1, &g_renderTargetView, g_depthStencilView);

    // The camera model's tracks give the view. Every scene of the program has one; a scene without
    // one is drawn from the origin looking down -z (identity view) rather than not at all.
    Model* c = scene->m_camera;
    float rz = 0.0f, ry = 0.0f, rx = 0.0f;
    if (c)
    {
        rz = c->m_z_rotation->getValue();
        ry = c->m_y_rotation->getValue();
        rx = c->m_x_rotation->getValue();
    }
    XMMATRIX skybox_View = XMMatrixIdentity();
    skybox_View = XMMatrixMultiply(skybox_View, XMMatrixRotationZ(-rz));
    skybox_View = XMMatrixMultiply(skybox_View, XMMatrixRotationY(-ry));
    skybox_View = XMMatrixMultiply(skybox_View, XMMatrixRotationX(-rx));

    // Skybox pass: a fresh block, rotation-only view.
    ConstantBuffer cb3;
    ZeroMemory(&cb3, sizeof(cb3));
    cb3.World = XMMatrixTranspose(XMMatrixIdentity());
    cb3.View = XMMatrixTranspose(skybox_View);
    cb3.Projection = XMMatrixTranspose(g_projection);
    cb3.shaderMod = 1;
    cb3.width = g_width;
    cb3.height = g_height;
    cb3.explodeTime = 0.0f;
    const bool covered = g_skipCoveredSkybox && scene->m_covers_view &&
                         (float)g_width <= kCoverMaxAspect * (float)g_height;
    if (!covered)
        renderSkybox(&cb3);

    // The frame's only depth clear: the skybox was tested against the previous frame's depths.
    g_context->ClearDepthStencilView(g_depthStencilView, D3D11_CLEAR_DEPTH, 1.0f, 0);

    float blendFactor[4] = {0.75f, 0.75f, 0.75f, 1.0f};
    g_context->OMSetBlendState(g_blendState, blendFactor, 0xffffffff);

    // Camera view: undo the camera's position, then its rotations about z, y and x.
    float z = 0.0f, y = 0.0f, x = 0.0f;
    if (c)
    {
        z = c->m_z_position->getValue();
        y = c->m_y_position->getValue();
        x = c->m_x_position->getValue();
        rz = c->m_z_rotation->getValue();
        ry = c->m_y_rotation->getValue();
        rx = c->m_x_rotation->getValue();
    }
    XMMATRIX g_View = XMMatrixIdentity();
    g_View = XMMatrixMultiply(g_View, XMMatrixTranslation(-x, -y, -z));
    g_View = XMMatrixMultiply(g_View, XMMatrixRotationZ(-rz));
    g_View = XMMatrixMultiply(g_View, XMMatrixRotationY(-ry));
    g_View = XMMatrixMultiply(g_View, XMMatrixRotationX(-rx));

    // Scene pass: the same block, not cleared again; the scene uploads it per model.
    cb3.World = XMMatrixTranspose(XMMatrixIdentity());
    cb3.View = XMMatrixTranspose(g_View);
    cb3.Projection = XMMatrixTranspose(g_projection);
    cb3.shaderMod = 1;
    cb3.width = g_width;
    cb3.height = g_height;
    cb3.explodeTime = 0.0f;
    scene->render(&cb3);

    g_swapChain->Present(0, 0);
}
