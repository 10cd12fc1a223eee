/*
 * Tests the matrix helpers. Vectors are rows multiplied on the left, so a product applies its left
 * matrix first, and rotations turn counter-clockwise about their axes. The right-handed
 * perspective puts the near and far planes at depths 0 and 1.
 */
#include "platform/xnamath.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

void expectMatrix(const XMMATRIX& got, const XMMATRIX& expected, float tolerance = 0.0f)
{
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            EXPECT_NEAR(got.m[i][j], expected.m[i][j], tolerance) << "row " << i << " column " << j;
}

TEST(XnaMath, RotationsTurnCounterClockwiseAboutTheirAxes)
{
    const float a = 0.3f;
    const float c = static_cast<float>(std::cos(0.3f));  // double precision, then float
    const float s = static_cast<float>(std::sin(static_cast<double>(a)));
    // Each rotation moves one axis toward the next: X turns y toward z, Y turns z toward x, and Z
    // turns x toward y.
    const XMFLOAT4 x = transformRowVector({0, 1, 0}, XMMatrixRotationX(a));
    EXPECT_EQ(x.y, c);
    EXPECT_EQ(x.z, s);
    const XMFLOAT4 y = transformRowVector({0, 0, 1}, XMMatrixRotationY(a));
    EXPECT_EQ(y.x, s);
    EXPECT_EQ(y.z, c);
    const XMFLOAT4 z = transformRowVector({1, 0, 0}, XMMatrixRotationZ(a));
    EXPECT_EQ(z.x, c);
    EXPECT_EQ(z.y, s);
    EXPECT_EQ(z.w, 1.0f);
}

TEST(XnaMath, ProductAppliesTheLeftMatrixFirst)
{
    // Moving to (1, 0, 0) and then turning a quarter about z ends at (0, 1, 0); in the other order
    // the point would stay at (1, 0, 0).
    const XMMATRIX move_then_turn = XMMatrixTranslation(1, 0, 0) * XMMatrixRotationZ(1.57079632679f);
    const XMFLOAT4 p = transformRowVector({0, 0, 0}, move_then_turn);
    EXPECT_NEAR(p.x, 0.0f, 1e-6f);
    EXPECT_NEAR(p.y, 1.0f, 1e-6f);

    const XMMATRIX a = XMMatrixSet(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16);
    const XMMATRIX b = XMMatrixSet(2, 0, 0, 1, 0, 3, 0, 0, 1, 0, 1, 0, 0, 0, 0, 1);
    // Row 0 of the product is (1*2 + 3*1, 2*3, 3*1, 1*1 + 4*1) = (5, 6, 3, 5), checked with zero
    // tolerance.
    expectMatrix(XMMatrixMultiply(a, b), XMMatrixSet(5, 6, 3, 5, 17, 18, 7, 13, 29, 30, 11, 21,
                                                     41, 42, 15, 29));
    expectMatrix(XMMatrixMultiply(a, XMMatrixIdentity()), a);
    expectMatrix(XMMatrixTranspose(a), XMMatrixSet(1, 5, 9, 13, 2, 6, 10, 14, 3, 7, 11, 15, 4, 8, 12, 16));
    expectMatrix(XMMatrixScaling(2, 3, 4), XMMatrixSet(2, 0, 0, 0, 0, 3, 0, 0, 0, 0, 4, 0, 0, 0, 0, 1));
}

TEST(XnaMath, PerspectiveIsRightHandedWithDepthZeroToOne)
{
    const float near_z = 0.1f;
    const float far_z = 20000.0f;
    const XMMATRIX p = XMMatrixPerspectiveFovRH(XM_PIDIV4, 1280.0f / 720.0f, near_z, far_z);
    // The camera looks down -z, so w is the distance in front of it, which is why at the near
    // plane w equals near_z exactly.
    const XMFLOAT4 at_near = transformRowVector({0, 0, -near_z}, p);
    const XMFLOAT4 at_far = transformRowVector({0, 0, -far_z}, p);
    EXPECT_NEAR(at_near.z / at_near.w, 0.0f, 1e-6f);
    EXPECT_NEAR(at_far.z / at_far.w, 1.0f, 1e-6f);
    EXPECT_EQ(at_near.w, near_z);
    // The top edge of the field of view lands on y = 1.
    const float t = std::tan(XM_PIDIV4 / 2);
    const XMFLOAT4 top = transformRowVector({0, 10 * t, -10}, p);
    EXPECT_NEAR(top.y / top.w, 1.0f, 1e-5f);
    const XMFLOAT4 right = transformRowVector({10 * t * 1280.0f / 720.0f, 0, -10}, p);
    EXPECT_NEAR(right.x / right.w, 1.0f, 1e-5f);
}

}  // namespace
