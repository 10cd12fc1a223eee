#pragma once
// The built-in scenes that fill the screen with one flat quad: the loading bar (mode "9") and the
// full-screen picture (mode "10"). Both hold a camera model and one quad that covers the view.
#include "runtime/scene.h"

struct ID3D11ShaderResourceView;

class Scene2D : public Scene
{
public:
    Scene2D();
    ~Scene2D();
};

// Draws the loading bar from m_progress, passed to the shader as input_a.
class SceneLoading : public Scene
{
public:
    SceneLoading();
    ~SceneLoading();
    void render(ConstantBuffer* cb) override;

    float m_progress;  // 0 at the start, step / 721 before each loading frame
};

// Shows the picture at m_path, bound to pixel-shader texture slot 5.
class SceneTextureShow : public Scene2D
{
public:
    // path must live for the whole process: it is kept, not copied, and keys the texture cache.
    explicit SceneTextureShow(const char* path);
    ~SceneTextureShow();
    void load() override;
    void render(ConstantBuffer* cb) override;

    ID3D11ShaderResourceView* m_texture_view;  // owned by the texture cache; set by load
    const char* m_path;
};
