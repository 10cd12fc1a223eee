// The skybox: six textured squares of a cube of half-size 1 around the eye, drawn first in every frame.
#include "model/model.h"
#include "runtime/renderer.h"
#include "runtime/texture_cache.h"

// One entry for each entry of kFaces, in the same order.
ID3D11Buffer* g_skyboxVertexBuffers[6] = {};
ID3D11Buffer* g_skyboxIndexBuffer = NULL;
ID3D11ShaderResourceView* g_skyboxTextures[6] = {};

namespace {

// One face: its picture file and its four corners in winding order.
struct SkyboxFace
{
    const char* path;
    float corners[4][3];
};

// Z-up world; each face is named after its side. Corners wind counter-clockwise seen from inside.
const SkyboxFace kFaces[6] = {
    {"data\\skybox\\back.png", {{1, -1, -1}, {-1, -1, -1}, {-1, -1, 1}, {1, -1, 1}}},
    {"data\\skybox\\down.png", {{1, -1, -1}, {1, 1, -1}, {-1, 1, -1}, {-1, -1, -1}}},
    {"data\\skybox\\front.png", {{-1, 1, -1}, {1, 1, -1}, {1, 1, 1}, {-1, 1, 1}}},
    {"data\\skybox\\left.png", {{-1, -1, -1}, {-1, 1, -1}, {-1, 1, 1}, {-1, -1, 1}}},
    {"data\\skybox\\right.png", {{1, 1, -1}, {1, -1, -1}, {1, -1, 1}, {1, 1, 1}}},
    {"data\\skybox\\up.png", {{-1, -1, 1}, {-1, 1, 1}, {1, 1, 1}, {1, -1, 1}}},
};

// Texture coordinates for each corner, with v growing downward. Corners 0 and 1 (z = −1 on the
// side faces) take the picture's bottom row, and corners 2 and 3 (z = 1) take its top row.
const XMFLOAT2 kCornerTex[4] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};

}  // namespace

void createSkybox()
{
    for (int i = 0; i < 6; i++)
    {
        // White corners and a zero normal: the effect file shows the face's picture unlit.
        SimpleVertex vertices[4];
        for (int c = 0; c < 4; c++)
        {
            vertices[c].Pos = XMFLOAT3{kFaces[i].corners[c][0], kFaces[i].corners[c][1], kFaces[i].corners[c][2]};
            vertices[c].Color = XMFLOAT4{1.0f, 1.0f, 1.0f, 1.0f};
            vertices[c].Normal = XMFLOAT3{0.0f, 0.0f, 0.0f};
            vertices[c].Tex = kCornerTex[c];
        }

        g_skyboxTextures[i] = TextureCache::getInstance()->getFileTexture(kFaces[i].path);

        D3D11_BUFFER_DESC bd;
        ZeroMemory(&bd, sizeof(bd));
        bd.Usage = D3D11_USAGE_DEFAULT;
        bd.ByteWidth = sizeof(SimpleVertex) * 4;
        bd.BindFlags = D3D11_BIND_VERTEX_BUFFER;
        bd.CPUAccessFlags = 0;
        bd.MiscFlags = 0;
        D3D11_SUBRESOURCE_DATA InitData;
        ZeroMemory(&InitData, sizeof(InitData));
        InitData.pSysMem = vertices;
        HRESULT hr = g_device->CreateBuffer(&bd, &InitData, &g_skyboxVertexBuffers[i]);
        if (FAILED(hr))
            throw "can not create buffer";
    }

    // Two triangles per face, shared by all six.
    const UINT indices[] = {0, 1, 3, 1, 2, 3};
    D3D11_BUFFER_DESC bd;
    ZeroMemory(&bd, sizeof(bd));
    bd.Usage = D3D11_USAGE_DEFAULT;
    bd.ByteWidth = sizeof(indices);
    bd.BindFlags = D3D11_BIND_INDEX_BUFFER;
    bd.CPUAccessFlags = 0;
    D3D11_SUBRESOURCE_DATA InitData;
    ZeroMemory(&InitData, sizeof(InitData));
    InitData.pSysMem = indices;
    HRESULT hr = g_device->CreateBuffer(&bd, &InitData, &g_skyboxIndexBuffer);
    if (FAILED(hr))
        throw "can not create index buffer";
    // Bound here at creation. renderSkybox binds it again because each model's draw replaces it.
    g_context->IASetIndexBuffer(g_skyboxIndexBuffer, DXGI_FORMAT_R32_UINT, 0);
}

void renderSkybox(ConstantBuffer* cb)
{
    g_context->VSSetShader(g_defaultVertexShader, NULL, 0);
    g_context->PSSetShader(g_defaultPixelShader, NULL, 0);
    g_context->VSSetConstantBuffers(0, 1, &g_constantBuffer);
    g_context->PSSetConstantBuffers(0, 1, &g_constantBuffer);
    // Uploaded once: all six faces share World and View, so one block serves every draw.
    g_context->UpdateSubresource(g_constantBuffer, 0, NULL, cb, 0, 0);

    UINT stride = sizeof(SimpleVertex);
    UINT offset = 0;
    // No layout, topology or rasterizer state is set here. The pass uses the layout and the
    // triangle-list topology from createRenderer, and whichever rasterizer state was bound last,
    // which is the solid one before the first Scene::render.
    g_context->IASetIndexBuffer(g_skyboxIndexBuffer, DXGI_FORMAT_R32_UINT, 0);
    // Clamping keeps texture coordinates of exactly 0 or 1 on the face's own edge texels instead
    // of wrapping to the opposite edge.
    g_context->VSSetSamplers(0, 1, &g_pointClampSampler);
    g_context->PSSetSamplers(0, 1, &g_pointClampSampler);

    for (int i = 0; i < 6; i++)
    {
        g_context->IASetVertexBuffers(0, 1, &g_skyboxVertexBuffers[i], &stride, &offset);
        g_context->PSSetShaderResources(0, 1, &g_skyboxTextures[i]);
        // Six indices per face, making two triangles. With a half-size of 1, every face lies
        // between 1 and √3 ≈ 1.73 from the eye, inside the 0.1 near plane and the 20000 far plane.
        g_context->DrawIndexed(6, 0, 0);
    }
}
