// Whole models of the scenes: boxes, spheres, the picture quad, Scene1's planet, the horn, the
// fields of towers, the torus, the knot and the icosphere.
#include <array>
#include <map>
#include <stdexcept>

#include "content/gen/scene_parts.h"

namespace content {

// Tiny deterministic hash for variation.
double hash01(unsigned x) {
    x ^= x >> 16;
    x *= 0x7feb352dU;
    x ^= x >> 15;
    x *= 0x846ca68bU;
    x ^= x >> 16;
    return double(x & 0xffffff) / double(0x1000000);
}

namespace {

const int kCubeTable[36] = {0, 1, 2, 0, 2, 3, 4, 7, 6, 4, 6, 5, 0, 4, 5, 0, 5, 1,
                            1, 5, 6, 1, 6, 2, 2, 6, 7, 2, 7, 3, 4, 0, 3, 4, 3, 7};

}  // namespace

Mesh boxFromTable(Vec3 c, double e) {
    Mesh m;
    const double xy[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    for (int z = 0; z < 2; ++z)
        for (auto& p : xy) {
            m.pos.push_back(float(c.x + e * p[0]));
            m.pos.push_back(float(c.y + e * p[1]));
            m.pos.push_back(float(c.z + (z ? -e : e)));
        }
    m.tri.assign(kCubeTable, kCubeTable + 36);
    for (int t = 0; t < 12; ++t) {
        const float q[6] = {0, 0, 1, 0, 1, 1};
        const float r[6] = {0, 0, 1, 1, 0, 1};
        const float* s = (t % 2) ? r : q;
        m.uv.insert(m.uv.end(), s, s + 6);
    }
    return m;
}

Mesh openBox(Vec3 c, double e) {
    // Five faces of a box, open on the face of vertices 0, 1, 6, 7.
    Mesh m;
    const double p[8][3] = {{-1, -1, -1}, {1, -1, -1}, {1, -1, 1}, {-1, -1, 1},
                            {1, 1, 1},    {-1, 1, 1},  {1, 1, -1}, {-1, 1, -1}};
    for (auto& q : p)
        for (int k = 0; k < 3; ++k) m.pos.push_back(float((&c.x)[k] + e * q[k]));
    m.tri = {0, 1, 2, 0, 2, 3, 3, 2, 4, 3, 4, 5, 5, 4, 6, 5, 6, 7, 1, 6, 4, 1, 4, 2, 7, 0, 3, 7, 3, 5};
    for (int t = 0; t < 10; ++t) {
        const float q[6] = {0, 0, 1, 0, 1, 1}, r[6] = {0, 0, 1, 1, 0, 1};
        const float* s = (t % 2) ? r : q;
        m.uv.insert(m.uv.end(), s, s + 6);
    }
    return m;
}

Mesh sphere(int n, int rings, double radius) {
    Mesh m;
    addCapsule(m, n, rings, true, [=](double u, double v) {
        double th = kPi * v, ph = 2 * kPi * u;
        return Vec3{radius * std::sin(th) * std::cos(ph), radius * std::sin(th) * std::sin(ph), radius * std::cos(th)};
    }, {});
    return m;
}

// Quad of 4 vertices and the triangles (0,1,3), (0,3,2), visible from +z, or from -z when
// `back`; the picture reads unmirrored from the visible side, upright along the quad's +y, or
// turned half round when `turned`.
Mesh pictureQuad(bool back, bool turned) {
    Mesh m;
    const double c[4][2] = {{-1, -1}, {1, -1}, {-1, 1}, {1, 1}};
    for (auto& p : c) {
        m.pos.push_back(float(back ? -p[0] : p[0]));
        m.pos.push_back(float(p[1]));
        m.pos.push_back(0.f);
    }
    m.tri = {0, 1, 3, 0, 3, 2};
    auto uvOf = [&](int i) { return std::pair<float, float>{float((c[i][0] + 1) / 2), float((1 - c[i][1]) / 2)}; };
    for (int i : m.tri) {
        auto [u, v] = uvOf(i);
        m.uv.push_back(turned ? 1.f - u : u);
        m.uv.push_back(turned ? 1.f - v : v);
    }
    return m;
}

// Scene1's planet: 32 meridians of 15 vertices each, numbered meridian by meridian, with the
// poles between meridians 21 and 22 (vertex 330) and 29 and 30 (vertex 451). Its quads run
// from the pole side of each meridian pair, the first two being those of rings 13-14 and 9-10.
Mesh scene1Sphere() {
    const int n = 32, rings = 15;
    auto idx = [](int j, int i) { j %= 32; return 15 * j + i + (j >= 22) + (j >= 30); };
    const int top = 330, bottom = 451;
    Mesh m;
    m.pos.resize(3 * 482);
    auto put = [&](int v, double th, double ph) {
        m.pos[3 * v] = float(std::sin(th) * std::cos(ph));
        m.pos[3 * v + 1] = float(std::sin(th) * std::sin(ph));
        m.pos[3 * v + 2] = float(std::cos(th));
    };
    // Meridians run against the turn of (u around, v down) so that the quads face outwards.
    for (int j = 0; j < n; ++j)
        for (int i = 0; i < rings; ++i) put(idx(j, i), kPi * (i + 1) / (rings + 1), -2 * kPi * j / n);
    put(top, 0, 0);
    put(bottom, kPi, 0);
    auto uvOf = [&](int j, int i) { return std::pair<float, float>{float(j) / n, float(i + 1) / (rings + 1)}; };
    auto tri = [&](int a, int b, int c, std::pair<float, float> ua, std::pair<float, float> ub, std::pair<float, float> uc) {
        m.tri.insert(m.tri.end(), {a, b, c});
        m.uv.insert(m.uv.end(), {ua.first, ua.second, ub.first, ub.second, uc.first, uc.second});
    };
    auto quad = [&](int j, int i) {  // (j, i+1), (j, i), (j+1, i), (j+1, i+1)
        int a = idx(j, i + 1), b = idx(j, i), c = idx(j + 1, i), d = idx(j + 1, i + 1);
        tri(a, b, c, uvOf(j, i + 1), uvOf(j, i), uvOf(j + 1, i));
        tri(a, c, d, uvOf(j, i + 1), uvOf(j + 1, i), uvOf(j + 1, i + 1));
    };
    quad(0, 13);
    quad(0, 9);
    for (int j = 0; j < n; ++j)
        for (int i = 13; i >= 0; --i)
            if (!(j == 0 && (i == 13 || i == 9))) quad(j, i);
    // Pole fans in pairs: (P, x_j+1, x_j), (P, x_j, x_j-1) at the top, (Q, y_j, y_j+1), (Q, y_j+1, y_j+2) below.
    for (int j = 1; j < n; j += 2) {
        std::pair<float, float> pu{float(j) / n, 0.f};
        tri(top, idx(j + 1, 0), idx(j, 0), pu, uvOf(j + 1, 0), uvOf(j, 0));
        tri(top, idx(j, 0), idx(j - 1, 0), pu, uvOf(j, 0), uvOf(j - 1, 0));
    }
    for (int j = 0; j < n; j += 2) {
        std::pair<float, float> pu{float(j + 1) / n, 1.f};
        tri(bottom, idx(j, 14), idx(j + 1, 14), pu, uvOf(j, 14), uvOf(j + 1, 14));
        tri(bottom, idx(j + 1, 14), idx(j + 2, 14), pu, uvOf(j + 1, 14), uvOf(j + 2, 14));
    }
    return m;
}

// A coiled horn flaring into a bell: tubes one after another along a helix, with the
// remainder as small valve plates.
Mesh horn(long V, long F, int tubes) {
    // A valve cap: a disc of twelve triangles round one vertex, at the horn's narrow end.
    const int capN = 12;
    OpenDecomposition d;
    if (!decomposeOpen(V - capN - 1, F - capN, tubes, d)) throw std::runtime_error("horn");
    Mesh m;
    {
        std::vector<int> ring{0};
        m.pos.insert(m.pos.end(), {3.f, 0.f, -4.6f});
        for (int i = 0; i < capN; ++i) {
            double a = 2 * kPi * i / capN;
            m.pos.insert(m.pos.end(), {float(3 + 0.5 * std::cos(a)), float(0.5 * std::sin(a)), -4.5f});
            ring.push_back(i + 1);
        }
        ring.push_back(1);
        addFan(m, ring, Vec3{3, 0, 0});
    }
    int k = int(d.tubes.size());
    auto centre = [](double g) {
        double a = 2 * kPi * 3.5 * g;
        return Vec3{3 * std::cos(a), 3 * std::sin(a), -4 + 8 * g};
    };
    for (int i = 0; i < k; ++i) {
        const TubeSpec& ts = d.tubes[i];
        auto gOf = [=](double v) { return (i + 0.02 + 0.96 * v) / k; };
        auto f = [=](double u, double v) {
            double g = gOf(v);
            Vec3 c = centre(g);
            Vec3 tg = normalize(centre(g + 1e-4) - c);
            Vec3 nr = normalize(Vec3{c.x, c.y, 0});
            Vec3 bn = cross(tg, nr);
            double r = 0.45 + 2.2 * std::pow(g, 8);
            double a = 2 * kPi * u;
            return c + (nr * std::cos(a) + bn * std::sin(a)) * r;
        };
        SurfaceMap core = [=](double, double v) { return centre(gOf(v)); };
        addTube(m, ts.n, ts.rings, ts.partial, f, {}, &core);
    }
    for (int j = 0; j < d.quads; ++j) {
        double a = 2 * kPi * j / std::max(1, d.quads);
        Vec3 c{4.2 * std::cos(a), 4.2 * std::sin(a), 0.3 * (j % 7) - 1};
        Vec3 nr = normalize(Vec3{c.x, c.y, 0});
        Vec3 tg{-nr.y, nr.x, 0};
        addQuad(m, [=](double s, double t) { return c + tg * ((s - 0.5) * 0.3) + Vec3{0, 0, (t - 0.5) * 0.3}; }, Vec3{0, 0, c.z});
    }
    return m;
}

// A field of small open towers over the square [-1, 1]^2 (or, with `ring`, over an annulus
// of radii 11 to 16), with ground tiles for the remainder.
Mesh field(long V, long F, int tubes, bool ring, unsigned seed) {
    OpenDecomposition d;
    if (!decomposeOpen(V, F, tubes, d)) throw std::runtime_error("field");
    Mesh m;
    int k = int(d.tubes.size());
    int cols = int(std::ceil(std::sqrt(double(k + d.quads))));
    auto cell = [&](int i) -> std::pair<Vec3, double> {
        if (ring) {
            double a = 2 * kPi * (i * 0.6180339887 - std::floor(i * 0.6180339887));
            double r = 11 + 5 * hash01(seed + i * 7);
            return {{r * std::cos(a), r * std::sin(a), 0.6 * (hash01(seed + i * 13) - 0.5)}, 0.25};
        }
        double cw = 2.0 / cols;
        return {{-1 + cw * (i % cols + 0.5), -1 + cw * (i / cols + 0.5), 0}, cw * 0.38};
    };
    for (int i = 0; i < k; ++i) {
        const TubeSpec& ts = d.tubes[i];
        auto [c, e] = cell(i);
        double hgt = e * (0.6 + 3 * hash01(seed + i));
        auto f = [=](double u, double v) {
            double a = 2 * kPi * u + 0.25 * kPi;
            double sq = 1.0 / std::pow(std::pow(std::fabs(std::cos(a)), 4) + std::pow(std::fabs(std::sin(a)), 4), 0.25);
            double taper = ring ? std::sin(kPi * (0.1 + 0.8 * v)) : 1.0 - 0.3 * v;
            return c + Vec3{e * sq * taper * std::cos(a), e * sq * taper * std::sin(a), hgt * (v - (ring ? 0.5 : 0.0))};
        };
        SurfaceMap core = [=](double, double v) { return c + Vec3{0, 0, hgt * (v - (ring ? 0.5 : 0.0))}; };
        addTube(m, ts.n, ts.rings, ts.partial, f, {}, &core);
    }
    for (int j = 0; j < d.quads; ++j) {
        auto [c, e] = cell(k + j);
        addQuad(m, [=](double s, double t) { return c + Vec3{(s - 0.5) * 2 * e, (t - 0.5) * 2 * e, 0}; },
                c - Vec3{0, 0, 1});
    }
    return m;
}

// A torus of V vertices with fan discs across its tube for the extra triangles.
Mesh discTorus(long V, long F) {
    int a = 55, b = int(V / a);
    if (long(a) * b != V) throw std::runtime_error("torus size");
    long extra = F - 2 * V;
    Mesh m;
    auto f = [=](double u, double v) {
        double al = 2 * kPi * u, be = -2 * kPi * v;
        double r = 1 + 0.35 * std::cos(al);
        return Vec3{r * std::cos(be), r * std::sin(be), 0.35 * std::sin(al)};
    };
    auto core = [=](double, double v) {
        double be = -2 * kPi * v;
        return Vec3{std::cos(be), std::sin(be), 0};
    };
    addTorus(m, a, b, f, core);
    int fans = 0;
    while (extra > 0) {
        long tris = std::min<long>(extra, a - 3);
        std::vector<int> ring;
        int j = (fans * b) / 7;
        for (int i = 0; i < tris + 2; ++i) ring.push_back(j * a + i);
        addFan(m, ring, core(0, double(j) / b) + Vec3{0, 0, -1});
        extra -= tris;
        ++fans;
    }
    return m;
}

// A closed-knot tube for Scene4's turning centrepiece.
Mesh knot(long V, long F) {
    OpenDecomposition d;
    if (!decomposeOpen(V, F, 1, d) || d.tubes.size() != 1 || d.quads) throw std::runtime_error("knot");
    auto C = [](double t) {
        double a = 2 * kPi * t;
        double r = 2 + std::cos(3 * a);
        return Vec3{18 * r * std::cos(2 * a), 18 * r * std::sin(2 * a), 18 * std::sin(3 * a)};
    };
    auto f = [=](double u, double v) {
        double t = 0.001 + 0.998 * v;
        Vec3 c = C(t), tg = normalize(C(t + 1e-5) - c);
        Vec3 bn = normalize(cross(tg, c));
        Vec3 nr = cross(bn, tg);
        double a = 2 * kPi * u;
        return c + (nr * std::cos(a) + bn * std::sin(a)) * 9.0;
    };
    SurfaceMap core = [=](double, double v) { return C(0.001 + 0.998 * v); };
    Mesh m;
    addTube(m, d.tubes[0].n, d.tubes[0].rings, d.tubes[0].partial, f, {}, &core);
    return m;
}

// Subdivided icosahedron: 42 vertices, 80 triangles.
Mesh icosphere(double radius, Vec3 c) {
    const double t = (1 + std::sqrt(5.0)) / 2;
    std::vector<Vec3> v = {{-1, t, 0}, {1, t, 0}, {-1, -t, 0}, {1, -t, 0}, {0, -1, t}, {0, 1, t},
                           {0, -1, -t}, {0, 1, -t}, {t, 0, -1}, {t, 0, 1}, {-t, 0, -1}, {-t, 0, 1}};
    std::vector<std::array<int, 3>> f = {{0, 11, 5}, {0, 5, 1},  {0, 1, 7},   {0, 7, 10}, {0, 10, 11},
                                         {1, 5, 9},  {5, 11, 4}, {11, 10, 2}, {10, 7, 6}, {7, 1, 8},
                                         {3, 9, 4},  {3, 4, 2},  {3, 2, 6},   {3, 6, 8},  {3, 8, 9},
                                         {4, 9, 5},  {2, 4, 11}, {6, 2, 10},  {8, 6, 7},  {9, 8, 1}};
    std::map<std::pair<int, int>, int> mid;
    auto midpoint = [&](int a, int b) {
        auto key = std::minmax(a, b);
        auto it = mid.find(key);
        if (it != mid.end()) return it->second;
        v.push_back((v[a] + v[b]) * 0.5);
        return mid[key] = int(v.size()) - 1;
    };
    std::vector<std::array<int, 3>> g;
    for (auto& tr : f) {
        int a = midpoint(tr[0], tr[1]), b = midpoint(tr[1], tr[2]), cc = midpoint(tr[2], tr[0]);
        g.push_back({tr[0], a, cc});
        g.push_back({tr[1], b, a});
        g.push_back({tr[2], cc, b});
        g.push_back({a, b, cc});
    }
    Mesh m;
    for (Vec3 p : v) {
        p = c + normalize(p) * radius;
        m.pos.insert(m.pos.end(), {float(p.x), float(p.y), float(p.z)});
    }
    for (auto& tr : g) {
        m.tri.insert(m.tri.end(), {tr[0], tr[1], tr[2]});
        for (int k = 0; k < 3; ++k) {
            Vec3 p = normalize(v[tr[k]]);
            m.uv.push_back(float(0.5 + std::atan2(p.y, p.x) / (2 * kPi)));
            m.uv.push_back(float(std::acos(std::max(-1.0, std::min(1.0, p.z))) / kPi));
        }
    }
    return m;
}

}  // namespace content
