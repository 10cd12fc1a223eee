// The catalogue against the generated content tables: the same stems row for row, and the counts
// the scene is known by.
#include "content_tables.h"
#include "scenes/scene1_catalogue.h"

#include <gtest/gtest.h>

namespace {

TEST(Scene1Tables, StemsMatchTheContentRowForRow)
{
    const auto& rows = scene1Catalogue();
    for (unsigned k = 0; k < kScene1Rows; ++k) {
        // This row carries neither a stem nor an index list, so it is skipped.
        if (k == kScene1CameraRow) {
            EXPECT_EQ(kScene1Meshes[k].stem, nullptr);
            EXPECT_EQ(kScene1Meshes[k].indices, nullptr);
            continue;
        }
        ASSERT_NE(kScene1Meshes[k].stem, nullptr) << "row " << k;
        EXPECT_EQ(rows[k].stem, kScene1Meshes[k].stem) << "row " << k;
        EXPECT_NE(kScene1Meshes[k].indices, nullptr) << "row " << k;
    }
}

TEST(Scene1Tables, CountsOfTheTellingRows)
{
    // Row 543 has no geometry, matching the mesh-less row checked above.
    struct { unsigned row, vertices, triangles; } cases[] = {
        {0, 54, 96},     {136, 4, 2},      {258, 584, 1164},  {259, 584, 1164}, {418, 55, 102},
        {541, 58, 112},  {542, 54, 96},    {543, 0, 0},       {544, 8, 12},     {545, 482, 960},
        {546, 32448, 60736}, {547, 4, 2},  {548, 4, 2},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(kScene1Meshes[c.row].vertices, c.vertices) << "row " << c.row;
        EXPECT_EQ(kScene1Meshes[c.row].triangles, c.triangles) << "row " << c.row;
    }

    // Four totals are kept: all rows, and the rows the catalogue marks smooth.
    unsigned vertices = 0, triangles = 0, smoothVertices = 0, smoothTriangles = 0;
    for (unsigned k = 0; k < kScene1Rows; ++k) {
        vertices += kScene1Meshes[k].vertices;
        triangles += kScene1Meshes[k].triangles;
        if (scene1Catalogue()[k].smooth) {
            smoothVertices += kScene1Meshes[k].vertices;
            smoothTriangles += kScene1Meshes[k].triangles;
        }
    }
    EXPECT_EQ(vertices, 77820u);
    EXPECT_EQ(triangles, 147650u);
    EXPECT_EQ(smoothVertices, 22351u);
    EXPECT_EQ(smoothTriangles, 42358u);
}

// The vertex and triangle totals of each material, the named rows included.
TEST(Scene1Tables, MaterialGroupsHoldTheirCounts)
{
    // Each group's v and f start at zero and sum every row that matches it, for comparison with
    // the expected vertices and triangles.
    struct Group { float r, g, b; bool textured; unsigned vertices, triangles, v, f; };
    Group groups[] = {
        {0.8f, 0.640886f, 0.0f, false, 14179, 26222, 0, 0},
        {0.8f, 0.8f, 0.8f, true, 18193 + 482 + 32448 + 4 + 4, 35752 + 960 + 60736 + 2 + 2, 0, 0},
        {0.002867f, 0.003921f, 0.011088f, true, 8064, 15538, 0, 0},
        {0.8f, 0.479047f, 0.0f, false, 3192, 6156, 0, 0},
        {1.0f, 1.0f, 1.0f, false, 631, 1162, 0, 0},
        {0.8f, 0.0f, 0.0f, false, 623, 1120, 0, 0},
    };
    const auto& rows = scene1Catalogue();
    for (unsigned k = 0; k < kScene1Rows; ++k) {
        for (Group& g : groups) {
            // Colours are compared exactly, so the expected values must be the same float literals
            // the catalogue uses. Texture presence must match as well.
            if (rows[k].colour.r == g.r && rows[k].colour.g == g.g && rows[k].colour.b == g.b &&
                (rows[k].texture != nullptr) == g.textured) {
                g.v += kScene1Meshes[k].vertices;
                g.f += kScene1Meshes[k].triangles;
            }
        }
    }
    for (const Group& g : groups) {
        EXPECT_EQ(g.v, g.vertices) << g.r << ", " << g.g << ", " << g.b;
        EXPECT_EQ(g.f, g.triangles) << g.r << ", " << g.g << ", " << g.b;
    }
}

// Every index of a row's list names one of its vertices, and the largest names the last.
TEST(Scene1Tables, IndicesStayWithinTheirRowsVertices)
{
    for (unsigned k = 0; k < kScene1Rows; ++k) {
        const MeshTable& mesh = kScene1Meshes[k];
        // A row with no triangles runs no loop and keeps -1. It then passes the last check when it
        // has zero vertices, since 0 - 1 = -1.
        int largest = -1;
        bool inRange = true;
        for (unsigned i = 0; i < 3 * mesh.triangles; ++i) {
            // The sign is tested before the unsigned cast, so a negative index fails instead of
            // wrapping.
            inRange = inRange && mesh.indices[i] >= 0 && unsigned(mesh.indices[i]) < mesh.vertices;
            largest = std::max(largest, mesh.indices[i]);
        }
        EXPECT_TRUE(inRange) << "row " << k;
        // The largest index equal to vertices - 1 means the last vertex is used.
        EXPECT_EQ(largest, int(mesh.vertices) - 1) << "row " << k;
    }
}

}  // namespace
