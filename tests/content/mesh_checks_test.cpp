// The invariant checks that guard every generated mesh, on small hand-made lists.
#include <gtest/gtest.h>

#include <cmath>

#include "content/gen/mesh.h"

using namespace content;

namespace {

// A unit square split into (0,1,2), (0,2,3), counter-clockwise seen from +z.
const float kSquare[12] = {0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0};

// A hand-made triangle list with its vertex count; error is matched as a prefix of the reported
// message, via rfind at position 0.
struct Case {
    const char* name;
    std::vector<int> tri;
    unsigned V;
    const char* error;  // start of the expected message, nullptr when valid
};

TEST(MeshChecks, CatchEveryBrokenInvariant) {
    // Each case edits the valid square pair. In "flipped neighbour" both triangles run their
    // shared edge from 2 to 0 in the same direction. In "same three vertices twice" the second
    // triangle is a rotation of the first, so duplicates are caught whatever their starting
    // corner.
    const Case cases[] = {
        {"valid pair", {0, 1, 2, 0, 2, 3}, 4, nullptr},
        {"index past the end", {0, 1, 2, 0, 2, 4}, 4, "index out of range"},
        {"negative index", {0, 1, 2, 0, 2, -1}, 4, "index out of range"},
        {"vertex named twice", {0, 1, 1, 0, 2, 3}, 4, "repeated vertex"},
        {"same three vertices twice", {0, 1, 2, 2, 0, 1}, 4, "duplicate triangle"},
        {"unused vertex", {0, 1, 2}, 4, "vertex 3 unused"},
        {"flipped neighbour", {0, 1, 2, 0, 3, 2}, 4, "inconsistent winding"},
    };
    for (const Case& c : cases) {
        MeshStats s = checkMesh(c.tri.data(), unsigned(c.tri.size() / 3), c.V, kSquare);
        if (!c.error) {
            EXPECT_TRUE(s.ok) << c.name << ": " << s.error;
        } else {
            EXPECT_FALSE(s.ok) << c.name;
            EXPECT_EQ(s.error.rfind(c.error, 0), 0u) << c.name << ": " << s.error;
        }
    }
}

TEST(MeshChecks, ZeroAreaTriangleIsRejected) {
    // Three collinear points along x give a triangle of zero area.
    const float line[9] = {0, 0, 0, 1, 0, 0, 2, 0, 0};
    const int tri[3] = {0, 1, 2};
    MeshStats s = checkMesh(tri, 1, 3, line);
    EXPECT_FALSE(s.ok);
    EXPECT_EQ(s.error.rfind("zero-area", 0), 0u);
}

TEST(MeshChecks, PrimitivesAreValidAndFaceOutwards) {
    Mesh m;
    addCapsule(m, 8, 5, true, [](double u, double v) {
        double th = 3.14159265358979 * v, ph = 6.28318530717959 * u;
        return Vec3{std::sin(th) * std::cos(ph), std::sin(th) * std::sin(ph), std::cos(th)};
    }, {});
    // Two poles plus 8 around by 5 rings give 42 vertices and 80 triangles; with 120 edges that is
    // Euler characteristic 2, as a closed surface needs.
    ASSERT_EQ(m.vertexCount(), 8u * 5 + 2);
    ASSERT_EQ(m.triangleCount(), 2u * 8 * 5);
    MeshStats s = checkMesh(m.tri.data(), m.triangleCount(), m.vertexCount(), m.pos.data());
    EXPECT_TRUE(s.ok) << s.error;
    EXPECT_TRUE(s.closed);
    // Every face normal points away from the centre.
    for (unsigned t = 0; t < m.triangleCount(); ++t) {
        Vec3 p[3];
        for (int k = 0; k < 3; ++k) {
            int v = m.tri[3 * t + k];
            p[k] = {m.pos[3 * v], m.pos[3 * v + 1], m.pos[3 * v + 2]};
        }
        // The corner sum is three times the centroid, so for this sphere about the origin a
        // positive dot with the face normal means the face points outward.
        EXPECT_GT(dot(cross(p[1] - p[0], p[2] - p[0]), p[0] + p[1] + p[2]), 0) << t;
    }
}

TEST(MeshChecks, OpenDecompositionHitsExactCounts) {
    const long cases[][2] = {{1102, 1648}, {28, 22}, {336, 264}, {6576, 11508}, {44882, 85950}, {54, 96}, {8352, 13824}};
    for (auto& c : cases) {
        OpenDecomposition d;
        ASSERT_TRUE(decomposeOpen(c[0], c[1], 3, d)) << c[0] << "/" << c[1];
        Mesh m;
        for (size_t i = 0; i < d.tubes.size(); ++i) {
            const TubeSpec& t = d.tubes[i];
            // Each piece gets its own place: tubes sit 3 units apart along z, and quads sit 2
            // units apart along x at z -5.
            double z0 = 3.0 * double(i);
            addTube(m, t.n, t.rings, t.partial, [=](double u, double v) {
                double a = 6.28318530717959 * u;
                return Vec3{std::cos(a), std::sin(a), z0 + v};
            }, {0, 0, z0 + 0.5});
        }
        for (int q = 0; q < d.quads; ++q)
            addQuad(m, [&](double s, double t) { return Vec3{s + 2.0 * q, t, -5}; }, {0, 0, -6});
        EXPECT_EQ(m.vertexCount(), unsigned(c[0]));
        EXPECT_EQ(m.triangleCount(), unsigned(c[1]));
        MeshStats s = checkMesh(m.tri.data(), m.triangleCount(), m.vertexCount(), m.pos.data());
        EXPECT_TRUE(s.ok) << s.error;
        // Besides hitting exact counts, no vertex of the decomposition may touch more than 6
        // triangles.
        EXPECT_LE(s.maxCornersPerVertex, 6u);
    }
}

}  // namespace
