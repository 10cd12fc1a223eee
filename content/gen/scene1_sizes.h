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

namespace content {

// How a piece's triangles are made: a few parts side by side on its slot of the hull, fins
// hinged on edges of its last part, and how many triangles stay out of (a,b,c),(a,c,d) pairs.
struct PiecePart {
    enum Kind { Capsule, Torus, Cone, Planks, Quads, Band, Half } kind = Capsule;
    int a = 0, b = 0;  // Capsule/Cone/Half: n around, rings; Torus: a x b; Quads: count
    int holes = 0;     // Torus: quads left out
    long V = 0, F = 0; // Planks
};
struct PieceDesign {
    std::vector<PiecePart> parts;
    int fins = 0;
    unsigned unpaired = 0;
};

struct Scene1Design {
    std::vector<PieceDesign> pieces;  // rows 0..542
    unsigned tubaUnpaired = 0;
};

// The design of every piece, chosen so that the stated figures of the tables hold: closed and
// open tables, triangles in pairs and tables made only of pairs, edges shared by three, and
// vertices serving more than 10 corners.
Scene1Design scene1Designs(const std::vector<Scene1Row>& rows, const std::vector<PieceShape>& shapes);

// Stated figures of Scene1's tables (and of the Ruve mesh, which is the pieces together).
struct Scene1Stated {
    static constexpr int closed = 271, allPaired = 216, tablesOver10 = 45;
    static constexpr long paired = 141806, edgesShared3 = 460;
    static constexpr int distinct = 104, shared = 54, onShared = 498, single = 50;
    static constexpr int ruveOver10[4] = {166, 44, 27, 8};  // 11, 12, 13, 14 corners
    static constexpr unsigned piecesMaxCorners = 14, tubaMaxCorners = 12;
};

}  // namespace content
