/*
 * Declares Scene2, a Scene subclass that overrides load and adds no state.
 */
#pragma once

#include "runtime/scene.h"

class Scene2 : public Scene {
public:
    Scene2();
    virtual ~Scene2();
    void load() override;
};
