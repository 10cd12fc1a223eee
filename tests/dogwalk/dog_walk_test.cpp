// The dog-walk scene as its constructor leaves it: slots, meshes, tracks, variants, world matrices.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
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

namespace {

// The anonymous namespace keeps these helpers local to this file. kSlotTable is sized by kSlots,
// and C++ zero-fills any row its initializer leaves out.
constexpr unsigned kSlots = 80;
// Degrees are turned into radians with this in double before narrowing to float.
constexpr double kPi = 3.14159265358979323846;
// Mesh-less slots. The slot-table test requires them to be exactly the zero-vertex rows.
const unsigned kCameraSlots[5] = {20, 33, 34, 76, 77};

// Vertex and triangle counts, colour as n/256 (r < 0: camera model), parent slot (-1: none).
struct SlotRow
{
    // Signed, so -1 can mark a camera's colour and a missing parent.
    int V, F, r, g, b, parent;
};
// Row i describes slot i, four rows per line, with the line's first slot trailing. Example: slot
// 19 is {16, 28, 87, 225, 87, 18}, a 16-vertex, 28-triangle mesh under slot 18.
const SlotRow kSlotTable[kSlots] = {
    {12, 20, 177, 88, 27, -1}, {20, 36, 177, 88, 27, 0}, {20, 36, 177, 88, 27, 0}, {20, 36, 177, 88, 27, 0},  // 0
    {20, 36, 177, 88, 27, 0}, {24, 44, 177, 88, 27, 0}, {8, 12, 177, 88, 27, 5}, {8, 12, 177, 88, 27, 0},  // 4
    {8, 12, 177, 88, 27, 7}, {8, 12, 177, 88, 27, 8}, {8, 12, 8, 8, 136, 0}, {8, 12, 87, 225, 198, 10},  // 8
    {16, 28, 135, 110, 8, 11}, {16, 28, 135, 110, 8, 11}, {12, 20, 153, 228, 214, 11}, {8, 12, 214, 229, 166, 14},  // 12
    {12, 20, 153, 228, 214, 11}, {8, 12, 214, 229, 166, 16}, {42, 80, 228, 214, 153, 11}, {16, 28, 87, 225, 87, 18},  // 16
    {0, 0, -1, -1, -1, -1}, {8, 12, 214, 229, 166, -1}, {42, 80, 228, 214, 153, 21}, {12, 20, 214, 229, 166, 21},  // 20
    {8, 12, 214, 229, 166, 23}, {12, 20, 214, 229, 166, 21}, {8, 12, 214, 229, 166, 25}, {16, 28, 214, 229, 166, 21},  // 24
    {16, 28, 214, 229, 166, 21}, {8, 12, 176, 26, 26, 21}, {8, 12, 176, 26, 26, 21}, {26, 48, 176, 26, 26, 30},  // 28
    {26, 48, 176, 26, 26, 30}, {0, 0, -1, -1, -1, -1}, {0, 0, -1, -1, -1, -1}, {36, 68, 28, 28, 177, -1},  // 32
    {8, 12, 86, 86, 86, 35}, {8, 12, 86, 86, 86, 35}, {8, 12, 86, 86, 86, 35}, {8, 12, 86, 86, 86, 35},  // 36
    {8, 12, 28, 89, 177, -1}, {8, 12, 28, 89, 177, -1}, {8, 12, 28, 89, 177, -1}, {8, 12, 28, 89, 177, -1},  // 40
    {42, 80, 228, 214, 153, 42}, {12, 20, 153, 228, 214, 40}, {12, 20, 153, 228, 214, 41}, {12, 20, 153, 228, 214, 42},  // 44
    {12, 20, 153, 228, 214, 43}, {16, 28, 88, 199, 225, 40}, {16, 28, 88, 199, 225, 41}, {16, 28, 88, 199, 225, 42},  // 48
    {16, 28, 88, 199, 225, 43}, {8, 12, 214, 229, 166, 62}, {8, 12, 214, 229, 166, 63}, {16, 28, 88, 199, 225, 40},  // 52
    {16, 28, 88, 199, 225, 41}, {16, 28, 88, 199, 225, 42}, {16, 28, 88, 199, 225, 43}, {42, 80, 228, 214, 153, 40},  // 56
    {16, 28, 28, 89, 177, 59}, {16, 28, 28, 89, 177, 68}, {12, 20, 153, 228, 214, 40}, {12, 20, 153, 228, 214, 41},  // 60
    {12, 20, 153, 228, 214, 43}, {12, 20, 153, 228, 214, 42}, {8, 12, 214, 229, 166, 45}, {8, 12, 214, 229, 166, 65},  // 64
    {42, 80, 228, 214, 153, 41}, {8, 12, 214, 229, 166, 46}, {8, 12, 214, 229, 166, 64}, {42, 80, 228, 214, 153, 43},  // 68
    {16, 28, 28, 89, 177, 71}, {8, 12, 214, 229, 166, 47}, {16, 28, 28, 89, 177, 44}, {8, 12, 214, 229, 166, 48},  // 72
    {0, 0, -1, -1, -1, -1}, {0, 0, -1, -1, -1, -1}, {26, 48, 135, 110, 8, -1}, {20, 36, 225, 198, 87, 22},  // 76
};

// n/256 as the six-place decimal nearest to it, a tie going upward, read as a float.
float colourOf(int n)
{
    // Since 15625 / 4 = 10^6 / 256, integers carry the quotient in millionths; n = 88 gives
    // 1375000.
    const long scaled = long(n) * 15625;  // n / 256 * 10^6 = n * 15625 / 4
    // The remainder is n mod 4, and 2 is the exact half, which rounds up. For 88, 343750 has no
    // carry; for 26, 101562 has remainder 2, so q is 101563.
    const long q = scaled / 4 + (scaled % 4 >= 2 ? 1 : 0);
    char text[32];
    // Printed as whole.fraction, so 26 yields "0.101563". q is at least 0 because only the colours
    // of meshes with vertices come here.
    std::snprintf(text, sizeof text, "%ld.%06ld", q / 1000000, q % 1000000);
    // The nearest float to that decimal, which is not n / 256.0f itself.
    return std::strtof(text, nullptr);
}

// Indexed by Member, whose values X to RZ follow this array's order. RX and above are the members
// the value test reads in degrees.
AnimatedFloat* Model::* const kMembers[6] = {&Model::m_x_position, &Model::m_y_position, &Model::m_z_position,
                                             &Model::m_x_rotation, &Model::m_y_rotation, &Model::m_z_rotation};
enum Member { X, Y, Z, RX, RY, RZ };

// Returns the pointer the model holds, so valueAt through it moves that model's own track.
AnimatedFloat* trackOf(Model* m, int member) { return m->*kMembers[member]; }

float valueAt(AnimatedFloat* track, float t)
{
    // The track keeps time t afterwards. localMatrix and later reads see t until update or another
    // valueAt changes it.
    track->m_time = t;
    return track->getValue();
}

bool sameTrack(AnimatedFloat* a, AnimatedFloat* b)
{
    // Loop flag first; every comparison here is exact.
    if (a->m_loop != b->m_loop)
        return false;
    auto* ca = dynamic_cast<AnimatedFloatConst*>(a);
    auto* cb = dynamic_cast<AnimatedFloatConst*>(b);
    // A constant matches only a constant of equal value, never a linear track.
    if (ca || cb)
        return ca && cb && ca->m_value == cb->m_value;
    auto* la = dynamic_cast<AnimatedFloatLinear*>(a);
    auto* lb = dynamic_cast<AnimatedFloatLinear*>(b);
    // Tracks of any other kind, or linear tracks with different key counts, count as different.
    if (!la || !lb || la->m_keys_num != lb->m_keys_num)
        return false;
    for (unsigned i = 0; i < la->m_keys_num; i++)
        if (la->m_keys[i] != lb->m_keys[i] || la->m_values[i] != lb->m_values[i])
            return false;
    return true;
}

bool sameMesh(Model* a, Model* b)
{
    // Geometry only: positions and face indices, not colours. Two empty meshes are equal.
    if (a->getVertexCount() != b->getVertexCount() || a->m_faces_num != b->m_faces_num)
        return false;
    for (unsigned i = 0; i < a->getVertexCount(); i++)
    {
        const XMFLOAT3 p = a->m_vertices[i].Pos, q = b->m_vertices[i].Pos;
        if (p.x != q.x || p.y != q.y || p.z != q.z)
            return false;
    }
    for (unsigned c = 0; c < 3 * a->m_faces_num; c++)
        if (a->m_faces[c] != b->m_faces[c])
            return false;
    return true;
}

bool isCamera(unsigned slot)
{
    for (unsigned c : kCameraSlots)
        if (c == slot)
            return true;
    return false;
}

std::set<unsigned> range(unsigned a, unsigned b)
{
    std::set<unsigned> s;
    // Both ends are included, so range(40, 75) has 36 members.
    for (unsigned i = a; i <= b; i++)
        s.insert(i);
    return s;
}

std::set<unsigned> operator+(std::set<unsigned> a, const std::set<unsigned>& b)
{
    // The union goes into the by-value copy, leaving both operands as they were.
    a.insert(b.begin(), b.end());
    return a;
}

// Scaling x RotationX x RotationY x RotationZ x Translation of the model's own tracks, as they stand.
XMMATRIX localMatrix(Model* m)
{
    // Row vectors times matrices, so scale comes first, then the x, y and z rotations, then
    // translation. The world tests chain these child first, multiplying each ancestor on the
    // right.
    XMMATRIX r = XMMatrixScaling(m->m_scale[0], m->m_scale[1], m->m_scale[2]);
    r = XMMatrixMultiply(r, XMMatrixRotationX(m->m_x_rotation->getValue()));
    r = XMMatrixMultiply(r, XMMatrixRotationY(m->m_y_rotation->getValue()));
    r = XMMatrixMultiply(r, XMMatrixRotationZ(m->m_z_rotation->getValue()));
    return XMMatrixMultiply(
        r, XMMatrixTranslation(m->m_x_position->getValue(), m->m_y_position->getValue(), m->m_z_position->getValue()));
}

void expectMatrixNear(const XMMATRIX& a, const XMMATRIX& b, float tol)
{
    // Checked element by element, so a failure names the row and column.
    for (int r = 0; r < 4; r++)
        for (int c = 0; c < 4; c++)
            EXPECT_NEAR(a.m[r][c], b.m[r][c], tol) << "row " << r << " column " << c;
}

}  // namespace

// Variant 0 is checked slot by slot against kSlotTable, followed by totals, camera and clock.
TEST(DogWalkScene, SlotTableAsBuilt)
{
    SceneDogWalk3 scene(0);
    // ASSERT, because the loop indexes m_models up to kSlots.
    ASSERT_EQ(scene.m_models_num, kSlots);
    std::set<Model*> distinct;
    unsigned vertices = 0, triangles = 0;
    for (unsigned i = 0; i < kSlots; i++)
    {
        SCOPED_TRACE(i);
        Model* m = scene.m_models[i];
        ASSERT_NE(m, nullptr);
        // Eighty distinct pointers mean no object fills two slots.
        distinct.insert(m);
        const SlotRow& row = kSlotTable[i];
        EXPECT_EQ(m->getVertexCount(), unsigned(row.V));
        EXPECT_EQ(m->m_faces_num, unsigned(row.F));
        // Camera exactly when the row has zero vertices.
        EXPECT_EQ(isCamera(i), row.V == 0);
        vertices += m->getVertexCount();
        triangles += m->m_faces_num;
        // Must be the same object as that slot's model; -1 requires a root.
        EXPECT_EQ(m->m_parent, row.parent < 0 ? nullptr : scene.m_models[row.parent]);
        for (unsigned v = 0; v < m->getVertexCount(); v++)
        {
            const XMFLOAT4 c = m->m_vertices[v].Color;
            // ASSERT ends the test at the first wrong vertex instead of reporting every vertex of
            // a wrong model.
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
    // These must equal the sums of the table's V and F columns.
    EXPECT_EQ(vertices, 1150u);
    EXPECT_EQ(triangles, 2000u);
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
    // kSlotCount entries: 0 to 39 unchanged, then a fixed order of 40 to 79. A length change fails
    // as well.
    std::vector<unsigned> actual(dogwalk::kBuildOrder, dogwalk::kBuildOrder + dogwalk::kSlotCount);
    EXPECT_EQ(actual, expected);
}

// Each out-of-range variant must leave camera 77, nothing hidden, and the roots, meshes and tracks
// of variant 0.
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
            // Only the presence of a parent is compared, because the two scenes' models are
            // different objects.
            EXPECT_EQ(m->m_parent == nullptr, built.m_models[i]->m_parent == nullptr) << i;
            EXPECT_TRUE(sameMesh(m, built.m_models[i])) << i;
            for (int t = 0; t < 6; t++)
                EXPECT_TRUE(sameTrack(trackOf(m, t), trackOf(built.m_models[i], t))) << i << " track " << t;
        }
    }
}

// Every index in range and every vertex used. Each directed edge must appear once with its reverse
// once, which makes the surface closed and consistently oriented. The signed volume must be
// positive.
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
                ASSERT_GE(f[k], 0);
                ASSERT_LT(unsigned(f[k]), n);
                used[f[k]] = true;
                // Directed edge from this corner to the next; a count above 1 means two triangles
                // run it the same way.
                edges[{f[k], f[(k + 1) % 3]}]++;
            }
            const XMFLOAT3 a = m->m_vertices[f[0]].Pos, b = m->m_vertices[f[1]].Pos, c = m->m_vertices[f[2]].Pos;
            // Tetrahedron volume a·(b×c)/6 from the origin in double. Over a closed surface the
            // sum is the enclosed volume wherever the origin lies, and it is positive when normals
            // point outward.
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
    // Two triangles per box face, using the corner numbering checked below.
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
            // Only against the partner corner on the same axis, so a box with unequal ends passes.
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
    // 29 rows of kSlotTable have 8 vertices.
    EXPECT_EQ(boxes, 29u);
}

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
        // An odd count would make the last pair read past the face list.
        ASSERT_EQ(m->m_faces_num % 2, 0u);
        for (unsigned q = 0; q < m->m_faces_num; q += 2)
        {
            const int* abc = m->m_faces + 3 * q;  // a b c, then c d a
            const int* cda = abc + 3;
            // The second triangle starts where the first ended and ends where it started, so the
            // pair shares edge a–c.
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
    for (unsigned i = 0; i < kSlots; i++)
        group[i] = 100 + i;
    for (unsigned g = 0; g < groups.size(); g++)
        for (unsigned s : groups[g])
            group[s] = g;
    for (unsigned a = 0; a < kSlots; a++)
    {
        // Skipped because two cameras' empty meshes compare equal while sitting in different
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
                // Separate arrays with equal contents.
                EXPECT_NE(scene.m_models[g[0]]->m_faces, scene.m_models[s]->m_faces);
            }
        }

    // poop has the ball's triangle list with vertices of its own.
    Model* ball = scene.m_models[31];
    // Not in any group, so the loop above already requires its vertices to differ from the ball's.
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
            // Exact, so any change to these shapes' coordinates fails here.
            EXPECT_EQ(lo[k], c.lo[k]) << "axis " << k;
            EXPECT_EQ(hi[k], c.hi[k]) << "axis " << k;
        }
    }
}

TEST(DogWalkTracks, ValuesAtChosenTimes)
{
    // One track read per case. Example: the dog's Y at 8000 lies halfway along its 0 to 16000 run
    // from 7.5014 to -6.88381, so the expected value is their mean, about 0.3088.
    struct Case
    {
        int variant;
        unsigned slot;
        // A Member value; RX and above are rotations.
        int member;
        float time;
        float expected;
    };
    // Times and rotation values as the tables write them: milliseconds and degrees. The tracks run
    // in seconds and radians.
    const Case cases[] = {
        // The dog walks along y over 16000 and stops; x and z hold.
        {0, 0, Y, 0, 7.5014f}, {0, 0, Y, 8000, (7.5014f - 6.88381f) / 2}, {0, 0, Y, 16000, -6.88381f},
        {0, 0, Y, 20000, -6.88381f}, {0, 0, X, 8000, -0.138634f}, {0, 0, Z, 3000, 1.06919f},
        // A leg loop of 1600: the wrap gives the first value again.
        {0, 1, RX, 0, 42}, {0, 1, RX, 400, (42 - 25.8729f) / 2}, {0, 1, RX, 800, -25.8729f},
        {0, 1, RX, 1600, 42}, {0, 1, RX, 2000, (42 - 25.8729f) / 2},
        // Two keys 0, 800 on dogLegRB's y and z rotations: 0 throughout.
        {0, 4, RY, 5000, 0}, {0, 4, RZ, 400, 0},
        {0, 18, RZ, 4000, -32.6709f / 2}, {0, 18, RZ, 8800, -100}, {0, 18, RZ, 10400, -145}, {0, 18, RZ, 12000, -145},
        // The tail's z loop of 960 restarts at its first value, not its last.
        {0, 9, RZ, 0, 37.9819f}, {0, 9, RZ, 480, -18.5503f}, {0, 9, RZ, 720, (-18.5503f + 37.7991f) / 2},
        {0, 9, RZ, 960, 37.9819f},
        {0, 21, X, 5000, -4.37147f}, {0, 21, Y, 0, -4.53538f}, {0, 21, Y, 8000, (-4.53538f + 12) / 2},
        {0, 21, Y, 30000, 12}, {0, 21, RZ, 100, -181.097f},
        {0, 23, RX, 3200, -15.1444f}, {0, 23, RX, 800, (-15.1444f + 34.8632f) / 2},
        {0, 23, RY, 1600, 0.905646f}, {0, 23, RY, 4000, 0.905646f}, {0, 29, RZ, 1000, -0.0169115f},
        {0, 29, RY, 3200, -9.99814f},
        {0, 49, RY, 0, 0}, {0, 58, RZ, 800, 0}, {0, 55, RY, 1600, 0}, {0, 52, RZ, 9000, 0},
        {0, 40, RZ, 0, 0.0000273208f}, {0, 41, X, 0, -2.43502f}, {0, 42, Y, 0, -20.2518f}, {0, 43, RZ, 0, -50},
        {0, 68, RZ, 0, 40}, {0, 74, RZ, 0, 55}, {0, 57, RX, 0, 0.383051f}, {0, 47, RX, 0, 7.87041f},
        {0, 20, RZ, 4800, 35.5551f}, {0, 34, RZ, 15200, 60.3582f}, {0, 34, RY, 99, 1.70755e-6f},
        {0, 79, RZ, 0, -178.903f}, {0, 78, Y, 0, -14.0319f},
        // Cameras looking level: an x rotation of 90 is a quarter turn.
        {0, 76, RX, 0, 90}, {0, 77, RZ, 5000, 90}, {0, 33, RZ, 8800, 350.921f},
        // Variants.
        {2, 18, RZ, 9000, 0},
        {5, 8, RX, 0, 0.81329f + (39.9762f - 0.81329f) / 6}, {5, 8, RX, 1600, 0.81329f + (39.9762f - 0.81329f) / 6},
        {5, 10, X, 0, -0.472221f}, {5, 21, Y, 16000, 7}, {5, 59, RX, 8640, 16.0032f},
        {6, 40, Y, 0, 8}, {6, 41, Y, 0, 12}, {6, 42, Y, 0, 16}, {6, 43, Y, 0, 20}, {6, 43, RZ, 0, 2.73208e-5f},
        {6, 55, RX, 0, 60.3831f}, {6, 58, RX, 400, (60.3831f - 34.617f) / 2}, {6, 56, RX, 800, 60.3831f},
        {6, 62, RX, 800, -50}, {6, 65, RX, 1600, 85}, {6, 45, RX, 400, (-37.1296f + 92.8704f) / 2},
        {6, 36, RY, 800, 180}, {6, 36, RY, 1600, 0}, {6, 39, RY, 400, 450}, {6, 35, Y, 16000, (-36.3285f + 34) / 2},
        {6, 11, Y, 16000, 47.2937f}, {6, 0, RZ, 0, -180},
    };
    // One scene per variant, built on the first case that needs it. Sharing is harmless because
    // valueAt sets the read track's time on every call.
    std::map<int, std::unique_ptr<SceneDogWalk3>> scenes;
    for (const Case& c : cases)
    {
        auto& scene = scenes[c.variant];
        if (!scene)
            scene = std::make_unique<SceneDogWalk3>(c.variant);
        // Converted in double, then narrowed: 400 ms becomes 0.4f and 16000 becomes 16.0f.
        const float seconds = float(c.time / 1000.0);
        // RX, RY and RZ follow Z in Member, so member >= RX selects the degree cases: 90 becomes
        // about 1.5708.
        const float expected = c.member >= RX ? float(c.expected * kPi / 180.0) : c.expected;
        const float v = valueAt(trackOf(scene->m_models[c.slot], c.member), seconds);
        // The tolerance is absolute 1e-5 for magnitudes up to 1 and relative beyond that. For
        // example, -145° is -2.5307 rad and may be off by about 2.5e-5.
        EXPECT_NEAR(v, expected, 1e-5f * std::fmax(1.0f, std::fabs(expected)))
            << "variant " << c.variant << " slot " << c.slot << " track " << c.member << " at " << c.time;
    }
}

TEST(DogWalkTracks, LoopingTracksAsBuilt)
{
    SceneDogWalk3 scene(0);
    // Every (slot, member) pair whose track loops in variant 0.
    std::set<std::pair<unsigned, int>> looping;
    for (unsigned i = 0; i < kSlots; i++)
        for (int t = 0; t < 6; t++)
            if (trackOf(scene.m_models[i], t)->m_loop)
                looping.insert({i, t});
    // Fifteen pairs. Comparing whole sets fails on any track that starts or stops looping, not
    // only on the listed ones.
    const std::set<std::pair<unsigned, int>> expected = {
        {1, RX}, {2, RX}, {3, RX}, {4, RX}, {6, RX}, {12, RX}, {13, RX}, {7, RZ}, {8, RZ}, {9, RZ},  // dog, man
        {23, RX}, {25, RX}, {27, RX}, {28, RX}, {29, RY},                                            // girl
    };
    EXPECT_EQ(looping, expected);
}

TEST(DogWalkVariants, CameraHiddenModelsAndLinks)
{
    const std::set<unsigned> police = range(40, 75);
    struct Case
    {
        int variant;
        unsigned camera;
        std::set<unsigned> hidden;
        unsigned visibleMeshes;
    };
    // Variant 1 hides 10-19, 21-32, 35-75, 78 and 79, leaving slots 0-9 and the five cameras;
    // cameras have no vertices, so 10 meshes stay visible. Variant 3 leaves 21-32 and 79, which
    // makes 13.
    const Case cases[] = {
        {1, 34, range(10, 19) + range(21, 32) + range(35, 75) + std::set<unsigned>{78, 79}, 10},
        {2, 20, range(21, 32) + range(35, 75) + std::set<unsigned>{78, 79}, 20},
        {3, 33, range(0, 19) + range(35, 75) + std::set<unsigned>{78}, 13},
        {4, 20, range(35, 75) + std::set<unsigned>{78}, 33},
        {5, 76, {}, 75},
        {6, 77, range(21, 32) + std::set<unsigned>{10, 78, 79}, 60},
    };
    SceneDogWalk3 built(0);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.variant);
        SceneDogWalk3 scene(c.variant);
        EXPECT_EQ(scene.m_camera, scene.m_models[c.camera]);
        unsigned visible = 0;
        for (unsigned i = 0; i < kSlots; i++)
        {
            Model* m = scene.m_models[i];
            // count(i) == 1 turns set membership into the flag m_hidden must equal.
            EXPECT_EQ(m->m_hidden, c.hidden.count(i) == 1) << i;
            // Cameras are never counted, having no vertices.
            if (!m->m_hidden && m->getVertexCount() != 0)
                visible++;
            // Parents as built, except the variants' relinks.
            Model* parent = m->m_parent;
            // Starts from the table's parent and applies the variant's relinks: 5 makes slot 10 a
            // root, and 6 makes 11 a root and hangs 40 to 43 on slot 35.
            int expected = kSlotTable[i].parent;
            if (c.variant == 5 && i == 10)
                expected = -1;
            if (c.variant == 6 && i == 11)
                expected = -1;
            if (c.variant == 6 && i >= 40 && i <= 43)
                expected = 35;
            EXPECT_EQ(parent, expected < 0 ? nullptr : scene.m_models[expected]) << i;
        }
        EXPECT_EQ(visible, c.visibleMeshes);
        // No variant hides any camera, whether chosen or not.
        for (unsigned cam : kCameraSlots)
            EXPECT_FALSE(scene.m_models[cam]->m_hidden);
        // Shapes end as built, "shape again" of variant 6 included.
        for (unsigned i = 0; i < kSlots; i++)
        {
            EXPECT_TRUE(sameMesh(scene.m_models[i], built.m_models[i])) << i;
            for (unsigned v = 0; v < scene.m_models[i]->getVertexCount(); v++)
                ASSERT_EQ(std::memcmp(&scene.m_models[i]->m_vertices[v], &built.m_models[i]->m_vertices[v],
                                      sizeof(SimpleVertex)), 0) << i;
        }
    }
}

TEST(DogWalkVariants, ReplacedTracksCountAndLoop)
{
    SceneDogWalk3 built(0);
    // Tracks sameTrack finds different from variant 0's, per variant. Variant 2's single one is
    // slot 18's z rotation: the value test reads it as 0 at 9000, where variant 0 lies between
    // -100 and -145.
    const std::pair<int, unsigned> counts[] = {{1, 0}, {2, 1}, {3, 0}, {4, 0}};
    for (const auto& [variant, replaced] : counts)
    {
        SceneDogWalk3 scene(variant);
        unsigned changed = 0;
        for (unsigned i = 0; i < kSlots; i++)
            for (int t = 0; t < 6; t++)
                changed += !sameTrack(trackOf(scene.m_models[i], t), trackOf(built.m_models[i], t));
        EXPECT_EQ(changed, replaced) << variant;
    }
    // Variant 6: police legs loop over 0 and 800, police hands over three keys, a wheel over 0 and 1600.
    SceneDogWalk3 six(6);
    for (unsigned s : {49, 50, 51, 52, 55, 56, 57, 58})
    {
        auto* rx = dynamic_cast<AnimatedFloatLinear*>(trackOf(six.m_models[s], RX));
        ASSERT_NE(rx, nullptr) << s;
        EXPECT_TRUE(rx->m_loop);
        EXPECT_EQ(rx->m_keys_num, 2u);
        // Only the x rotation loops; y stays non-looping as built.
        EXPECT_FALSE(trackOf(six.m_models[s], RY)->m_loop);
    }
    // The four models of a run have equal but separate tracks.
    EXPECT_NE(trackOf(six.m_models[55], RX), trackOf(six.m_models[56], RX));
    EXPECT_TRUE(sameTrack(trackOf(six.m_models[55], RX), trackOf(six.m_models[58], RX)));
    EXPECT_TRUE(trackOf(six.m_models[36], RY)->m_loop);
    EXPECT_TRUE(trackOf(six.m_models[39], RX)->m_loop);
}

TEST(DogWalkWorld, HeatHangsOnHeadBodyLeashAndDog)
{
    SceneDogWalk3 scene(0);
    // The scene clock goes to 1 s, and localMatrix below reads each track at that time.
    scene.update(1.0f);
    Model** m = scene.m_models;
    // Child first, with each ancestor multiplied on the right: 19, 18, 11, 10, then 0, following
    // kSlotTable's parent column.
    const XMMATRIX expected = XMMatrixMultiply(
        XMMatrixMultiply(XMMatrixMultiply(XMMatrixMultiply(localMatrix(m[19]), localMatrix(m[18])), localMatrix(m[11])),
                         localMatrix(m[10])),
        localMatrix(m[0]));
    expectMatrixNear(m[19]->getWorldMatrix(), expected, 1e-4f);
    // One eighth of -32.6709°, where the value test reads half of it at 4000 ms. The turn is
    // nonzero, so the chain above involves a real rotation.
    EXPECT_NEAR(m[18]->m_z_rotation->getValue(), -32.6709 / 8 * kPi / 180, 1e-5);  // the head has turned

    // Variant 6: a police part ends with the car's matrix.
    SceneDogWalk3 six(6);
    // 0.7 s falls between the 0 and 800 ms keys of slot 57's looping x rotation, so that rotation
    // is not at a key.
    six.update(0.7f);
    Model** p = six.m_models;
    // Slot 57 hangs on 42, which variant 6 hangs on 35, so two steps reach the root.
    expectMatrixNear(p[57]->getWorldMatrix(),
                     XMMatrixMultiply(XMMatrixMultiply(localMatrix(p[57]), localMatrix(p[42])), localMatrix(p[35])),
                     1e-4f);
}

TEST(DogWalkWorld, TheMansLegFollowsTheDogsWalk)
{
    SceneDogWalk3 scene(0);
    Model* leg = scene.m_models[12];
    // Taken before any update, at time 0.
    const XMMATRIX start = leg->getWorldMatrix();
    scene.update(1.6f);  // a whole leg cycle: the leg's own pose is back where it started
    EXPECT_FLOAT_EQ(scene.m_time, 1.6f);
    const XMMATRIX later = leg->getWorldMatrix();
    // The dog's y runs from 7.5014 to -6.88381 over 16 s, so 1.6 s is a tenth of it: -14.38521 ×
    // 0.1 ≈ -1.4385.
    const float dy = (-6.88381f - 7.5014f) * 0.1f;
    // Row 3 holds the translation in DirectXMath's row layout. With the dog's matrix applied last
    // and its rotation unchanged, the dog's y shift moves row 3 by the same amount.
    EXPECT_NEAR(later.m[3][0] - start.m[3][0], 0.0f, 1e-4f);
    EXPECT_NEAR(later.m[3][1] - start.m[3][1], dy, 1e-4f);
    EXPECT_NEAR(later.m[3][2] - start.m[3][2], 0.0f, 1e-4f);
    // The upper 3×3 block must be back at its start, so only the translation may differ.
    for (int r = 0; r < 3; r++)
        for (int c = 0; c < 3; c++)
            EXPECT_NEAR(later.m[r][c], start.m[r][c], 1e-4f);
}
