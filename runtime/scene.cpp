// Scene base: preparation and upload of the models, their update and drawing, the shader pair.
#include "runtime/scene.h"

#include "model/model.h"
#include "runtime/renderer.h"
#include "runtime/shader.h"
#include "runtime/texture_cache.h"
#include "runtime/view_culling.h"

const char* const g_defaultShaderMode = "1";
bool g_frustumCulling = true;
unsigned g_modelsCulled = 0;

Scene::Scene()
{
    // No shaders until loadShaders: a scene drawn too early binds none rather than garbage.
    m_vertex_shader = NULL;
    m_pixel_shader = NULL;
    m_time = 0;
    m_camera = NULL;
    m_models = NULL;
    m_models_num = 0;
    // Holds the default pointer itself, so loadShaders hands this scene the renderer's shared pair
    // unless a derived scene points m_shader_mode elsewhere before calling it.
    m_shader_mode = g_defaultShaderMode;
}

Scene::~Scene() {}

void Scene::load()
{
    // Pass 1: normals, one vertex per corner, texture coordinates. Normals computed before the split
    // are shared at a vertex (smooth); after it each corner has its triangle's normal (flat).
    for (UINT i = 0; i < m_models_num; i++)
    {
        Model* model = m_models[i];
        // Models without vertices, such as a camera, get no preparation and no buffers; render
        // skips them by the same test.
        if (model->getVertexCount() == 0)
            continue;
        if (model->m_smooth)
        {
            model->computeNormals();
            model->splitSharedVertices();
        }
        else
        {
            model->splitSharedVertices();
            model->computeNormals();
        }
        // Texture coordinates are applied after the split in both branches, once each triangle
        // corner has a vertex of its own.
        if (model->m_uv != NULL)
            model->applyUVs(model->m_uv);
        // Bounds are computed from the final, split vertices.
        model->computeBounds();
    }

    // Pass 2: the vertex and index buffers.
    for (UINT i = 0; i < m_models_num; i++)
    {
        Model* model = m_models[i];
        if (model->getVertexCount() == 0)
            continue;

        D3D11_BUFFER_DESC bd;
        ZeroMemory(&bd, sizeof(bd));
        bd.Usage = D3D11_USAGE_DEFAULT;
        // One SimpleVertex per vertex after the split, copied into the buffer when it is created.
        bd.ByteWidth = sizeof(SimpleVertex) * model->getVertexCount();
        bd.BindFlags = D3D11_BIND_VERTEX_BUFFER;
        bd.CPUAccessFlags = 0;
        D3D11_SUBRESOURCE_DATA InitData;
        ZeroMemory(&InitData, sizeof(InitData));
        InitData.pSysMem = model->m_vertices.getData();
        HRESULT hr = g_device->CreateBuffer(&bd, &InitData, &model->m_vertex_buffer);
        if (FAILED(hr))
            throw 666;

        ZeroMemory(&bd, sizeof(bd));
        ZeroMemory(&InitData, sizeof(InitData));
        bd.Usage = D3D11_USAGE_DEFAULT;
        // Three 32-bit indices per face. The cube's 12 faces give 144 bytes and 36 indices, which
        // render reads as R32_UINT.
        bd.ByteWidth = sizeof(int) * 3 * model->m_faces_num;
        bd.BindFlags = D3D11_BIND_INDEX_BUFFER;
        bd.CPUAccessFlags = 0;
        InitData.pSysMem = model->m_faces;
        hr = g_device->CreateBuffer(&bd, &InitData, &model->m_index_buffer);
        if (FAILED(hr))
            throw 667;
    }
}

void Scene::update(float dt)
{
    m_time += dt;
    for (UINT i = 0; i < m_models_num; i++)
        m_models[i]->update(dt);
}

void Scene::render(ConstantBuffer* cb)
{
    g_context->VSSetShader(m_vertex_shader, NULL, 0);
    g_context->PSSetShader(m_pixel_shader, NULL, 0);
    g_context->VSSetConstantBuffers(0, 1, &g_constantBuffer);
    g_context->PSSetConstantBuffers(0, 1, &g_constantBuffer);

    // The caller's view and projection, for the culling test (the block holds them transposed).
    const XMMATRIX view = XMMatrixTranspose(cb->View);
    const XMMATRIX projection = XMMatrixTranspose(cb->Projection);
    // Counts only this call's culled models; the value is left for the caller to read after the
    // draw.
    g_modelsCulled = 0;

    TextureCache* textures = TextureCache::getInstance();
    for (UINT i = 0; i < m_models_num; i++)
    {
        Model* model = m_models[i];
        // Hidden models are skipped before their rasterizer state is set, unlike culled ones.
        if (model->getVertexCount() == 0 || model->m_hidden)
            continue;

        // Set even for a model left out: the next frame's skybox pass draws with the state bound last.
        g_context->RSSetState(model->m_wireframe ? g_wireframeRasterizer : g_solidRasterizer);

        const XMMATRIX world = model->getWorldMatrix();
        const float explode_time = model->getExplodeTime();
        if (g_frustumCulling && modelOutsideView(*model, world, view, projection, explode_time))
        {
            ++g_modelsCulled;
            continue;
        }

        cb->World = XMMatrixTranspose(world);
        cb->atime = m_time;
        cb->explodeTime = explode_time;
        cb->shaderFlag = model->m_shader_flag ? 1 : 0;
        // The whole block is uploaded for each model. View, Projection and the sizes pass through
        // unchanged from the caller, and the fields written for one model stay in cb for the next.
        g_context->UpdateSubresource(g_constantBuffer, 0, NULL, cb, 0, 0);

        UINT stride = sizeof(SimpleVertex);
        UINT offset = 0;
        g_context->IASetVertexBuffers(0, 1, &model->m_vertex_buffer, &stride, &offset);
        g_context->IASetIndexBuffer(model->m_index_buffer, DXGI_FORMAT_R32_UINT, 0);

        // Samplers are set for each model because the skybox pass binds the point-clamp sampler to
        // the same slot.
        g_context->VSSetSamplers(0, 1, &g_linearWrapSampler);
        g_context->PSSetSamplers(0, 1, &g_linearWrapSampler);

        ID3D11ShaderResourceView* texture = textures->getFileTexture(model->m_texture);
        g_context->PSSetShaderResources(0, 1, &texture);

        // Draws m_faces_num × 3 indices from the start of the model's index buffer, for example 36
        // for the cube.
        g_context->DrawIndexed(model->m_faces_num * 3, 0, 0);
    }
}

void Scene::unload() {}

void Scene::loadShaders()
{
    if (m_shader_mode == g_defaultShaderMode)
    {
        m_vertex_shader = g_defaultVertexShader;
        m_pixel_shader = g_defaultPixelShader;
        return;
    }

    ID3DBlob* pVSBlob = NULL;
    // Any mode other than the default compiles the effect file again with SHADER_MOD set to that
    // mode. The blobs are released once the shader objects exist. These shaders still draw through
    // the one input layout made against the default vertex shader.
    compileShader(false, &pVSBlob, m_shader_mode);
    HRESULT hr = g_device->CreateVertexShader(pVSBlob->GetBufferPointer(), pVSBlob->GetBufferSize(), NULL,
                                              &m_vertex_shader);
    pVSBlob->Release();
    if (FAILED(hr))
        throw "Can not compile FX file";

    ID3DBlob* pPSBlob = NULL;
    compileShader(true, &pPSBlob, m_shader_mode);
    hr = g_device->CreatePixelShader(pPSBlob->GetBufferPointer(), pPSBlob->GetBufferSize(), NULL,
                                     &m_pixel_shader);
    pPSBlob->Release();
    if (FAILED(hr))
        throw "fail to create pixel shader";
}
