#pragma once
// Scene1's content: 549 rows in build order. Rows 0 to 542 are the pieces of the ship, row 543
// the camera, rows 544 to 548 the cube, the sphere, the tuba and the two planes. Scene1::load walks
// the rows in order; the vertex and triangle counts and the triangle lists come with the content
// tables (kScene1Meshes, same row index).
#include <array>
#include <string>

constexpr unsigned kScene1Rows = 549;
constexpr unsigned kScene1ModelSlots = 554;  // room allocated for the model list
constexpr unsigned kScene1PieceRows = 543;   // rows 0 to 542
constexpr unsigned kScene1CameraRow = 543;
constexpr unsigned kScene1CubeRow = 544;
constexpr unsigned kScene1SphereRow = 545;
constexpr unsigned kScene1TubaRow = 546;
constexpr unsigned kScene1Plane001Row = 547;
constexpr unsigned kScene1PlaneRow = 548;

struct Scene1Colour {
    float r, g, b;
};

// The material groups of the pieces, each a colour (and for two of them a texture). The content
// generator sizes the pieces group by group, in this order.
enum class Scene1Group { Gold, Rusted, Dark, Orange, White, Red, Other };

// Six track values (x, y, z position; x, y, z rotation) and a scale.
struct Scene1Placement {
    float track[6];
    bool scaled;     // false: the scale stays (1, 1, 1)
    float scale[3];
};

struct Scene1Row {
    int piece;             // piece number of rows 0 to 542, 0 for the others
    std::string stem;      // data files are stem + "_vertices.dat" and stem + "_uv.dat"; empty for the camera
    Scene1Colour colour;
    Scene1Group group;     // the cube is Rusted like the pieces it matches; the camera and the
                           // other named models are Other
    const char* texture;   // one of the shared path constants, or nullptr
    bool smooth;
    Scene1Placement placement;  // constant track values and scale; the camera and the sphere take
                                // their tracks from the key tables below, the sphere its scale from here
};

// The rows, built once on first use.
const std::array<Scene1Row, kScene1Rows>& scene1Catalogue();

// Key tables of the two animated rows: key time, then the six track values at that key.
constexpr unsigned kScene1CameraKeys = 13;
constexpr unsigned kScene1SphereKeys = 2;
extern const float kScene1CameraFlight[kScene1CameraKeys][7];
extern const float kScene1SphereTurn[kScene1SphereKeys][7];
