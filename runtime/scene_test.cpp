// The test scene: a fixed camera aimed at a grey cube at the origin.
#include "runtime/scene_test.h"

#include "model/animated_float.h"
#include "model/data_file.h"
#include "model/model.h"

namespace {

// 12 triangles over the 8 corners of "data\s\_Cube_vertices.dat", counter-clockwise seen from outside.
const int kCubeFaces[36] = {
    0, 1, 2, 0, 2, 3, 4, 7, 6, 4, 6, 5, 0, 4, 5, 0, 5, 1,
    1, 5, 6, 1, 6, 2, 2, 6, 7, 2, 7, 3, 4, 0, 3, 4, 3, 7,
};


}  // namespace

SceneTest::SceneTest() : Scene() {}

SceneTest::~SceneTest() {}

void SceneTest::load()
{
    m_models = new Model*[3];
    m_models_num = 0;

    Model* camera = new Model();
    camera->setVertices(NULL, 0);
    camera->setFaces(NULL, 0);
    setConstantTracks(camera, 7.481132f, -6.50764f, 5.343665f, 1.109319f, 0.010817f, 0.814928f);
    m_models[m_models_num] = camera;
    m_models_num++;
    m_camera = camera;

    Model* cube = new Model();
    float* positions = loadFloatArray("data\\s\\_Cube_vertices.dat", 24);
    cube->setVertices(positions, 8);
    delete[] positions;  // copied by setVertices
    cube->setFaces(kCubeFaces, 12);
    cube->setColor(0.8f, 0.8f, 0.8f);
    cube->m_uv = loadFloatArray("data\\s\\_Cube_uv.dat", 72);
    setConstantTracks(cube, 0, 0, 0, 0, 0, 0);
    m_models[m_models_num] = cube;
    m_models_num++;

    Scene::load();
}
