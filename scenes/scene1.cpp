// Scene1 stand-in: the camera flight only. It reports the loading steps of the full catalogue
// (549 models, the camera the 544th) so that the loading bar and the timeline run as they will.
#include "scenes/scene1.h"

#include "model/animated_float.h"
#include "model/model.h"
#include "runtime/scene_timeline.h"

namespace
{
const unsigned kModels = 549;
const unsigned kCameraIndex = 543;
const unsigned kKeys = 13;

const float kCameraKeys[kKeys] = {0.02f, 10, 20, 28, 33.98f, 40, 42, 50, 52, 54, 56, 58, 60};
const float kCameraValues[6][kKeys] = {
    {0.612671f, 0.612671f, 1.241883f, 0.942221f, -8.96209f, 1.343892f, 1.069403f, 1.49648f, 107.80033f,
     14.713417f, -92.58567f, -120.7332f, -103.001656f},
    {-43.38384f, -43.38384f, -82.965805f, -66.11088f, -37.15546f, -26.024178f, 150.13101f, 169.1834f, 426.723f,
     756.34674f, 1191.1052f, 1600.2019f, 1803.0269f},
    {31.237816f, 31.237816f, 28.019869f, 36.98206f, 22.724077f, 10.652689f, -3.525105f, -1.446154f, 104.46751f,
     378.51172f, 650.7443f, 912.04083f, 1020.70557f},
    {1.651901f, 1.651901f, 1.651933f, 1.044664f, 1.13868f, 1.66424f, 1.687402f, 1.596316f, 1.423498f, 1.19255f,
     1.192989f, 1.193841f, 1.194356f},
    {9e-06f, 9e-06f, -5e-05f, -9e-06f, 2e-06f, 8e-06f, 5e-06f, 9e-06f, 2e-06f, 6.9e-05f, 6.5e-05f, 5.6e-05f,
     3.8e-05f},
    {6.299078f, 6.299078f, 6.299063f, 6.30017f, 6.019241f, 9.424782f, 9.424848f, 9.430468f, 9.219536f, 9.456462f,
     9.471217f, 9.478543f, 7.906852f},
};
}  // namespace

Scene1::Scene1() {}

Scene1::~Scene1() {}

void Scene1::load()
{
    m_models = new Model*[554];
    m_models_num = 0;
    for (unsigned k = 0; k < kModels; ++k)
    {
        if (k == kCameraIndex)
        {
            Model* camera = new Model();
            camera->setVertices(nullptr, 0);
            camera->setFaces(nullptr, 0);
            camera->m_x_position = new AnimatedFloatLinear(kCameraKeys, kCameraValues[0], kKeys);
            camera->m_y_position = new AnimatedFloatLinear(kCameraKeys, kCameraValues[1], kKeys);
            camera->m_z_position = new AnimatedFloatLinear(kCameraKeys, kCameraValues[2], kKeys);
            camera->m_x_rotation = new AnimatedFloatLinear(kCameraKeys, kCameraValues[3], kKeys);
            camera->m_y_rotation = new AnimatedFloatLinear(kCameraKeys, kCameraValues[4], kKeys);
            camera->m_z_rotation = new AnimatedFloatLinear(kCameraKeys, kCameraValues[5], kKeys);
            m_models[m_models_num] = camera;
            m_models_num = m_models_num + 1;
            m_camera = camera;
        }
        reportLoadingStep();
    }
    Scene::load();
}
