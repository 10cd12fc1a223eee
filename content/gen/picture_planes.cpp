// Picture planes and cameras: where a camera sees a picture plane from, sampled over its scene's
// key tracks, and the quad of each plane turned so that the camera sees its picture.
#include <algorithm>
#include <memory>

#include "content/gen/scene_parts.h"
#include "scenes/content_scene.h"

namespace content {

// Six track values at time t: linear between keys, the first before the first key and the last
// after the last one.
static void trackAt(const double (*keys)[7], int n, double t, double out[6]) {
    int i = 0;
    while (i + 1 < n && keys[i + 1][0] <= t) ++i;
    if (t <= keys[0][0] || i + 1 >= n) {
        for (int k = 0; k < 6; ++k) out[k] = keys[t <= keys[0][0] ? 0 : n - 1][k + 1];
        return;
    }
    double f = (t - keys[i][0]) / (keys[i + 1][0] - keys[i][0]);
    for (int k = 0; k < 6; ++k) out[k] = keys[i][k + 1] + f * (keys[i + 1][k + 1] - keys[i][k + 1]);
}

static Vec3 rotX(Vec3 p, double a) { return {p.x, p.y * std::cos(a) - p.z * std::sin(a), p.y * std::sin(a) + p.z * std::cos(a)}; }
static Vec3 rotY(Vec3 p, double a) { return {p.x * std::cos(a) + p.z * std::sin(a), p.y, -p.x * std::sin(a) + p.z * std::cos(a)}; }
static Vec3 rotZ(Vec3 p, double a) { return {p.x * std::cos(a) - p.y * std::sin(a), p.x * std::sin(a) + p.y * std::cos(a), p.z}; }

PictureSight pictureSight(const PicturePlacement& plane, const PicturePlacement& camera, const float* corners,
                          const int* tri, double seconds, double from) {
    PictureSight sight;
    const double tanHalf = std::tan(kPi / 8), aspect = 16.0 / 9.0;
    for (double t = from; t <= seconds; t += 1.0 / 30) {
        double pl[6], cam[6];
        if (plane.keys) trackAt(plane.keys, plane.n, t, pl);
        else std::copy(plane.constant, plane.constant + 6, pl);
        if (camera.keys) trackAt(camera.keys, camera.n, t, cam);
        else std::copy(camera.constant, camera.constant + 6, cam);
        Vec3 C{cam[0], cam[1], cam[2]};
        auto world = [&](Vec3 p) {
            p = {p.x * plane.scale[0], p.y * plane.scale[1], p.z * plane.scale[2]};
            return rotZ(rotY(rotX(p, pl[3]), pl[4]), pl[5]) + Vec3{pl[0], pl[1], pl[2]};
        };
        auto corner = [&](int i) { return Vec3{corners[3 * i], corners[3 * i + 1], corners[3 * i + 2]}; };
        Vec3 w0 = world(corner(tri[0])), w1 = world(corner(tri[1])), w2 = world(corner(tri[2]));
        bool front = dot(cross(w1 - w0, w2 - w0), C - w0) > 0;
        // Seen when a point of the quad lies in the view: a 9 x 9 grid over its four corners.
        bool seen = false;
        Vec3 q[4] = {world(corner(0)), world(corner(1)), world(corner(2)), world(corner(3))};
        for (int i = 0; i <= 8 && !seen; ++i)
            for (int j = 0; j <= 8 && !seen; ++j) {
                double u = i / 8.0, v = j / 8.0;
                // Corners 0, 1, 2, 3 sit at (-1,-1), (1,-1), (-1,1), (1,1) of the quad.
                Vec3 w = q[0] * ((1 - u) * (1 - v)) + q[1] * (u * (1 - v)) + q[2] * ((1 - u) * v) + q[3] * (u * v);
                Vec3 e = rotX(rotY(rotZ(w - C, -cam[5]), -cam[4]), -cam[3]);
                if (e.z > -0.1) continue;
                double x = e.x / (-e.z * tanHalf * aspect), y = e.y / (-e.z * tanHalf);
                seen = std::fabs(x) <= 1 && std::fabs(y) <= 1;
            }
        // Only where the picture is large enough to read: a tenth of the view's height or more.
        double lo = 1e9, hi = -1e9;
        for (Vec3 w : q) {
            Vec3 e = rotX(rotY(rotZ(w - C, -cam[5]), -cam[4]), -cam[3]);
            if (e.z > -0.1) { lo = -1e9, hi = 1e9; break; }
            double x = e.x / (-e.z * tanHalf * aspect), y = e.y / (-e.z * tanHalf);
            lo = std::min({lo, x, y}), hi = std::max({hi, x, y});
        }
        if (seen && hi - lo >= 0.5) ++(front ? sight.front : sight.back);
        if (seen && hi - lo > sight.closestSize) sight.closestSize = hi - lo, sight.closest = t;
    }
    return sight;
}

namespace {

// The side the camera sees most often between `from` and `seconds`, where the picture fills half
// the view's height or more.
bool pictureSeenFromBack(const PicturePlacement& plane, const PicturePlacement& camera, double seconds, double from = 0) {
    Mesh q = pictureQuad(false);
    PictureSight s = pictureSight(plane, camera, q.pos.data(), q.tri.data(), seconds, from);
    return s.back > s.front;
}

// Whether a picture plane placed with these rotations and scale has the quad's +y pointing
// down in the Z-up world; its picture is then turned half round so that it reads upright to an
// upright camera. Planes whose +y lies nearer the horizon are left as they are.
bool pictureUpsideDown(Vec3 rot, Vec3 scale) {
    auto rx = [](Vec3 p, double a) { return Vec3{p.x, p.y * std::cos(a) - p.z * std::sin(a), p.y * std::sin(a) + p.z * std::cos(a)}; };
    auto ry = [](Vec3 p, double a) { return Vec3{p.x * std::cos(a) + p.z * std::sin(a), p.y, -p.x * std::sin(a) + p.z * std::cos(a)}; };
    auto rz = [](Vec3 p, double a) { return Vec3{p.x * std::cos(a) - p.y * std::sin(a), p.x * std::sin(a) + p.y * std::cos(a), p.z}; };
    const Vec3 up = rz(ry(rx(Vec3{0, scale.y < 0 ? -1.0 : 1.0, 0}, rot.x), rot.y), rot.z);
    return up.z < -0.9;
}

// A picture plane or camera row of a scene's model table (scenes/scene*_content.cpp), widened to
// double: its key table, or its constant values, and its scale. rot is where the row starts turned:
// its first key's rotations, or its constant ones.
struct TablePlacement {
    explicit TablePlacement(const ContentModel& m) : keys(std::make_unique<double[][7]>(m.keys_num)) {
        for (unsigned i = 0; i < m.keys_num; ++i) {
            keys[i][0] = m.keys[i].time;
            for (int k = 0; k < 6; ++k) keys[i][k + 1] = m.keys[i].value[k];
        }
        placement.keys = m.keys_num ? keys.get() : nullptr;
        placement.n = int(m.keys_num);
        for (int k = 0; k < 6; ++k) placement.constant[k] = m.place[k];
        for (int k = 0; k < 3; ++k) placement.scale[k] = (m.flags & kScaled) ? m.scale[k] : 1.0;
        const double* start = m.keys_num ? &keys[0][1] : placement.constant;
        rot = {start[3], start[4], start[5]};
        scale = {placement.scale[0], placement.scale[1], placement.scale[2]};
    }
    std::unique_ptr<double[][7]> keys;
    PicturePlacement placement;
    Vec3 rot, scale;
};

}  // namespace

bool isPicturePlane(const ContentModel& m) { return (m.flags & kShaderFlag) && m.vertices == 4; }

Mesh facingPictureQuad(const ContentScene& scene, unsigned row, double seconds, double from) {
    const TablePlacement cam(scene.models[0]);
    const TablePlacement pl(scene.models[row]);
    return pictureQuad(pictureSeenFromBack(pl.placement, cam.placement, seconds, from),
                       pictureUpsideDown(pl.rot, pl.scale));
}

}  // namespace content
