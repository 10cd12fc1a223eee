#pragma once
// The dog-walk scene: a dog, a man on its leash, a girl, a car and four policemen, 80 models in
// fixed slots built whole in the constructor, seen through one of six camera variants. Its tables
// are written in milliseconds and degrees; the tracks it builds run in seconds and radians.
#include "runtime/scene.h"

class SceneDogWalk3 : public Scene
{
public:
    // Builds every model, track and parent link; variant 1 to 6 then picks the camera, hides
    // models and replaces tracks, links and shapes. Any other value leaves the scene as built,
    // viewed by the camera model of slot 77.
    explicit SceneDogWalk3(int variant);
    // Releases the models, their tracks and GPU buffers.
    ~SceneDogWalk3() override;

    SceneDogWalk3(const SceneDogWalk3&) = delete;
    SceneDogWalk3& operator=(const SceneDogWalk3&) = delete;
};
