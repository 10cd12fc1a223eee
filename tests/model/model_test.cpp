/*
 * Tests for Model and ModelExploding that build meshes with setVertices and setFaces, run the
 * preparation steps (computeNormals, splitSharedVertices, applyUVs) in the order each case needs,
 * and then read the vertex and face arrays directly. The world-matrix cases first fix all six
 * animation tracks with place. They then carry a point through getWorldMatrix with
 * transformRowVector to see where it lands. Errors arrive as Exception pointers, which
 * thrownMessage catches, reads and deletes.
 */
#include "model/model.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <string>
#include <vector>

#include "model/exception.h"
#include "model/model_exploding.h"

namespace {

constexpr float kHalfPi = 1.57079632679f;

// Sets all six tracks to constants.
void place(Model& m, float x, float y, float z, float rx, float ry, float rz)
{
    m.m_x_position = new AnimatedFloatConst(x);
    m.m_y_position = new AnimatedFloatConst(y);
    m.m_z_position = new AnimatedFloatConst(z);
    m.m_x_rotation = new AnimatedFloatConst(rx);
    m.m_y_rotation = new AnimatedFloatConst(ry);
    m.m_z_rotation = new AnimatedFloatConst(rz);
}

// Treats p as a row vector with w = 1 and multiplies it on the left of m, the same convention the
// world matrix is built for.
XMFLOAT4 carry(const XMFLOAT3& p, const XMMATRIX& m)
{
    return transformRowVector(p, m);
}

void expectPoint(const XMFLOAT4& got, float x, float y, float z, float tolerance = 1e-5f)
{
    EXPECT_NEAR(got.x, x, tolerance);
    EXPECT_NEAR(got.y, y, tolerance);
    EXPECT_NEAR(got.z, z, tolerance);
    // w is compared exactly: an affine matrix keeps its last column (0, 0, 0, 1), so w comes out
    // as exactly 1.
    EXPECT_EQ(got.w, 1.0f);
}

std::vector<int> facesOf(const Model& m)
{
    // Three indices per triangle, so the vector covers exactly m_faces_num triangles; the size_t
    // cast makes the product in size_t rather than in the count's own type.
    return std::vector<int>(m.m_faces, m.m_faces + 3 * static_cast<std::size_t>(m.m_faces_num));
}

// Returns the message of a thrown Exception pointer and deletes the object; if nothing is thrown,
// the text "no exception" makes the comparison fail visibly.
std::string thrownMessage(Model& m, void (*call)(Model&))
{
    try {
        call(m);
    } catch (Exception* e) {
        std::string text = e->getMessage();
        delete e;
        return text;
    }
    return "no exception";
}

TEST(Model, NewModelDefaults)
{
    Model m;
    EXPECT_EQ(m.getVertexCount(), 0u);
    // An empty model still holds one zeroed vertex slot, so capacity is 1 while the count is 0.
    EXPECT_EQ(m.m_vertices.getCapacity(), 1u);
    EXPECT_EQ(m.m_vertices[0].Pos.x, 0.0f);
    EXPECT_EQ(m.m_faces, nullptr);
    EXPECT_EQ(m.m_faces_num, 0u);
    EXPECT_EQ(m.m_parent, nullptr);
    EXPECT_EQ(m.m_texture, nullptr);
    EXPECT_EQ(m.m_uv, nullptr);
    EXPECT_EQ(m.m_x_position, nullptr);
    EXPECT_EQ(m.m_z_rotation, nullptr);
    EXPECT_EQ(m.m_vertex_buffer, nullptr);
    EXPECT_EQ(m.m_index_buffer, nullptr);
    EXPECT_FALSE(m.m_hidden || m.m_smooth || m.m_wireframe || m.m_shader_flag);
    EXPECT_EQ(m.m_scale[0], 1.0f);
    EXPECT_EQ(m.m_scale[1], 1.0f);
    EXPECT_EQ(m.m_scale[2], 1.0f);
    EXPECT_EQ(m.getExplodeTime(), 0.0f);
}

TEST(Model, SettersFillVerticesFacesAndColour)
{
    Model m;
    m.setColor(0.1f, 0.2f, 0.3f);  // no vertices yet: colours nothing
    const float positions[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14};
    m.setVertices(positions, 5);
    EXPECT_EQ(m.getVertexCount(), 5u);
    // Five vertices give a capacity of 8, and the fan test below expects 128 for 97 vertices, so
    // storage grows to a power of two.
    EXPECT_EQ(m.m_vertices.getCapacity(), 8u);
    const SimpleVertex& v4 = m.m_vertices[4];
    EXPECT_EQ(v4.Pos.x, 12.0f);
    EXPECT_EQ(v4.Pos.z, 14.0f);
    // setVertices fills in defaults for everything but position: colour (1, 0.5, ..., 1), normal
    // +z and texture coordinate 0.
    EXPECT_EQ(v4.Color.x, 1.0f);
    EXPECT_EQ(v4.Color.y, 0.5f);
    EXPECT_EQ(v4.Color.w, 1.0f);
    EXPECT_EQ(v4.Normal.z, 1.0f);
    EXPECT_EQ(v4.Tex.x, 0.0f);

    m.setColor(0.25f, 0.5f, 0.75f);
    for (unsigned i = 0; i < 5; ++i) {
        EXPECT_EQ(m.m_vertices[i].Color.x, 0.25f);
        EXPECT_EQ(m.m_vertices[i].Color.w, 1.0f);
    }
    EXPECT_EQ(m.m_vertices[5].Color.x, 0.0f);  // beyond the count: untouched

    int faces[] = {0, 1, 2, 2, 1, 3};
    m.setFaces(faces, 2);
    // Changing the caller's array after setFaces does not reach the model, so setFaces keeps its
    // own copy.
    faces[0] = 4;
    EXPECT_EQ(facesOf(m), (std::vector<int>{0, 1, 2, 2, 1, 3}));

    Model camera;
    // Null input with a count of 0 is accepted, and m_faces still ends up non-null.
    camera.setVertices(nullptr, 0);
    camera.setFaces(nullptr, 0);
    EXPECT_EQ(camera.getVertexCount(), 0u);
    EXPECT_EQ(camera.m_faces_num, 0u);
    EXPECT_NE(camera.m_faces, nullptr);
}

TEST(FaceNormal, LengthIsTheReciprocalOfTwiceTheArea)
{
    struct Case
    {
        XMFLOAT3 a, b, c, normal;
    };
    // The expected normal is (b - a) x (c - a) divided by its squared length, which gives a length
    // of 1 / (2 * area). For example, legs of 2 give a cross product of (0, 0, 4), and 4 / 16 =
    // 0.25. A zero cross product stays zero instead of being divided by zero.
    const Case cases[] = {
        {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}},
        {{0, 0, 0}, {2, 0, 0}, {0, 2, 0}, {0, 0, 0.25f}},
        {{0, 0, 0}, {2, 0, 0}, {0, 0, 2}, {0, -0.25f, 0}},
        {{1, 1, 1}, {1, 1, 1}, {0, 5, 0}, {0, 0, 0}},  // two corners at one point
        {{0, 0, 0}, {1, 1, 1}, {2, 2, 2}, {0, 0, 0}},  // on one line
    };
    for (const Case& c : cases) {
        const XMFLOAT3 n = faceNormal(SimpleVertex(c.a), SimpleVertex(c.b), SimpleVertex(c.c));
        EXPECT_EQ(n.x, c.normal.x);
        EXPECT_EQ(n.y, c.normal.y);
        EXPECT_EQ(n.z, c.normal.z);
    }
}

TEST(MeshPreparation, SplitNumbersCopiesAfterTheOriginals)
{
    Model m;
    const float positions[] = {0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0};
    m.setVertices(positions, 4);
    const int faces[] = {0, 1, 2, 0, 2, 3};
    m.setFaces(faces, 2);
    m.setColor(0.5f, 0.25f, 1.0f);
    // A vertex keeps the first corner that names it, and each later corner gets a copy appended
    // after the originals, with copies grouped by original vertex in index order. Here corners 3
    // and 4 name vertices 0 and 2 again, so they become 4 and 5. The copies take over colour as
    // well as position.
    m.splitSharedVertices();
    EXPECT_EQ(m.getVertexCount(), 6u);
    EXPECT_EQ(facesOf(m), (std::vector<int>{0, 1, 2, 4, 5, 3}));
    EXPECT_EQ(m.m_vertices[4].Pos.x, 0.0f);
    EXPECT_EQ(m.m_vertices[5].Pos.x, 1.0f);
    EXPECT_EQ(m.m_vertices[5].Pos.y, 1.0f);
    EXPECT_EQ(m.m_vertices[5].Color.y, 0.25f);

    Model single;
    single.setVertices(positions, 3);
    const int one[] = {0, 1, 2};
    single.setFaces(one, 1);
    // A single triangle shares no vertex, so no copies are added.
    single.splitSharedVertices();
    EXPECT_EQ(single.getVertexCount(), 3u);
    EXPECT_EQ(facesOf(single), (std::vector<int>{0, 1, 2}));
}

TEST(MeshPreparation, SplitKeepsEveryCornerOfABusyVertex)
{
    // A fan of 32 triangles around vertex 0, plus an unused vertex at the end.
    const unsigned fan = 32;
    std::vector<float> positions{0, 0, 0};
    for (unsigned i = 0; i <= fan; ++i)
        positions.insert(positions.end(), {std::cos(0.1f * i), std::sin(0.1f * i), 0});
    positions.insert(positions.end(), {9, 9, 9});
    // n is 35: the centre, 33 rim points and the unused vertex at index 34.
    const unsigned n = static_cast<unsigned>(positions.size() / 3);
    std::vector<int> faces;
    for (unsigned i = 0; i < fan; ++i)
        faces.insert(faces.end(), {static_cast<int>(i + 1), 0, static_cast<int>(i + 2)});
    Model m;
    m.setVertices(positions.data(), n);
    m.setFaces(faces.data(), fan);
    m.splitSharedVertices();

    // Each of the 96 corners ends up with its own vertex, and the unused vertex remains, for 97 in
    // total.
    EXPECT_EQ(m.getVertexCount(), 3 * fan + 1);
    // Vertex 0 keeps its lowest corner (1); its other 31 corners get copies
    // N .. N + 30 in corner order, then the copies of vertex 2 follow.
    EXPECT_EQ(m.m_faces[1], 0);
    for (unsigned t = 1; t < fan; ++t)
        EXPECT_EQ(m.m_faces[3 * t + 1], static_cast<int>(n + t - 1));
    // Vertex 2 is named by corners 2 and 3, and its copy comes after vertex 0's 31 copies, at n +
    // 31.
    EXPECT_EQ(m.m_faces[3], static_cast<int>(n + fan - 1));  // vertex 2's second corner
    // Afterwards no two corners share a vertex, and the unused vertex stays.
    std::vector<int> seen(m.getVertexCount(), 0);
    for (int f : facesOf(m))
        EXPECT_EQ(seen[f]++, 0);
    // Index n - 1 is the unused vertex, which no corner refers to.
    EXPECT_EQ(seen[n - 1], 0);
    EXPECT_EQ(m.m_vertices[n - 1].Pos.x, 9.0f);
    EXPECT_EQ(m.m_vertices.getCapacity(), 128u);
}

TEST(MeshPreparation, FlatNormalsFollowTheSplit)
{
    Model m;
    const float positions[] = {0, 0, 0, 2, 0, 0, 0, 2, 0, 0, 0, 2};
    m.setVertices(positions, 4);
    const int faces[] = {0, 1, 2, 0, 3, 1};
    m.setFaces(faces, 2);
    m.splitSharedVertices();
    // Without m_smooth, normals are computed after the split, so each triangle's normal lands only
    // on its own three vertices. The expected 1 comes from scaling (0, 0, 0.25) so that its
    // components' absolute values sum to 1.
    m.computeNormals();
    for (int c = 0; c < 3; ++c) {
        const XMFLOAT3 n = m.m_vertices[m.m_faces[c]].Normal;
        EXPECT_EQ(n.x, 0.0f);
        EXPECT_EQ(n.y, 0.0f);
        EXPECT_EQ(n.z, 1.0f);
    }
    for (int c = 3; c < 6; ++c) {
        const XMFLOAT3 n = m.m_vertices[m.m_faces[c]].Normal;
        EXPECT_EQ(n.y, 1.0f);  // (0, 0, 2) x (2, 0, 0) points along +y
        EXPECT_EQ(std::fabs(n.x) + std::fabs(n.z), 0.0f);
    }
}

TEST(MeshPreparation, SmoothNormalsSumBeforeTheSplit)
{
    Model m;
    const float positions[] = {0, 0, 0, 1, 0, 0, 0, 1, 0, 2, 0, 0, 0, 0, 2};
    m.setVertices(positions, 5);
    const int faces[] = {0, 1, 2, 0, 3, 4};
    m.setFaces(faces, 2);
    m.m_smooth = true;
    // With m_smooth set, normals are summed before the split, so vertex 0 collects both faces'
    // normals and its copy inherits the sum.
    m.computeNormals();
    m.splitSharedVertices();
    // The sum at vertex 0 is (0, -0.25, 1); both of its corners carry it scaled.
    for (int c : {0, 3}) {
        const XMFLOAT3 n = m.m_vertices[m.m_faces[c]].Normal;
        EXPECT_EQ(n.x, 0.0f);
        // The expected numbers are the sum (0, -0.25, 1) divided by 0 + 0.25 + 1 = 1.25.
        EXPECT_EQ(n.y, -0.2f);
        EXPECT_EQ(n.z, 0.8f);
    }
    // Corner 3 names vertex 0 again, and with vertices 0 to 4 already in place its copy is 5.
    EXPECT_EQ(m.m_faces[3], 5);
}

TEST(MeshPreparation, RepeatedAndDegenerateCorners)
{
    Model m;
    const float positions[] = {0, 0, 0, 1, 0, 0, 0, 1, 0, 7, 7, 7};
    m.setVertices(positions, 4);
    // Vertex 0 twice in the second triangle: it adds that (degenerate, zero)
    // normal twice; vertex 3 is named by no corner and keeps a zero normal.
    const int faces[] = {0, 1, 2, 0, 0, 1};
    m.setFaces(faces, 2);
    // This call runs without a split and without smoothing, and vertex 0 still ends up with the
    // first face's normal, since the degenerate face adds only zeros.
    m.computeNormals();
    EXPECT_EQ(m.m_vertices[0].Normal.z, 1.0f);
    EXPECT_EQ(m.m_vertices[3].Normal.x, 0.0f);
    EXPECT_EQ(m.m_vertices[3].Normal.y, 0.0f);
    EXPECT_EQ(m.m_vertices[3].Normal.z, 0.0f);
    // A vertex whose sum is zero stays zero rather than becoming NaN from a division by zero
    // length.
    EXPECT_FALSE(std::isnan(m.m_vertices[3].Normal.z));
}

TEST(MeshPreparation, ApplyUVsGivesEveryCornerItsPair)
{
    Model m;
    const float positions[] = {0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0};
    m.setVertices(positions, 4);
    const int faces[] = {0, 1, 2, 0, 2, 3};
    m.setFaces(faces, 2);
    m.splitSharedVertices();
    const float uv[] = {0, 0.5f, 1, 0.5f, 1, 1, 0.25f, 0, 0.75f, 0.125f, 0, 1};
    // applyUVs gives corner c the pair uv[2c], uv[2c + 1] in face order. After the split every
    // corner has its own vertex, so no pair overwrites another.
    m.applyUVs(uv);
    for (int c = 0; c < 6; ++c) {
        EXPECT_EQ(m.m_vertices[m.m_faces[c]].Tex.x, uv[2 * c]) << c;
        EXPECT_EQ(m.m_vertices[m.m_faces[c]].Tex.y, uv[2 * c + 1]) << c;
    }

    Model no_triangles;
    no_triangles.setVertices(positions, 4);
    // With no corners, a null uv array is accepted and nothing changes.
    no_triangles.setFaces(nullptr, 0);
    no_triangles.splitSharedVertices();
    no_triangles.applyUVs(nullptr);
    EXPECT_EQ(no_triangles.getVertexCount(), 4u);
}

TEST(MeshPreparation, FaceIndexOutsideTheVerticesIsRefused)
{
    const float positions[] = {0, 0, 0, 1, 0, 0, 0, 1, 0};
    // One case has an index one past the last vertex (3 of 3) and the other a negative index.
    for (const std::vector<int>& faces : {std::vector<int>{0, 1, 3}, std::vector<int>{0, -1, 2}}) {
        Model m;
        m.setVertices(positions, 3);
        m.setFaces(faces.data(), 1);
        const std::string message = "face index outside the model's vertices";
        EXPECT_EQ(thrownMessage(m, [](Model& x) { x.computeNormals(); }), message);
        EXPECT_EQ(thrownMessage(m, [](Model& x) { x.splitSharedVertices(); }), message);
        EXPECT_EQ(thrownMessage(m, [](Model& x) { x.applyUVs(nullptr); }), message);
        // The refusal leaves the model as it was: the count and the default normal are unchanged.
        EXPECT_EQ(m.getVertexCount(), 3u);
        EXPECT_EQ(m.m_vertices[0].Normal.z, 1.0f);
    }
}

TEST(WorldMatrix, ScaleRotationsTranslationInThatOrder)
{
    struct Case
    {
        float scale;
        float x, y, z, rx, ry, rz;
        XMFLOAT3 point;
        XMFLOAT3 expected;
    };
    // Scale is applied first, then the X, Y and Z rotations, then translation. In the second case
    // (1, 0, 0) is scaled to (2, 0, 0), turned about z to (0, 2, 0) and moved to (10, 2, 0). In
    // the third, X turns (0, 1, 0) into (0, 0, 1), which Z then leaves alone, so X acts before Z.
    const Case cases[] = {
        {1, 0, 0, 0, 0, 0, 0, {3, -4, 5}, {3, -4, 5}},
        {2, 10, 0, 0, 0, 0, kHalfPi, {1, 0, 0}, {10, 2, 0}},
        {1, 0, 0, 0, kHalfPi, 0, kHalfPi, {0, 1, 0}, {0, 0, 1}},
        {1, 0, 0, 0, kHalfPi, kHalfPi, 0, {0, 1, 0}, {1, 0, 0}},
        {1, 0, 0, 0, 0, kHalfPi, 0, {0, 0, 1}, {1, 0, 0}},
        {1, 0, 0, 0, kHalfPi, 0, 0, {0, 1, 0}, {0, 0, 1}},
        {3, 1, 2, 3, 0, 0, 0, {1, 1, 1}, {4, 5, 6}},
    };
    for (const Case& c : cases) {
        Model m;
        place(m, c.x, c.y, c.z, c.rx, c.ry, c.rz);
        m.m_scale[0] = m.m_scale[1] = m.m_scale[2] = c.scale;
        expectPoint(carry(c.point, m.getWorldMatrix()), c.expected.x, c.expected.y, c.expected.z);
    }
    // Zero tracks with unit scale must give the identity exactly, not just approximately.
    Model identity;
    place(identity, 0, 0, 0, 0, 0, 0);
    const XMMATRIX w = identity.getWorldMatrix();
    const XMMATRIX id = XMMatrixIdentity();
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            EXPECT_EQ(w.m[i][j], id.m[i][j]);
}

TEST(WorldMatrix, ParentChainsActAfterTheChild)
{
    Model parent;
    place(parent, 5, 0, 0, 0, 0, kHalfPi);
    Model up;
    place(up, 0, 0, 1, 0, 0, 0);
    up.m_parent = &parent;
    expectPoint(carry({0, 0, 0}, up.getWorldMatrix()), 5, 0, 1);
    Model side;
    place(side, 1, 0, 0, 0, 0, 0);
    side.m_parent = &parent;
    // The child's offset (1, 0, 0) is turned by the parent's quarter turn to (0, 1, 0) and then
    // moved by the parent's 5, so the child acts first.
    expectPoint(carry({0, 0, 0}, side.getWorldMatrix()), 5, 1, 0);

    // Three levels, the grandparent reached through a virtual call.
    ModelExploding root(0.0f);
    place(root, 0, 0, 100, 0, 0, 0);
    root.m_scale[0] = root.m_scale[1] = root.m_scale[2] = 2.0f;
    // Side's origin is (5, 1, 0) in the grandparent's space, which scales it to (10, 2, 0) and
    // lifts it by 100.
    parent.m_parent = &root;
    expectPoint(carry({0, 0, 0}, side.getWorldMatrix()), 10, 2, 100);
}

TEST(WorldMatrix, TracksMoveWithUpdate)
{
    const float keys[] = {0, 10};
    const float values[] = {0, 20};
    Model m;
    place(m, 0, 0, 0, 0, 0, 0);
    delete m.m_y_position;
    // This track goes linearly from 0 at time 0 to 20 at time 10, so after 2.5 s it is at 5.
    m.m_y_position = new AnimatedFloatLinear(keys, values, 2);
    m.update(2.5f);
    expectPoint(carry({0, 0, 0}, m.getWorldMatrix()), 0, 5, 0);
    // Update times add up, negative ones included: 2.5 + 0.7 - 0.7 - 2.5 brings every track,
    // constant ones too, back to about 0.
    m.update(0.7f);
    m.update(-0.7f);
    m.update(-2.5f);
    for (AnimatedFloat* t : {m.m_x_position, m.m_y_position, m.m_z_position, m.m_x_rotation,
                             m.m_y_rotation, m.m_z_rotation})
        EXPECT_NEAR(t->m_time, 0.0f, 1e-6f);
}

TEST(ModelExploding, ExplodeTimeCountsFromTheStartAndNeverGoesNegative)
{
    struct Step
    {
        float dt;
        float expected;
    };
    ModelExploding m(50.0f);
    place(m, 0, 0, 0, 0, 0, 0);
    // Calls go through a Model pointer so that ModelExploding's behaviour is reached from the base
    // type.
    Model* as_model = &m;
    EXPECT_EQ(as_model->getExplodeTime(), 0.0f);
    // Explode time is the total time minus 50, floored at zero: 49.9 gives 0, 52.5 gives 2.5, 50.5
    // gives 0.5, 49.49 gives 0 and 51.5 gives 1.5.
    const Step steps[] = {{49.9f, 0}, {2.6f, 2.5f}, {-2.0f, 0.5f}, {-1.01f, 0}, {2.01f, 1.5f}, {-51.5f, 0}};
    float total = 0;
    for (const Step& s : steps) {
        as_model->update(s.dt);
        total += s.dt;
        EXPECT_NEAR(as_model->getExplodeTime(), s.expected, 1e-4f) << "after " << total << " s";
        // The base update still runs, so the tracks advance by the same total.
        EXPECT_NEAR(m.m_x_rotation->m_time, total, 1e-4f);
    }
    // A restart winds the model back by its own clock.
    as_model->update(-m.m_time);
    EXPECT_EQ(as_model->getExplodeTime(), 0.0f);
    EXPECT_EQ(m.m_time, 0.0f);
}

}  // namespace
