/*
 * Declares Scene3, a Scene subclass that overrides load and adds no state.
 */
#pragma once

#include "runtime/scene.h"

class Scene3 : public Scene {
public:
    Scene3();
    virtual ~Scene3();
    void load() override;
};
