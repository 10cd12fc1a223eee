#include "runtime/picture_scenes.h"

#include "model/animated_float.h"
#include "model/model.h"
#include "runtime/renderer.h"
#include "runtime/texture_cache.h"

namespace
{
const char* const kLoadingMode = "9";
const char* const kPictureMode = "10";
const char* const kLoadingTexture = "data\\loading.png";

// A quad that, seen through the camera below, lies about 2.4 units in front of the eye and
// covers the whole view for every aspect ratio up to 7.
const float kQuadVertices[4 * 3] = {
    -7.0124f, -5.89448f, 0.779294f,
    7.0124f,  -5.89448f, 0.779294f,
    -7.0124f, 5.89448f,  0.779294f,
    7.0124f,  5.89448f,  0.779294f,
};
const int kQuadFaces[2 * 3] = {0, 1, 3, 3, 2, 0};


// Fills a scene with its camera (model 0, also m_camera) and the quad (model 1); returns the quad.
// Camera and quad turn by the same 90 radians about x, which cancel in the view.
Model* buildPictureContent(Scene& scene)
{
    scene.m_models_num = 2;
    scene.m_models = new Model*[2];

    Model* camera = new Model();
    setConstantTracks(camera, -0.0155945f, -1.61746f, 0.298999f, 90.0f, 0.0f, 0.0f);
    scene.m_models[0] = camera;
    scene.m_camera = camera;

    Model* quad = new Model();
    quad->setVertices(kQuadVertices, 4);
    quad->setFaces(kQuadFaces, 2);
    quad->setColor(0.6875f, 0.101563f, 0.101563f);
    setConstantTracks(quad, 0.0480912f, 1.97503f, 0.216968f, 90.0f, 0.0f, 0.0f);
    return quad;
}
}  // namespace

Scene2D::Scene2D()
{
    Model* quad = buildPictureContent(*this);
    m_models[1] = quad;
}

Scene2D::~Scene2D() {}

SceneLoading::SceneLoading()
{
    m_progress = 0.0f;
    Model* quad = buildPictureContent(*this);
    quad->m_texture = kLoadingTexture;
    m_models[1] = quad;
    m_shader_mode = kLoadingMode;
    // The bar's pixel shader writes every pixel of the quad opaque (alpha 1).
    m_covers_view = true;
}

SceneLoading::~SceneLoading() {}

void SceneLoading::render(ConstantBuffer* cb)
{
    cb->input_a = m_progress;
    g_context->UpdateSubresource(g_constantBuffer, 0, nullptr, cb, 0, 0);
    Scene::render(cb);
}

SceneTextureShow::SceneTextureShow(const char* path)
{
    m_texture_view = nullptr;
    m_path = path;
    m_shader_mode = kPictureMode;
}

SceneTextureShow::~SceneTextureShow() {}

void SceneTextureShow::load()
{
    Scene::load();
    m_texture_view = TextureCache::getInstance()->getFileTexture(m_path);
}

void SceneTextureShow::render(ConstantBuffer* cb)
{
    g_context->PSSetSamplers(0, 1, &g_linearWrapSampler);
    g_context->PSSetShaderResources(5, 1, &m_texture_view);
    Scene::render(cb);
}
