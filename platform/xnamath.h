#pragma once
// Small 4x4 matrix and float-vector maths for the renderer and the models.
//
// Conventions: row vectors. A point p = (x, y, z, 1) is carried to p * M, so in
// the product A * B the transformation A acts first. Matrices are transposed
// when written to a shader constant block. Single precision throughout, except
// that sin and cos are taken in double precision from the float angle and then
// rounded to float.
#include <cmath>

struct XMFLOAT2
{
    float x;
    float y;
};

struct XMFLOAT3
{
    float x;
    float y;
    float z;
};

struct XMFLOAT4
{
    float x;
    float y;
    float z;
    float w;
};

// 16 floats, row after row; m[row][column].
struct XMMATRIX
{
    float m[4][4];
};

static_assert(sizeof(XMFLOAT2) == 8 && sizeof(XMFLOAT3) == 12 && sizeof(XMFLOAT4) == 16);
static_assert(sizeof(XMMATRIX) == 64);

constexpr float XM_PI = 3.141592654f;
constexpr float XM_PIDIV2 = 1.570796327f;
constexpr float XM_PIDIV4 = 0.785398163f;

inline XMMATRIX XMMatrixSet(float m00, float m01, float m02, float m03,
                            float m10, float m11, float m12, float m13,
                            float m20, float m21, float m22, float m23,
                            float m30, float m31, float m32, float m33)
{
    return XMMATRIX{{{m00, m01, m02, m03},
                     {m10, m11, m12, m13},
                     {m20, m21, m22, m23},
                     {m30, m31, m32, m33}}};
}

inline XMMATRIX XMMatrixIdentity()
{
    return XMMatrixSet(1, 0, 0, 0,
                       0, 1, 0, 0,
                       0, 0, 1, 0,
                       0, 0, 0, 1);
}

// Row i of the result is the sum over k of a[i][k] * row k of b, summed for
// k = 0, 1, 2, 3 in that order.
inline XMMATRIX XMMatrixMultiply(const XMMATRIX& a, const XMMATRIX& b)
{
    XMMATRIX r;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            r.m[i][j] = a.m[i][0] * b.m[0][j] + a.m[i][1] * b.m[1][j] +
                        a.m[i][2] * b.m[2][j] + a.m[i][3] * b.m[3][j];
    return r;
}

inline XMMATRIX operator*(const XMMATRIX& a, const XMMATRIX& b)
{
    return XMMatrixMultiply(a, b);
}

inline XMMATRIX& operator*=(XMMATRIX& a, const XMMATRIX& b)
{
    a = XMMatrixMultiply(a, b);
    return a;
}

inline XMMATRIX XMMatrixTranspose(const XMMATRIX& a)
{
    XMMATRIX r;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            r.m[i][j] = a.m[j][i];
    return r;
}

inline XMMATRIX XMMatrixScaling(float x, float y, float z)
{
    return XMMatrixSet(x, 0, 0, 0,
                       0, y, 0, 0,
                       0, 0, z, 0,
                       0, 0, 0, 1);
}

inline XMMATRIX XMMatrixTranslation(float x, float y, float z)
{
    return XMMatrixSet(1, 0, 0, 0,
                       0, 1, 0, 0,
                       0, 0, 1, 0,
                       x, y, z, 1);
}

namespace xm_detail {
inline float cosOf(float a) { return static_cast<float>(std::cos(static_cast<double>(a))); }
inline float sinOf(float a) { return static_cast<float>(std::sin(static_cast<double>(a))); }
}

// Counter-clockwise seen from +x: (0, 1, 0) goes to (0, cos a, sin a).
inline XMMATRIX XMMatrixRotationX(float angle)
{
    const float c = xm_detail::cosOf(angle);
    const float s = xm_detail::sinOf(angle);
    return XMMatrixSet(1, 0, 0, 0,
                       0, c, s, 0,
                       0, -s, c, 0,
                       0, 0, 0, 1);
}

// Counter-clockwise seen from +y: (0, 0, 1) goes to (sin a, 0, cos a).
inline XMMATRIX XMMatrixRotationY(float angle)
{
    const float c = xm_detail::cosOf(angle);
    const float s = xm_detail::sinOf(angle);
    return XMMatrixSet(c, 0, -s, 0,
                       0, 1, 0, 0,
                       s, 0, c, 0,
                       0, 0, 0, 1);
}

// Counter-clockwise seen from +z: (1, 0, 0) goes to (cos a, sin a, 0).
inline XMMATRIX XMMatrixRotationZ(float angle)
{
    const float c = xm_detail::cosOf(angle);
    const float s = xm_detail::sinOf(angle);
    return XMMatrixSet(c, s, 0, 0,
                       -s, c, 0, 0,
                       0, 0, 1, 0,
                       0, 0, 0, 1);
}

// Right-handed perspective: the camera looks down -z, clip-space depth runs
// from 0 at the near plane to 1 at the far plane, w = -z (view space).
inline XMMATRIX XMMatrixPerspectiveFovRH(float fov_angle_y, float aspect_ratio,
                                         float near_z, float far_z)
{
    const float half = 0.5f * fov_angle_y;
    const float height = xm_detail::cosOf(half) / xm_detail::sinOf(half);
    const float width = height / aspect_ratio;
    const float range = far_z / (near_z - far_z);
    return XMMatrixSet(width, 0, 0, 0,
                       0, height, 0, 0,
                       0, 0, range, -1,
                       0, 0, range * near_z, 0);
}

// The row vector (v, 1) times m, w included (no division by w).
inline XMFLOAT4 transformRowVector(const XMFLOAT3& v, const XMMATRIX& m)
{
    XMFLOAT4 r;
    r.x = v.x * m.m[0][0] + v.y * m.m[1][0] + v.z * m.m[2][0] + m.m[3][0];
    r.y = v.x * m.m[0][1] + v.y * m.m[1][1] + v.z * m.m[2][1] + m.m[3][1];
    r.z = v.x * m.m[0][2] + v.y * m.m[1][2] + v.z * m.m[2][2] + m.m[3][2];
    r.w = v.x * m.m[0][3] + v.y * m.m[1][3] + v.z * m.m[2][3] + m.m[3][3];
    return r;
}
