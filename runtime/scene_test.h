#pragma once
// A minimal scene for trying the pipeline: a fixed camera aimed at a grey cube at the origin.
#include "runtime/scene.h"

class SceneTest : public Scene
{
public:
    SceneTest();
    virtual ~SceneTest();
    // Builds the camera and the cube (from "data\s\_Cube_vertices.dat" and "data\s\_Cube_uv.dat"),
    // then Scene::load.
    void load() override;
};
