/*
 * Scene4 loads itself from the kScene4Content tables via loadContentScene.
 */
#include "scenes/scene4.h"

#include "scenes/content_scene.h"

Scene4::Scene4() {}

Scene4::~Scene4() {}

void Scene4::load() { loadContentScene(*this, kScene4Content); }
