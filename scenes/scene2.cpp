// Scene2 stand-in: the camera only. It reports the loading steps of all 24 models so that the
// loading bar and the timeline run as they will with the full content.
#include "scenes/scene2.h"

#include "model/animated_float.h"
#include "model/model.h"
#include "runtime/scene_timeline.h"

Scene2::Scene2() {}

Scene2::~Scene2() {}

void Scene2::load()
{
    m_models = new Model*[27];
    m_models_num = 0;

    Model* camera = new Model();
    camera->setVertices(nullptr, 0);
    camera->setFaces(nullptr, 0);
    camera->m_x_position = new AnimatedFloatConst(0.0f);
    camera->m_y_position = new AnimatedFloatConst(0.0f);
    camera->m_z_position = new AnimatedFloatConst(0.0f);
    camera->m_x_rotation = new AnimatedFloatConst(0.0f);
    camera->m_y_rotation = new AnimatedFloatConst(0.0f);
    camera->m_z_rotation = new AnimatedFloatConst(0.0f);
    m_models[m_models_num] = camera;
    m_models_num = m_models_num + 1;
    m_camera = camera;

    for (unsigned k = 0; k < 24; ++k)
        reportLoadingStep();
    Scene::load();
}
