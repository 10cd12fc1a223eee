/*
 * Describes the dog-walk scene as its constructor should leave it, and gives the tests small
 * readers for it. kSlotTable holds one row per slot with expected counts, colour numerators and
 * parent, and colourOf turns a numerator into the exact float a vertex must carry. trackOf reaches
 * a model's six tracks through kMembers, whose order the Member enum mirrors, and valueAt moves a
 * track's clock before reading it. sameTrack and sameMesh compare two models part by part, and
 * localMatrix with expectMatrixNear lets a test rebuild a world matrix along a parent chain.
 */
#pragma once
// What the dog-walk tests check the scene against: its slot table as built, and helpers that read
// models, tracks and world matrices.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <set>

#include "model/animated_float.h"
#include "model/model.h"

namespace dogwalktest {

// kSlotTable is sized by this, and C++ zero-fills any row its initializer leaves out.
constexpr unsigned kSlots = 80;
constexpr double kPi = 3.14159265358979323846;
// Slots whose models have no mesh. The slot-table test requires this list to match exactly the
// rows with zero vertices, so a new camera changes both.
inline const unsigned kCameraSlots[5] = {20, 33, 34, 76, 77};

// Vertex and triangle counts, colour as n/256 (r < 0: camera model), parent slot (-1: none).
struct SlotRow
{
    int V, F, r, g, b, parent;
};
// Four rows per source line, and each line's trailing number is the slot of its first row.
// Example: slot 10 is {8, 12, 8, 8, 136, 0}, an 8-vertex, 12-triangle mesh parented to slot 0.
inline const SlotRow kSlotTable[kSlots] = {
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
inline float colourOf(int n)
{
    // Integer millionths keep float rounding out until the final parse; n = 26 gives 406250.
    const long scaled = long(n) * 15625;  // n / 256 * 10^6 = n * 15625 / 4
    // The remainder is n mod 4, and 2 is the exact half, which rounds up: 406250 / 4 = 101562
    // remainder 2, so q = 101563.
    const long q = scaled / 4 + (scaled % 4 >= 2 ? 1 : 0);
    char text[32];
    // Gives "0.101563" for 26 and "0.343750" for 88. The split needs q of at least 0, which holds
    // because callers pass only the colours of meshes that have vertices.
    std::snprintf(text, sizeof text, "%ld.%06ld", q / 1000000, q % 1000000);
    return std::strtof(text, nullptr);
}

// Position then rotation order. trackOf indexes this with a Member value, so the enum below must
// keep the same order.
inline AnimatedFloat* Model::* const kMembers[6] = {&Model::m_x_position, &Model::m_y_position, &Model::m_z_position,
                                                    &Model::m_x_rotation, &Model::m_y_rotation, &Model::m_z_rotation};
enum Member { X, Y, Z, RX, RY, RZ };

inline AnimatedFloat* trackOf(Model* m, int member) { return m->*kMembers[member]; }

inline float valueAt(AnimatedFloat* track, float t)
{
    // Leaves the track's clock at t, so later reads of this track, localMatrix included, see t
    // until something sets it again.
    track->m_time = t;
    return track->getValue();
}

inline bool sameTrack(AnimatedFloat* a, AnimatedFloat* b)
{
    if (a->m_loop != b->m_loop)
        return false;
    auto* ca = dynamic_cast<AnimatedFloatConst*>(a);
    auto* cb = dynamic_cast<AnimatedFloatConst*>(b);
    // A constant track equals only another constant with the same value, never a linear track.
    if (ca || cb)
        return ca && cb && ca->m_value == cb->m_value;
    auto* la = dynamic_cast<AnimatedFloatLinear*>(a);
    auto* lb = dynamic_cast<AnimatedFloatLinear*>(b);
    // Any other kind of track, on either side, counts as different.
    if (!la || !lb || la->m_keys_num != lb->m_keys_num)
        return false;
    for (unsigned i = 0; i < la->m_keys_num; i++)
        if (la->m_keys[i] != lb->m_keys[i] || la->m_values[i] != lb->m_values[i])
            return false;
    return true;
}

inline bool sameMesh(Model* a, Model* b)
{
    // Positions and triangle lists only, compared exactly. Colours are ignored, and two empty
    // meshes compare equal.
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

inline bool isCamera(unsigned slot)
{
    for (unsigned c : kCameraSlots)
        if (c == slot)
            return true;
    return false;
}

inline std::set<unsigned> range(unsigned a, unsigned b)
{
    std::set<unsigned> s;
    // Inclusive at both ends; a > b gives an empty set.
    for (unsigned i = a; i <= b; i++)
        s.insert(i);
    return s;
}

inline std::set<unsigned> operator+(std::set<unsigned> a, const std::set<unsigned>& b)
{
    // Set union. Because a arrives by value, sums like range(10, 19) + range(21, 32) leave their
    // operands untouched.
    a.insert(b.begin(), b.end());
    return a;
}

// Scaling x RotationX x RotationY x RotationZ x Translation of the model's own tracks, as they stand.
inline XMMATRIX localMatrix(Model* m)
{
    // DirectXMath multiplies row vectors on the left, so this applies scale first, then the x, y
    // and z rotations, then translation. Each track is read at whatever time it last held.
    XMMATRIX r = XMMatrixScaling(m->m_scale[0], m->m_scale[1], m->m_scale[2]);
    r = XMMatrixMultiply(r, XMMatrixRotationX(m->m_x_rotation->getValue()));
    r = XMMatrixMultiply(r, XMMatrixRotationY(m->m_y_rotation->getValue()));
    r = XMMatrixMultiply(r, XMMatrixRotationZ(m->m_z_rotation->getValue()));
    return XMMatrixMultiply(
        r, XMMatrixTranslation(m->m_x_position->getValue(), m->m_y_position->getValue(), m->m_z_position->getValue()));
}

inline void expectMatrixNear(const XMMATRIX& a, const XMMATRIX& b, float tol)
{
    // Checked element by element, so a failure names the row and column that drifted.
    for (int r = 0; r < 4; r++)
        for (int c = 0; c < 4; c++)
            EXPECT_NEAR(a.m[r][c], b.m[r][c], tol) << "row " << r << " column " << c;
}

}  // namespace dogwalktest
