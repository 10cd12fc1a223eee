#pragma once
// Base of every scene: its models, the camera model, its clock, its shader mode and shaders.
#include "platform/gfx/d3d11.h"
#include "platform/wintypes.h"

class Model;
struct ConstantBuffer;

// The default shader mode "1". Scenes whose m_shader_mode is this very pointer share the renderer's
// default shader pair; any other pointer (even to another "1") compiles a pair of its own.
extern const char* const g_defaultShaderMode;

class Scene
{
public:
    Scene();
    // Frees nothing: scenes live until the process ends. Virtual so that deleting through a
    // Scene pointer runs the derived destructor.
    virtual ~Scene();

    // Prepares every model with geometry (normals, vertex split, texture coordinates), then creates
    // its vertex and index buffers. Throws the integer 666 (vertex buffer) or 667 (index buffer).
    virtual void load();
    // Advances the scene's clock and every model's tracks by dt seconds.
    virtual void update(float dt);
    // Draws every visible model. The caller has filled cb with the frame's View, Projection and sizes;
    // World, atime, explodeTime and shaderFlag are written here per model and uploaded before each draw.
    virtual void render(ConstantBuffer* cb);
    virtual void unload();

    // Gives the scene its shader pair: the default pair for the default mode, otherwise a pair
    // compiled with m_shader_mode. Throws a message text on failure.
    void loadShaders();

    ID3D11VertexShader* m_vertex_shader;
    ID3D11PixelShader* m_pixel_shader;
    UINT m_models_num;
    Model** m_models;
    Model* m_camera;
    float m_time;
    const char* m_shader_mode;
    // Set by a scene whose first drawn model is an opaque quad over the whole view (for aspect ratios
    // up to kCoverMaxAspect): nothing drawn before it in a frame can show (the loading scene).
    bool m_covers_view = false;
};

constexpr float kCoverMaxAspect = 7.0f;

// Frustum culling in Scene::render: a model whose bounds lie wholly outside the view is not drawn.
// On by default; tests turn it off to compare pictures.
extern bool g_frustumCulling;
// Models left out by the last Scene::render because they lay outside the view.
extern unsigned g_modelsCulled;
