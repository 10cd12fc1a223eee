#include "runtime/view_culling.h"

#include <cmath>

#include "model/model.h"

namespace
{

struct Vec4
{
    float v[4];
};

Vec4 transform(const Vec4& p, const XMMATRIX& m)
{
    Vec4 r;
    for (int j = 0; j < 4; ++j)
        r.v[j] = p.v[0] * m.m[0][j] + p.v[1] * m.m[1][j] + p.v[2] * m.m[2][j] + p.v[3] * m.m[3][j];
    return r;
}

// Value of a clip-space point against one plane of the clip volume, negative outside, and the scale
// of the terms it was made of (for a tolerance relative to them). The far plane is left out: at the
// far distance w - z is far below the rounding of w and z, so no box could be proved beyond it.
struct PlaneValue
{
    float value;
    float scale;
};

PlaneValue plane(const Vec4& c, int index)
{
    const float x = c.v[0], y = c.v[1], z = c.v[2], w = c.v[3];
    switch (index)
    {
    case 0: return {w + x, std::fabs(w) + std::fabs(x)};
    case 1: return {w - x, std::fabs(w) + std::fabs(x)};
    case 2: return {w + y, std::fabs(w) + std::fabs(y)};
    case 3: return {w - y, std::fabs(w) + std::fabs(y)};
    default: return {z, std::fabs(z)};
    }
}

// Relative margin: the GPU places the same corners with its own rounding.
constexpr float kMargin = 1e-4f;
constexpr float kAbsoluteMargin = 1e-6f;

}  // namespace

bool modelOutsideView(const Model& model, const XMMATRIX& world, const XMMATRIX& view,
                      const XMMATRIX& projection, float explode_time)
{
    if (!model.m_has_bounds)
        return false;
    if (!std::isfinite(explode_time))
        return false;
    const float t = explode_time > 0.0f ? explode_time : 0.0f;

    // Every corner moves along its unit normal in model space: grow the box by the longest flight.
    const float grow = kExplosionSpeedBound * t;
    const float lo[3] = {model.m_bounds_min.x - grow, model.m_bounds_min.y - grow, model.m_bounds_min.z - grow};
    const float hi[3] = {model.m_bounds_max.x + grow, model.m_bounds_max.y + grow, model.m_bounds_max.z + grow};
    // Then every piece falls by the same amount in world z.
    const float fall = kExplosionFall * t * t;

    Vec4 clip[8];
    for (int i = 0; i < 8; ++i)
    {
        Vec4 p = {{(i & 1) ? hi[0] : lo[0], (i & 2) ? hi[1] : lo[1], (i & 4) ? hi[2] : lo[2], 1.0f}};
        p = transform(p, world);
        p.v[2] -= fall;
        p = transform(transform(p, view), projection);
        for (float f : p.v)
            if (!std::isfinite(f))
                return false;
        clip[i] = p;
    }

    // The box is convex and the clip planes are linear in clip space: when all eight corners lie
    // outside one plane, so does everything inside the box.
    for (int k = 0; k < 5; ++k)
    {
        bool all_outside = true;
        for (int i = 0; i < 8 && all_outside; ++i)
        {
            const PlaneValue pv = plane(clip[i], k);
            all_outside = pv.value < -(kMargin * pv.scale + kAbsoluteMargin);
        }
        if (all_outside)
            return true;
    }
    return false;
}
