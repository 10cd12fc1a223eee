#pragma once
// Triangle meshes of the content pack: positions, a triangle list and per-corner texture
// coordinates, built from a few parametric primitives, plus the invariant checks every
// generated mesh must pass.
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace content {

struct Vec3 {
    double x = 0, y = 0, z = 0;
};
inline Vec3 operator+(Vec3 a, Vec3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
inline Vec3 operator-(Vec3 a, Vec3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
inline Vec3 operator*(Vec3 a, double s) { return {a.x * s, a.y * s, a.z * s}; }
inline double dot(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline Vec3 cross(Vec3 a, Vec3 b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
Vec3 normalize(Vec3 a);

struct Mesh {
    std::vector<float> pos;  // 3 per vertex
    std::vector<int> tri;    // 3 per triangle
    std::vector<float> uv;   // 6 per triangle: u, v of corners 0, 1, 2
    unsigned vertexCount() const { return unsigned(pos.size() / 3); }
    unsigned triangleCount() const { return unsigned(tri.size() / 3); }
    void append(const Mesh& other);
};

// Maps a parameter point (u, v) of a primitive to a position. Where a primitive takes a
// `core` map as well, it gives for each (u, v) a point on the inner side of the surface
// there (the centre line of a bent tube), used instead of one inside point.
using SurfaceMap = std::function<Vec3(double u, double v)>;

// Every primitive appends to the mesh and turns its triangles so that they run
// counter-clockwise seen from the side away from `inside`. Quads are emitted as the
// pair (a, b, c), (a, c, d).
// Open grid of nu x nv cells over u, v in [0, 1]: (nu+1)(nv+1) vertices, 2 nu nv triangles.
void addGrid(Mesh& m, int nu, int nv, const SurfaceMap& f, Vec3 inside);
// Tube closed in u: n vertices around, m full rings of cells and a partial ring of p cells
// (0 <= p < n): n(m+1) + (p ? p+1 : 0) vertices, 2(nm + p) triangles.
void addTube(Mesh& m, int n, int rings, int p, const SurfaceMap& f, Vec3 inside,
             const SurfaceMap* core = nullptr);
// Tube of n around and `rings` rings (rings >= 1) closed by a pole at v = 0 and, when
// `twoCaps`, at v = 1: n*rings + caps vertices, 2n(rings-1) + caps*n triangles.
void addCapsule(Mesh& m, int n, int rings, bool twoCaps, const SurfaceMap& f, Vec3 inside);
// One quad with the corners f(0,0), f(1,0), f(1,1), f(0,1).
void addQuad(Mesh& m, const SurfaceMap& f, Vec3 inside);
// Torus of a x b vertices, closed in u and v: ab vertices, 2ab triangles.
void addTorus(Mesh& m, int a, int b, const SurfaceMap& f, const SurfaceMap& core);
// Fan over vertices already in the mesh, from ring[0]: ring.size() - 2 triangles, turned
// like the rest by `inside`.
void addFan(Mesh& m, const std::vector<int>& ring, Vec3 inside);

// Drops the given triangles (indices into the mesh's list) with their texture coordinates.
void removeTriangles(Mesh& m, std::vector<unsigned> tris);
// Fins: `count` small flaps, each a quad (u, v, w, x) = (u,v,w), (u,w,x) hinged on an edge u-v
// that exactly two triangles of [firstTri, endTri) share, so that the hinge is shared by three.
// Hinges are picked in list order among edges whose ends serve at most 6 corners and carry no
// other fin. Throws when the range has too few such edges.
void addFins(Mesh& m, int count, unsigned firstTri, unsigned endTri, double height);
// Orders the triangles so that every one that has a partner comes in a consecutive pair
// (a, b, c), (a, c, d) with its neighbour across the shared edge a-c, then leaves `unpaired`
// triangles outside pairs (breaking pairs at the end of the list). Returns the number of triangles
// outside pairs, counted as MeshStats counts them.
unsigned pairTriangles(Mesh& m, unsigned unpaired);
// Triangles outside consecutive (a,b,c),(a,c,d) pairs, counted greedily from the first.
unsigned countUnpaired(const int* tri, unsigned F);

// A set of primitives whose counts add up to exactly (V, F). Used for the meshes whose
// counts are given: ragged tubes for the bulk, single quads for vertex-rich remainders.
struct TubeSpec {
    int n, rings, partial;
};
struct OpenDecomposition {
    std::vector<TubeSpec> tubes;
    int quads = 0;
};
// `targetTubes` asks for that many similar tubes side by side (fewer when they would be
// too thin). Fails (returns false) when no decomposition exists; needs V - F/2 >= 3, F even.
bool decomposeOpen(long V, long F, int targetTubes, OpenDecomposition& out);

// Facts about one triangle list, and whether it holds the invariants.
struct MeshStats {
    bool ok = true;
    std::string error;
    unsigned maxCornersPerVertex = 0;
    unsigned edgesSharedByThree = 0;
    bool closed = false;      // every edge shared by two or more triangles
    unsigned pairedTriangles = 0;  // triangles in consecutive pairs (a,b,c),(a,c,d)
};
// Checks indices in range, every vertex used, no repeated vertex in a triangle, no two
// triangles over the same three vertices, no zero-area triangle (when positions are
// given), and opposite directions along every edge that exactly two triangles share.
MeshStats checkMesh(const int* tri, unsigned F, unsigned V, const float* pos);

}  // namespace content
