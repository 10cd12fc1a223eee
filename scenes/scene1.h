#pragma once
#include "runtime/scene.h"

// The first timed scene: the ship's 543 pieces, the camera flight, a turning sphere, the tuba and
// two picture planes, built by load from the files under "data\s1" and the built-in triangle lists.
class Scene1 : public Scene
{
public:
    Scene1();
    virtual ~Scene1();
    void load() override;
};
