#pragma once
#include "runtime/scene.h"

class Scene1 : public Scene
{
public:
    Scene1();
    virtual ~Scene1();
    void load() override;
};
