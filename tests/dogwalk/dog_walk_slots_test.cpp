// The dog-walk scene as its constructor leaves it: slots, build order, variants, meshes.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstring>
#include <map>
#include <memory>
#include <set>
#include <utility>
#include <vector>

#include "model/animated_float.h"
#include "model/model.h"
#include "scenes/scene_dog_walk3.h"
#include "scenes/scene_dog_walk3_data.h"
#include "tests/dogwalk/dog_walk_expect.h"

using namespace dogwalktest;

// Builds variant 0 and checks every slot against kSlotTable: counts, parent, each vertex's colour,
// the six tracks and the flags. It then checks the totals, the camera and the clock.
TEST(DogWalkScene, SlotTableAsBuilt)
{
    SceneDogWalk3 scene(0);
    // ASSERT, because the loop below indexes m_models up to kSlots.
    ASSERT_EQ(scene.m_models_num, kSlots);
    std::set<Model*> distinct;
    unsigned vertices = 0, triangles = 0;
    for (unsigned i = 0; i < kSlots; i++)
    {
        SCOPED_TRACE(i);
        Model* m = scene.m_models[i];
        ASSERT_NE(m, nullptr);
        // Eighty distinct pointers show that no model object sits in two slots.
        distinct.insert(m);
        const SlotRow& row = kSlotTable[i];
        EXPECT_EQ(m->getVertexCount(), unsigned(row.V));
        EXPECT_EQ(m->m_faces_num, unsigned(row.F));
        // A slot is a camera exactly when its row has no vertices.
        EXPECT_EQ(isCamera(i), row.V == 0);
        vertices += m->getVertexCount();
        triangles += m->m_faces_num;
        // The parent must be the very object in that slot, and -1 requires a root.
        EXPECT_EQ(m->m_parent, row.parent < 0 ? nullptr : scene.m_models[row.parent]);
        for (unsigned v = 0; v < m->getVertexCount(); v++)
        {
            const XMFLOAT4 c = m->m_vertices[v].Color;
            // Exact float equality with colourOf's result. ASSERT ends the whole test at the first
            // wrong vertex instead of logging one failure per vertex.
            ASSERT_EQ(c.x, colourOf(row.r));
            ASSERT_EQ(c.y, colourOf(row.g));
            ASSERT_EQ(c.z, colourOf(row.b));
            ASSERT_EQ(c.w, 1.0f);
        }
        for (int t = 0; t < 6; t++)
            EXPECT_NE(trackOf(m, t), nullptr);
        // Nothing else of a model is set.
        EXPECT_EQ(m->m_texture, nullptr);
        EXPECT_EQ(m->m_uv, nullptr);
        EXPECT_FALSE(m->m_smooth || m->m_wireframe || m->m_shader_flag || m->m_hidden);
        EXPECT_EQ(m->m_scale[0] * m->m_scale[1] * m->m_scale[2], 1.0f);
    }
    EXPECT_EQ(distinct.size(), kSlots);
    // These are the sums of the table's V and F columns, so any change to a row must keep them in
    // step.
    EXPECT_EQ(vertices, 1150u);
    EXPECT_EQ(triangles, 2000u);
    // Variant 0 views through slot 77.
    EXPECT_EQ(scene.m_camera, scene.m_models[77]);
    EXPECT_EQ(scene.m_time, 0.0f);

    // The decimal rule: 26/256 = 0.1015625 is passed as 0.101563, 88/256 exactly.
    EXPECT_EQ(scene.m_models[29]->m_vertices[0].Color.y, 0.101563f);
    EXPECT_NE(scene.m_models[29]->m_vertices[0].Color.y, 26.0f / 256.0f);
    EXPECT_EQ(scene.m_models[0]->m_vertices[0].Color.y, 0.34375f);
}

TEST(DogWalkScene, BuildOrderPutsThePolicemenThreeTwoOneFour)
{
    std::vector<unsigned> expected;
    for (unsigned i = 0; i < 40; i++)
        expected.push_back(i);
    for (unsigned s : {42, 51, 65, 67, 44, 74, 57, 47, 73, 41, 68, 61, 50, 63, 54, 56, 46, 69,
                       40, 59, 60, 49, 62, 53, 55, 45, 66, 43, 52, 64, 70, 71, 72, 58, 48, 75, 76, 77, 78, 79})
        expected.push_back(s);
    // Copies kSlotCount entries, so a different length also fails. Slots 0 to 39 keep their place,
    // and 40 to 79 follow a fixed permutation.
    std::vector<unsigned> actual(dogwalk::kBuildOrder, dogwalk::kBuildOrder + dogwalk::kSlotCount);
    EXPECT_EQ(actual, expected);
}

// Variants 7, -1, 100 and INT_MIN must match variant 0: camera 77, nothing hidden, and the same
// roots, meshes and tracks.
TEST(DogWalkScene, VariantsOutsideOneToSixLeaveTheBuild)
{
    SceneDogWalk3 built(0);
    for (int variant : {7, -1, 100, INT_MIN})
    {
        SCOPED_TRACE(variant);
        SceneDogWalk3 scene(variant);
        EXPECT_EQ(scene.m_camera, scene.m_models[77]);
        for (unsigned i = 0; i < kSlots; i++)
        {
            Model* m = scene.m_models[i];
            EXPECT_FALSE(m->m_hidden) << i;
            // Only whether a parent exists is compared, because the two scenes hold different
            // model objects.
            EXPECT_EQ(m->m_parent == nullptr, built.m_models[i]->m_parent == nullptr) << i;
            EXPECT_TRUE(sameMesh(m, built.m_models[i])) << i;
            for (int t = 0; t < 6; t++)
                EXPECT_TRUE(sameTrack(trackOf(m, t), trackOf(built.m_models[i], t))) << i << " track " << t;
        }
    }
}

// For each mesh, every index must be in range and every vertex used. Each directed edge must
// appear once, with its reverse also once, so the surface is closed and consistently oriented. A
// positive signed volume shows the triangles face outward.
TEST(DogWalkMeshes, EveryMeshIsClosedAndWoundOutward)
{
    SceneDogWalk3 scene(0);
    for (unsigned i = 0; i < kSlots; i++)
    {
        Model* m = scene.m_models[i];
        const unsigned n = m->getVertexCount();
        if (n == 0)
            continue;
        SCOPED_TRACE(i);
        std::map<std::pair<int, int>, int> edges;
        std::vector<bool> used(n, false);
        double volume = 0;
        for (unsigned t = 0; t < m->m_faces_num; t++)
        {
            const int* f = m->m_faces + 3 * t;
            for (int k = 0; k < 3; k++)
            {
                // Checked before f[k] indexes used and m_vertices.
                ASSERT_GE(f[k], 0);
                ASSERT_LT(unsigned(f[k]), n);
                used[f[k]] = true;
                // Keyed by the directed edge to the next corner. Two triangles running an edge the
                // same way make a count of 2.
                edges[{f[k], f[(k + 1) % 3]}]++;
            }
            const XMFLOAT3 a = m->m_vertices[f[0]].Pos, b = m->m_vertices[f[1]].Pos, c = m->m_vertices[f[2]].Pos;
            // a·(b×c)/6 in double is the signed volume of the tetrahedron from the origin. Summed
            // over a closed surface it gives the enclosed volume wherever the origin is, and it is
            // positive when each normal (b−a)×(c−a) points outward.
            volume += (double(a.x) * (double(b.y) * c.z - double(b.z) * c.y) -
                       double(a.y) * (double(b.x) * c.z - double(b.z) * c.x) +
                       double(a.z) * (double(b.x) * c.y - double(b.y) * c.x)) / 6.0;
        }
        for (unsigned v = 0; v < n; v++)
            EXPECT_TRUE(used[v]) << "vertex " << v << " unused";
        for (const auto& [edge, count] : edges)
        {
            EXPECT_EQ(count, 1) << edge.first << "-" << edge.second;
            const auto back = edges.find({edge.second, edge.first});
            EXPECT_TRUE(back != edges.end() && back->second == 1) << edge.first << "-" << edge.second;
        }
        EXPECT_GT(volume, 0.0);
    }
}

TEST(DogWalkMeshes, EightVertexMeshesFollowTheBoxTemplate)
{
    // Six faces of two triangles each, with indices following the corner bit rule below.
    const int kTemplate[36] = {0, 2, 3, 3, 1, 0, 4, 5, 7, 7, 6, 4, 0, 1, 5, 5, 4, 0,
                               1, 3, 7, 7, 5, 1, 3, 2, 6, 6, 7, 3, 2, 0, 4, 4, 6, 2};
    SceneDogWalk3 scene(0);
    unsigned boxes = 0;
    for (unsigned i = 0; i < kSlots; i++)
    {
        Model* m = scene.m_models[i];
        if (m->getVertexCount() != 8)
            continue;
        SCOPED_TRACE(i);
        boxes++;
        ASSERT_EQ(m->m_faces_num, 12u);
        for (int c = 0; c < 36; c++)
            EXPECT_EQ(m->m_faces[c], kTemplate[c]) << c;
        // Bit 0 of a vertex index: high x; bit 1: high y; bit 2: high z (within the tapered faces).
        for (int v = 0; v < 8; v++)
        {
            const XMFLOAT3 p = m->m_vertices[v].Pos;
            // Each high corner only has to exceed its low partner on that axis, so boxes with
            // unequal ends still pass.
            if (v & 1)
            {
                EXPECT_GT(p.x, m->m_vertices[v - 1].Pos.x);
            }
            if (v & 2)
            {
                EXPECT_GT(p.y, m->m_vertices[v - 2].Pos.y);
            }
            if (v & 4)
            {
                EXPECT_GT(p.z, m->m_vertices[v - 4].Pos.z);
            }
        }
    }
    // The table has 29 rows with 8 vertices, among them slots 6 to 11 and 36 to 43.
    EXPECT_EQ(boxes, 29u);
}

// In each remaining mesh, triangles 2k and 2k+1 must be (a, b, c) and (c, d, a), sharing the
// diagonal a–c.
TEST(DogWalkMeshes, QuadMeshesStoreEachQuadAsTwoTrianglesAlongItsDiagonal)
{
    SceneDogWalk3 scene(0);
    for (unsigned i = 0; i < kSlots; i++)
    {
        Model* m = scene.m_models[i];
        // Heads (42 vertices), balls and poop (26) are made of triangles.
        const unsigned n = m->getVertexCount();
        if (n == 0 || n == 42 || n == 26)
            continue;
        SCOPED_TRACE(i);
        // With an odd count, the last pair would read past the list.
        ASSERT_EQ(m->m_faces_num % 2, 0u);
        for (unsigned q = 0; q < m->m_faces_num; q += 2)
        {
            const int* abc = m->m_faces + 3 * q;  // a b c, then c d a
            const int* cda = abc + 3;
            EXPECT_EQ(cda[0], abc[2]) << "quad " << q / 2;
            EXPECT_EQ(cda[2], abc[0]) << "quad " << q / 2;
        }
    }
}

TEST(DogWalkMeshes, SharedShapesHaveIdenticalArrays)
{
    SceneDogWalk3 scene(0);
    const std::vector<std::vector<unsigned>> groups = {
        {1, 2, 3, 4},                                                   // dog leg
        {7, 8, 9},                                                      // tail segment
        {11, 40, 41, 42, 43},                                           // figure body
        {12, 13, 27, 28, 49, 50, 51, 52, 55, 56, 57, 58},               // figure leg
        {14, 16, 23, 25, 45, 46, 47, 48, 62, 63, 64, 65},               // hand
        {15, 17, 24, 26, 53, 54, 66, 67, 69, 70, 73, 75},               // fingers
        {18, 22, 44, 59, 68, 71},                                       // head
        {19, 60, 61, 72, 74},                                           // heat
        {31, 32},                                                       // ball
        {36, 37, 38, 39},                                               // wheel
    };
    // Models in one group share their arrays; every other mesh has a shape of its own.
    std::vector<unsigned> group(kSlots);
    // Slots outside every group get 100 + i, which is above any group index, so each matches only
    // itself.
    for (unsigned i = 0; i < kSlots; i++)
        group[i] = 100 + i;
    for (unsigned g = 0; g < groups.size(); g++)
        for (unsigned s : groups[g])
            group[s] = g;
    for (unsigned a = 0; a < kSlots; a++)
    {
        // Cameras are skipped as a, since two empty meshes compare equal yet sit in different
        // groups.
        if (scene.m_models[a]->getVertexCount() == 0)
            continue;
        for (unsigned b = a + 1; b < kSlots; b++)
            EXPECT_EQ(sameMesh(scene.m_models[a], scene.m_models[b]), group[a] == group[b]) << a << " vs " << b;
    }
    for (const auto& g : groups)
        for (unsigned s : g)
        {
            if (s != g[0])  // each model holds its own copy
            {
                // Equal contents in separate arrays: no later member shares the first member's
                // face pointer.
                EXPECT_NE(scene.m_models[g[0]]->m_faces, scene.m_models[s]->m_faces);
            }
        }

    // poop has the ball's triangle list with vertices of its own.
    Model* ball = scene.m_models[31];
    // Slot 78 is in no group, so the loop above already shows its mesh differs from the ball's;
    // only its faces must match.
    Model* poop = scene.m_models[78];
    ASSERT_EQ(poop->m_faces_num, ball->m_faces_num);
    for (unsigned c = 0; c < 3 * ball->m_faces_num; c++)
        EXPECT_EQ(poop->m_faces[c], ball->m_faces[c]);
    // Same counts, different lists: figure leg and heat, girlHair and dog leg.
    EXPECT_NE(0, std::memcmp(scene.m_models[12]->m_faces, scene.m_models[19]->m_faces, 28 * 3 * sizeof(int)));
    EXPECT_NE(0, std::memcmp(scene.m_models[79]->m_faces, scene.m_models[1]->m_faces, 36 * 3 * sizeof(int)));
}

TEST(DogWalkMeshes, ExtentsOfChosenShapes)
{
    SceneDogWalk3 scene(0);
    struct Case
    {
        unsigned slot;
        float lo[3], hi[3];
        float tol;
    };
    const Case cases[] = {
        {0, {-1.03683f, -2.17449f, 0.0f}, {1.03683f, 1.51537f, 1.38096f}, 0.0f},       // dog body
        {35, {-2.00116f, -5.46315f, -1.59659f}, {2.00116f, 5.437f, 2.87462f}, 0.0f},  // car
        {78, {-0.374231f, -0.374231f, -0.227229f}, {0.374231f, 0.374231f, 0.227229f}, 0.0f},  // poop
        {31, {-0.347673f, -0.347673f, -0.347673f}, {0.347673f, 0.347673f, 0.347673f}, 0.0f},  // ball
        {10, {-0.0492575f, -0.0492575f, 0.0f}, {0.0492575f, 0.0492575f, 5.49405f}, 0.0f},     // leash
        {36, {-0.8f, -0.8f, 0.0f}, {0.8f, 0.8f, 0.943356f}, 0.0f},                            // wheel
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.slot);
        Model* m = scene.m_models[c.slot];
        // Starting values lie beyond any coordinate, so the first vertex sets both bounds.
        float lo[3] = {1e9f, 1e9f, 1e9f}, hi[3] = {-1e9f, -1e9f, -1e9f};
        for (unsigned v = 0; v < m->getVertexCount(); v++)
        {
            const float p[3] = {m->m_vertices[v].Pos.x, m->m_vertices[v].Pos.y, m->m_vertices[v].Pos.z};
            for (int k = 0; k < 3; k++)
            {
                lo[k] = std::fmin(lo[k], p[k]);
                hi[k] = std::fmax(hi[k], p[k]);
            }
        }
        for (int k = 0; k < 3; k++)
        {
            // Exact equality, so any change to these shapes' coordinates fails here.
            EXPECT_EQ(lo[k], c.lo[k]) << "axis " << k;
            EXPECT_EQ(hi[k], c.hi[k]) << "axis " << k;
        }
    }
}
