#pragma once
// The shape family and counts of every Scene1 piece, chosen so that the catalogue's
// per-colour, smooth and overall totals come out exactly.
#include <vector>

#include "content/gen/manifest.h"

namespace content {

struct PieceShape {
    enum Kind { Capsule, Half, Torus, Open, Quads } kind = Capsule;
    int a = 0, b = 0;  // Capsule/Half: n around, rings; Torus: a x b; Quads: count
    long V = 0, F = 0;
};

// One shape per row 0..542.
std::vector<PieceShape> scene1PieceShapes(const std::vector<Scene1Row>& rows);

// Targets the sizes are solved for (pieces only: the cube is not a piece).
struct Scene1Targets {
    long colourV[6] = {14179, 18185, 8064, 3192, 631, 623};
    long colourF[6] = {26222, 35740, 15538, 6156, 1162, 1120};
    long smoothV = 22351 - 482, smoothF = 42358 - 960;  // smooth rows less the sphere
};

}  // namespace content
