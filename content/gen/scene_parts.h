#pragma once
// The parts that scene_meshes.cpp builds the scenes' meshes from: the ships' hulls and Scene1's
// pieces (ship.cpp), whole models (shapes.cpp) and picture planes turned to face their scene's
// camera (picture_planes.cpp).
#include <algorithm>
#include <cmath>
#include <vector>

#include "content/gen/manifest.h"
#include "content/gen/mesh.h"
#include "content/gen/scene1_sizes.h"

struct ContentModel;
struct ContentScene;

namespace content {

constexpr double kPi = 3.14159265358979323846;

// Tiny deterministic hash for variation.
double hash01(unsigned x);

// A ship's hull: a body of revolution along y, cut into `around` x `along` slots.
struct Hull {
    double zc, R, L, Lshape;
    int around, along;
    double radius(double y) const { return R * std::sqrt(std::max(0.05, 1.0 - (y / Lshape) * (y / Lshape))); }
    // Point of slot k at (s along, t around, h above the skin); s, t in [0, 1].
    Vec3 slot(int k, double s, double t, double h) const {
        int a = k % around, b = (k / around) % along;
        double y = -L + 2 * L * (b + 0.04 + 0.92 * s) / along;
        double th = 2 * kPi * (a + 0.04 + 0.92 * t) / around;
        double r = radius(y) + h;
        return {r * std::sin(th), y, zc + r * std::cos(th)};
    }
    Vec3 axis(int k) const { return {0, slot(k, 0.5, 0.5, 0).y, zc}; }
    Vec3 normal(int k) const {
        Vec3 p = slot(k, 0.5, 0.5, 0);
        return normalize(Vec3{p.x, 0, p.z - zc});
    }
};
extern const Hull kShip1;  // Scene1's ship (and the "ruve" meshes)
extern const Hull kShip3;  // Scene3's ship, plated; its deck under the landing pad

// Model space of a piece turned by the pieces' common x rotation and moved by t: the inverse of
// its world matrix.
Vec3 worldToPiece(Vec3 w, Vec3 t = {});
// Any mesh in world space mapped into the pieces' model space.
Mesh toPieceSpace(Mesh m, Vec3 t = {});
// Planks (flat closed loops swept across slot k of a hull) and tiles on it.
void addPlanks(Mesh& m, const Hull& h, int k, const OpenDecomposition& d, double lift);
// The Scene1 ship: every piece in its own model space, in catalogue order.
std::vector<Mesh> scene1Pieces(const std::vector<Scene1Row>& rows, const std::vector<PieceShape>& shapes,
                               const Scene1Design& design);

// Whole models.
Mesh boxFromTable(Vec3 c, double e);
Mesh openBox(Vec3 c, double e);
Mesh sphere(int n, int rings, double radius);
// Quad of 4 vertices and the triangles (0,1,3), (0,3,2), visible from +z, or from -z when
// `back`; the picture reads unmirrored from the visible side, upright along the quad's +y, or
// turned half round when `turned`.
Mesh pictureQuad(bool back, bool turned = false);
Mesh scene1Sphere();
Mesh horn(long V, long F, int tubes);
Mesh field(long V, long F, int tubes, bool ring, unsigned seed);
Mesh discTorus(long V, long F);
Mesh knot(long V, long F);
Mesh icosphere(double radius, Vec3 c);

// Picture planes: whether a row of a scene's model table is one (a quad drawn with the shader
// flag), and its quad, facing the side that the scene's camera (row 0) sees most often between
// `from` and `seconds`, its picture upright.
bool isPicturePlane(const ContentModel& m);
Mesh facingPictureQuad(const ContentScene& scene, unsigned row, double seconds, double from = 0);

}  // namespace content
