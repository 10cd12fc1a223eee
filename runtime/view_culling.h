#pragma once
// Which models a frame can leave out: those whose every vertex, placed the way the vertex shader of
// shader.fx places it, lies outside the view volume. The test is conservative: a model that might put
// a single pixel on screen is always drawn.
#include "platform/xnamath.h"

class Model;

// Seconds an exploding piece can have flown at most per second of explosion (the vertex shader moves
// each corner by at most (2 + 4) * t along its unit normal), with room for rounding.
constexpr float kExplosionSpeedBound = 6.01f;
// World-space fall of an exploding piece after t seconds: 0.8 * t * t.
constexpr float kExplosionFall = 0.8f;

// True when the model's box of bounds (model->computeBounds), carried by world (its parents
// included), grown by how far an explosion of explode_time seconds moves its pieces, and then by view
// and projection, lies wholly on the outer side of one side or the near plane of the clip volume
// (-w <= x, y <= w, 0 <= z). False for a model without bounds and for any value that is not finite.
bool modelOutsideView(const Model& model, const XMMATRIX& world, const XMMATRIX& view,
                      const XMMATRIX& projection, float explode_time);
