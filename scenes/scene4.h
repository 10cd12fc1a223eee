/*
 * Scene4 is a Scene whose only addition is its own load.
 */
#pragma once

#include "runtime/scene.h"

class Scene4 : public Scene {
public:
    Scene4();
    virtual ~Scene4();
    void load() override;
};
