/*
 * Loads Scene3 by passing itself and kScene3Content to loadContentScene.
 */
#include "scenes/scene3.h"

#include "scenes/content_scene.h"

Scene3::Scene3() {}

Scene3::~Scene3() {}

void Scene3::load() { loadContentScene(*this, kScene3Content); }
