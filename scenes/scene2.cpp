/*
 * Loads Scene2 by passing itself and kScene2Content to loadContentScene.
 */
#include "scenes/scene2.h"

#include "scenes/content_scene.h"

Scene2::Scene2() {}

Scene2::~Scene2() {}

void Scene2::load() { loadContentScene(*this, kScene2Content); }
