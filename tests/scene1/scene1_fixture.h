#pragma once
// Scene1 loaded the way the program loads it, for tests: the renderer on the headless device behind a
// hidden window, a timeline of the loading scene and Scene1, and Scene1::load drawing one loading
// frame per model. The frame's hook into the timeline is replaced by one that records what each
// loading step sees and advances the timeline by a fixed step, which makes the loading lag exact.
// The working directory holds the generated content pack.
#include "scenes/scene1.h"
#include "tests/support/image.h"

#include <vector>

class Model;

namespace scene1test {

constexpr float kStep = 0.01f;  // timeline step of every loading frame

struct StepSeen
{
    unsigned models;  // m_models_num of the scene being loaded
    Model* camera;    // its m_camera
};

struct LoadedScene1
{
    Scene1* scene = nullptr;
    int steps = 0;                            // loading steps reported by the load
    std::vector<StepSeen> seen;               // one entry per loading frame of the load
    std::vector<float> clocks_after_restart;  // x-position track clock of every model
};

// Once per process: renderer with a back buffer of width x height, timeline, Scene1 loaded and given
// its shaders, then the timeline restarted as after a start-up. Throws std::runtime_error on failure.
const LoadedScene1& loadScene1(int width, int height);

// Loads `scene` (not part of the timeline) recording its loading frames as above.
void loadRecording(Scene1* scene, std::vector<StepSeen>& seen);

// Moves a model's six track clocks to t seconds.
void setTrackClock(Model* model, float t);

// One whole frame of the scene as the program draws it, the timeline held still; with sky_only every
// model is hidden for the frame, which leaves the skybox.
testsupport::Image drawFrame(Scene* scene, bool sky_only = false);

}  // namespace scene1test
