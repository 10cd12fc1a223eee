// The geometry of every scene. Scene1's pieces are the panels, planks, rods, rings and
// antennas of one hull-shaped ship at the origin; Scene2 to Scene4 reuse that ship whole
// (the "ruve" meshes) and add planets, fields of parts, a coiled horn, a knot and picture
// planes, each sized for the placement its scene gives it.
#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <stdexcept>

#include "content/gen/manifest.h"
#include "content/gen/scene1_sizes.h"
#include "scenes/content_scene.h"

namespace content {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr float kQuarterTurn = 1.570796f;  // the pieces' common x rotation

// Model space of a piece turned by kQuarterTurn about x and moved by t: the inverse of
// its world matrix.
Vec3 worldToPiece(Vec3 w, Vec3 t = {}) {
    w = w - t;
    double c = std::cos(double(kQuarterTurn)), s = std::sin(double(kQuarterTurn));
    return {w.x, w.y * c + w.z * s, -w.y * s + w.z * c};
}

// Tiny deterministic hash for variation.
double hash01(unsigned x) {
    x ^= x >> 16;
    x *= 0x7feb352dU;
    x ^= x >> 15;
    x *= 0x846ca68bU;
    x ^= x >> 16;
    return double(x & 0xffffff) / double(0x1000000);
}

// ---------------------------------------------------------------- the ship hull
struct Hull {
    double zc, R, L, Lshape;
    int around, along;
    double radius(double y) const { return R * std::sqrt(std::max(0.05, 1.0 - (y / Lshape) * (y / Lshape))); }
    // Point of slot k at (s along, t around, h above the skin); s, t in [0, 1].
    Vec3 slot(int k, double s, double t, double h) const {
        int a = k % around, b = (k / around) % along;
        double y = -L + 2 * L * (b + 0.04 + 0.92 * s) / along;
        double th = 2 * kPi * (a + 0.04 + 0.92 * t) / around;
        double r = radius(y) + h;
        return {r * std::sin(th), y, zc + r * std::cos(th)};
    }
    Vec3 axis(int k) const { return {0, slot(k, 0.5, 0.5, 0).y, zc}; }
    Vec3 normal(int k) const {
        Vec3 p = slot(k, 0.5, 0.5, 0);
        return normalize(Vec3{p.x, 0, p.z - zc});
    }
};

// Any mesh in world space mapped into the pieces' model space.
Mesh toPieceSpace(Mesh m, Vec3 t = {}) {
    for (size_t i = 0; i < m.pos.size(); i += 3) {
        Vec3 p = worldToPiece({m.pos[i], m.pos[i + 1], m.pos[i + 2]}, t);
        m.pos[i] = float(p.x), m.pos[i + 1] = float(p.y), m.pos[i + 2] = float(p.z);
    }
    return m;
}

// A part of a slot: (s, t) in [0, 1]^2 and the height above the skin.
using SlotMap = std::function<Vec3(double s, double t, double h)>;
SlotMap wholeSlot(const Hull& h, int k) {
    return [&h, k](double s, double t, double hh) { return h.slot(k, s, t, hh); };
}
SlotMap subSlot(const Hull& h, int k, double s0, double s1, double t0, double t1) {
    return [&h, k, s0, s1, t0, t1](double s, double t, double hh) {
        return h.slot(k, s0 + (s1 - s0) * s, t0 + (t1 - t0) * t, hh);
    };
}

// Planks (flat closed loops swept across the slot) and tiles on a slot.
void addPlanks(Mesh& m, const SlotMap& at, const OpenDecomposition& d, double lift) {
    int nt = int(d.tubes.size());
    for (int i = 0; i < nt; ++i) {
        const TubeSpec& ts = d.tubes[i];
        auto f = [&, i](double u, double v) {
            double phi = 2 * kPi * u;
            return at(0.5 + 0.5 * std::cos(phi), (i + 0.08 + 0.84 * v) / nt, lift + 0.12 + 0.1 * std::sin(phi));
        };
        SurfaceMap core = [&, i](double, double v) { return at(0.5, (i + 0.08 + 0.84 * v) / nt, lift + 0.12); };
        addTube(m, ts.n, ts.rings, ts.partial, f, {}, &core);
    }
    int q = d.quads;
    int cols = std::max(1, int(std::ceil(std::sqrt(double(q)))));
    for (int j = 0; j < q; ++j) {
        double cx = (j % cols + 0.5) / cols, cy = (j / cols + 0.5) / cols, e = 0.35 / cols;
        addQuad(m, [&](double s, double t) { return at(cx + (s - 0.5) * 2 * e, cy + (t - 0.5) * 2 * e, lift + 0.3); },
                at(0.5, 0.5, -1.0));
    }
}
void addPlanks(Mesh& m, const Hull& h, int k, const OpenDecomposition& d, double lift) {
    addPlanks(m, wholeSlot(h, k), d, lift);
}

// A rod between two points with rounded, pointed ends.
void addRod(Mesh& m, int n, int rings, bool twoCaps, Vec3 p0, Vec3 p1, double radius, Vec3 side) {
    Vec3 ax = normalize(p1 - p0);
    Vec3 e1 = normalize(cross(ax, side));
    Vec3 e2 = cross(ax, e1);
    auto f = [=](double u, double v) {
        double w = twoCaps ? std::pow(std::sin(kPi * v), 0.35) : std::pow(v, 0.5);
        double a = 2 * kPi * u;
        return p0 + (p1 - p0) * v + (e1 * std::cos(a) + e2 * std::sin(a)) * (radius * w);
    };
    addCapsule(m, n, rings, twoCaps, f, (p0 + p1) * 0.5);
}

// A cushion-shaped panel: the loop runs across the area, the rings along it.
void addCushion(Mesh& m, const SlotMap& at, int n, int rings, double lift) {
    auto f = [&, lift](double u, double v) {
        double w = std::pow(std::sin(kPi * v), 0.18), phi = 2 * kPi * u;
        return at(v, 0.5 + 0.5 * w * std::cos(phi), lift + 0.15 + 0.13 * w * std::sin(phi));
    };
    addCapsule(m, n, rings, true, f, at(0.5, 0.5, lift + 0.15));
}

void addRing(Mesh& m, const SlotMap& at, const Hull& h, int k, int a, int b, int holes, double size) {
    Vec3 c = at(0.5, 0.5, 0.35), n = h.normal(k), e1{0, 1, 0};
    Vec3 e2 = cross(n, e1);
    double Rm = 0.3 * size * std::min(2 * h.L / h.along, 2 * kPi * h.radius(c.y) / h.around), rm = Rm * 0.3;
    auto f = [=](double u, double v) {
        double al = 2 * kPi * u, be = -2 * kPi * v;
        Vec3 rho = e1 * std::cos(be) + e2 * std::sin(be);
        return c + rho * (Rm + rm * std::cos(al)) + n * (rm * std::sin(al));
    };
    auto core = [=](double, double v) {
        double be = -2 * kPi * v;
        return c + (e1 * std::cos(be) + e2 * std::sin(be)) * Rm;
    };
    unsigned first = m.triangleCount();
    addTorus(m, a, b, f, core);
    // Windows: quads (0, 0) and, for a second, one half way round both ways.
    std::vector<unsigned> drop;
    if (holes >= 1) drop.insert(drop.end(), {first, first + 1});
    if (holes >= 2) {
        unsigned q = unsigned((b / 2) * a + a / 2);
        drop.insert(drop.end(), {first + 2 * q, first + 2 * q + 1});
    }
    removeTriangles(m, drop);
}

// A band of quads around a tube of n x rings cells, numbered so that its first ring of cells
// reads (0,1,2,3), (3,2,4,5), (5,4,6,7), ...: ring 0 is 0, 3, 5, 7, ..., ring 1 is 1, 2, 4, 6, ...
void addBand(Mesh& m, const SlotMap& at, int n, int rings) {
    auto idx = [n](int ring, int c) {
        c %= n;
        if (ring == 0) return c == 0 ? 0 : 2 * c + 1;
        if (ring == 1) return c == 0 ? 1 : 2 * c;
        return 2 * n + (ring - 2) * n + c;
    };
    int base = int(m.vertexCount());
    for (int sign : {1, -1}) {
        m.pos.resize(3 * size_t(base));
        std::vector<Vec3> p(size_t(n) * (rings + 1));
        for (int j = 0; j <= rings; ++j)
            for (int c = 0; c < n; ++c) {
                double phi = sign * 2 * kPi * c / n, v = 0.06 + 0.88 * j / rings;
                p[idx(j, c)] = at(v, 0.5 + 0.35 * std::cos(phi), 0.3 + 0.2 * std::sin(phi));
            }
        for (Vec3 q : p) m.pos.insert(m.pos.end(), {float(q.x), float(q.y), float(q.z)});
        // Outward: the first triangle's normal points away from the band's axis.
        Vec3 a = p[0], b = p[1], c = p[2], axis = at(0.06, 0.5, 0.3);
        if (dot(cross(b - a, c - a), a - axis) > 0) break;
        if (sign == -1) throw std::runtime_error("band orientation");
    }
    for (int j = 0; j < rings; ++j)
        for (int c = 0; c < n; ++c) {
            int a = idx(j, c), b = idx(j + 1, c), cc = idx(j + 1, c + 1), d = idx(j, c + 1);
            m.tri.insert(m.tri.end(), {base + a, base + b, base + cc, base + a, base + cc, base + d});
            float u0 = float(c) / n, u1 = float(c + 1) / n, v0 = float(j) / rings, v1 = float(j + 1) / rings;
            m.uv.insert(m.uv.end(), {u0, v0, u0, v1, u1, v1, u0, v0, u1, v1, u1, v0});
        }
}

void addDesign(Mesh& m, const Hull& h, int k, const PieceDesign& d) {
    size_t np = d.parts.size();
    unsigned lastFirst = 0;
    int studs = 0;
    for (const PiecePart& p : d.parts) studs += p.kind == PiecePart::Capsule || p.kind == PiecePart::Cone;
    studs -= d.parts.back().kind == PiecePart::Capsule || d.parts.back().kind == PiecePart::Cone;
    int cols = std::max(1, int(std::ceil(std::sqrt(double(std::max(1, studs))))));
    int stud = 0;
    for (size_t i = 0; i < np; ++i) {
        const PiecePart& p = d.parts[i];
        bool last = i + 1 == np;
        SlotMap at = wholeSlot(h, k);
        if (np > 1 && !last && studs > 0 && (p.kind == PiecePart::Capsule || p.kind == PiecePart::Cone)) {
            // Studs in a grid on the first half of the slot.
            int s = stud++;
            double c0 = double(s % cols) / cols, r0 = double(s / cols) / cols;
            at = subSlot(h, k, 0.5 * (c0 + 0.1 / cols), 0.5 * (c0 + 0.9 / cols), r0 + 0.1 / cols, r0 + 0.9 / cols);
        } else if (np > 1) {
            double s0 = studs > 0 ? 0.5 : double(i) / np, s1 = studs > 0 ? 1.0 : double(i + 1) / np;
            at = subSlot(h, k, s0, s1, 0, 1);
        }
        lastFirst = m.triangleCount();
        switch (p.kind) {
        case PiecePart::Capsule: addCushion(m, at, p.a, p.b, 0.05 * (k % 3)); break;
        case PiecePart::Torus: addRing(m, at, h, k, p.a, p.b, p.holes, np > 1 ? 0.5 : 1.0); break;
        case PiecePart::Cone: {
            Vec3 base = at(0.5, 0.5, 0.0), tip = at(0.5, 0.5, 0.8);
            addRod(m, p.a, p.b, false, tip, base, 0.25 * h.L / h.along / cols, Vec3{0, 1, 0});
            break;
        }
        case PiecePart::Half: {
            Vec3 base = h.slot(k, 0.5, 0.5, 0.0);
            Vec3 tip = base + h.normal(k) * (2.5 + 1.5 * hash01(k));
            addRod(m, p.a, p.b, false, tip, base, 0.3, Vec3{0, 1, 0});
            break;
        }
        case PiecePart::Planks: {
            OpenDecomposition od;
            if (!decomposeOpen(p.V, p.F, 1 + k % 3, od)) throw std::runtime_error("open piece");
            addPlanks(m, at, od, 0.0);
            break;
        }
        case PiecePart::Quads: {
            OpenDecomposition od;
            od.quads = p.a;
            addPlanks(m, at, od, 0.0);
            break;
        }
        case PiecePart::Band: addBand(m, at, p.a, p.b); break;
        }
    }
    addFins(m, d.fins, lastFirst, m.triangleCount(), 0.6);
}

// ---------------------------------------------------------------- shared models
const Hull kShip1{12, 15, 42, 50, 23, 24};   // Scene1's ship (and the "ruve" meshes)
const Hull kShip3{-8, 13.5, 55, 66, 8, 8};    // Scene3's ship, plated; its deck under the landing pad

const int kCubeTable[36] = {0, 1, 2, 0, 2, 3, 4, 7, 6, 4, 6, 5, 0, 4, 5, 0, 5, 1,
                            1, 5, 6, 1, 6, 2, 2, 6, 7, 2, 7, 3, 4, 0, 3, 4, 3, 7};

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
Mesh pictureQuad(bool back, bool turned = false) {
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

// The Scene1 ship: every piece in its own model space, in catalogue order.
std::vector<Mesh> scene1Pieces(const std::vector<Scene1Row>& rows, const std::vector<PieceShape>& shapes,
                               const Scene1Design& design) {
    std::vector<Mesh> out(543);
    for (int k = 0; k < 543; ++k) {
        Mesh w;
        const PieceShape& s = shapes[k];
        const PieceDesign& d = design.pieces[k];
        bool rod = (rows[k].piece == 681 || rows[k].piece == 682) && d.parts.size() == 1 &&
                   d.parts[0].kind == PiecePart::Capsule;
        if (rod) {
            double x = rows[k].piece == 681 ? -21 : 21;
            addRod(w, s.a, s.b, true, {x, -58, 12}, {x, 58, 12}, 1.2, {0, 0, 1});
        } else {
            addDesign(w, kShip1, k, d);
        }
        bool exact = d.parts[0].kind == PiecePart::Band || (d.parts[0].kind == PiecePart::Quads && d.parts[0].a == 1);
        if (!exact && pairTriangles(w, d.unpaired) != d.unpaired)
            throw std::runtime_error("piece row " + std::to_string(k) + ": pairs differ from its design");
        Vec3 t = rows[k].piece == 856 ? Vec3{-0.080438, -0.021685, 0.01642} : Vec3{};
        out[k] = toPieceSpace(w, t);
    }
    return out;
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

}  // namespace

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

// Whether a row of a scene's model table is a picture plane: a textured quad drawn with the shader flag.
bool isPicturePlane(const ContentModel& m) { return (m.flags & kShaderFlag) && m.vertices == 4; }

struct S3Piece {
    const char* object;
    unsigned V, F;
    double r, g, b;
    bool plate;
};
const S3Piece kS3Pieces[] = {
#include "content/gen/scene3_pieces.inc"
};

MeshFiles files(std::string stem, int scene, int row, Mesh m, bool faces = false) {
    MeshFiles f;
    f.stem = std::move(stem);
    f.scene = scene;
    f.row = row;
    f.V = m.vertexCount();
    f.F = m.triangleCount();
    f.facesFile = faces;
    f.mesh = std::move(m);
    return f;
}

Mesh concat(const std::vector<Mesh>& parts, int skip = -1) {
    Mesh m;
    for (size_t i = 0; i < parts.size(); ++i)
        if (int(i) != skip) m.append(parts[i]);
    return m;
}

}  // namespace

std::vector<MeshFiles> buildAllMeshes() {
    std::vector<MeshFiles> out;
    std::vector<Scene1Row> rows = scene1Catalogue();
    std::vector<PieceShape> shapes = scene1PieceShapes(rows);
    Scene1Design design = scene1Designs(rows, shapes);
    std::vector<Mesh> pieces = scene1Pieces(rows, shapes, design);
    int skipPiece = -1;
    for (int k = 0; k < 543; ++k)
        if (rows[k].piece == 405) skipPiece = k;

    // Test scene.
    out.push_back(files("data\\s\\_Cube", 0, 1, boxFromTable({}, 1)));

    // Scene1.
    for (int k = 0; k < 543; ++k) out.push_back(files(rows[k].stem, 1, k, pieces[k]));
    Mesh tuba = horn(32448, 60736, 140);
    if (pairTriangles(tuba, design.tubaUnpaired) != design.tubaUnpaired) throw std::runtime_error("tuba pairs");
    out.push_back(files("data\\s1\\_Cube", 1, 544, boxFromTable({}, 1)));
    out.push_back(files("data\\s1\\_Sphere.001", 1, 545, scene1Sphere()));
    out.push_back(files("data\\s1\\_tuba", 1, 546, tuba));
    out.push_back(files("data\\s1\\_Plane.001", 1, 547, pictureQuad(false)));
    out.push_back(files("data\\s1\\_Plane", 1, 548, pictureQuad(false)));

    // The ship whole, as Scene2 and Scene3 show it, with a core block in its middle.
    Mesh ruve = concat(pieces);
    ruve.append(boxFromTable(worldToPiece({0, 0, 12}), 2));

    // Scene2.
    {
        const char* p = "data\\s2\\_";
        auto add = [&](const char* obj, int row, Mesh m) { out.push_back(files(p + std::string(obj), 2, row, std::move(m), true)); };
        Mesh can;
        {
            OpenDecomposition d;
            if (!decomposeOpen(3216, 6336, 1, d) || d.tubes.size() != 1 || d.quads) throw std::runtime_error("can");
            auto f = [](double u, double v) {
                double a = 2 * kPi * u;
                double sq = 1.0 / std::pow(std::pow(std::fabs(std::cos(a)), 4) + std::pow(std::fabs(std::sin(a)), 4), 0.25);
                double bulge = 1 + 0.08 * std::sin(kPi * v);
                return Vec3{sq * bulge * std::cos(a), sq * bulge * std::sin(a), -1 + 2 * v};
            };
            SurfaceMap core = [](double, double v) { return Vec3{0, 0, -1 + 2 * v}; };
            addTube(can, d.tubes[0].n, d.tubes[0].rings, d.tubes[0].partial, f, {}, &core);
        }
        add("Cube", 1, can);
        add("ruve", 2, ruve);
        add("Plane", 3, field(8352, 13824, 300, false, 11));
        add("Plane.001", 4, field(182016, 334848, 1200, true, 17));
        add("Plane.002", 5, discTorus(6050, 12320));
        add("Plane.005", 6, field(2464, 4004, 100, false, 23));
        add("Plane.006", 7, field(4928, 8008, 200, false, 29));
        add("Plane.008", 8, field(4928, 8008, 200, false, 31));
        add("Plane.009", 9, field(4928, 8008, 200, false, 37));
        add("Plane.010", 10, field(4928, 8008, 200, false, 41));
        add("Sphere", 11, sphere(64, 31, 1));
        add("Sphere.001", 12, sphere(32, 15, 1));
        add("Sphere.002", 13, sphere(32, 15, 1));
        add("Sphere.003", 14, sphere(32, 15, 1));
        add("Sphere.005", 15, sphere(32, 15, 1));
        const TablePlacement cam(kScene2Content.models[0]);
        for (unsigned row = 1; row < kScene2Content.models_num; ++row) {
            const ContentModel& m = kScene2Content.models[row];
            if (!isPicturePlane(m)) continue;
            const TablePlacement pl(m);
            // The credit planes the camera passes close by from 40 to 50 s face it on that pass.
            bool pass = row == 19 || row == 20 || row == 22;
            add(m.object, int(row),
                pictureQuad(pictureSeenFromBack(pl.placement, cam.placement, pass ? 50.0 : 100.0, pass ? 40.0 : 0.0),
                            pictureUpsideDown(pl.rot, pl.scale)));
        }
    }

    // Scene3: the second ship, plated, with engines, deck fittings, containers, a landing
    // pad and a wire globe over it; the first ship flies past as "ruve".
    {
        const char* p = "data\\s3\\_";
        auto add = [&](std::string obj, int row, Mesh m) { out.push_back(files(p + obj, 3, row, std::move(m))); };
        add("Cube", 1, boxFromTable({0, 30, 12}, 2));
        add("ruve", 2, ruve);
        add("Icosphere", 3, icosphere(2.5, {0, 0, 3}));
        for (int i = 0; i < 9; ++i) {
            Vec3 w{(i % 2 ? 5.0 : -5.0), 14.0 + 4.0 * i, 6.8};
            add("pCube" + std::to_string(24 + i), 4 + i, openBox(worldToPiece(w), 1.2));
        }
        {
            Mesh pad;
            addGrid(pad, 33, 33, [](double u, double v) { return Vec3{-7 + 14 * u, -7 + 14 * v, 0}; }, {0, 0, -1});
            add("Plane", 13, pad);
        }
        int plate = 0, engine = 0, fitting = 0;
        for (int i = 0; i < 112; ++i) {
            const S3Piece& pc = kS3Pieces[i];
            int row = 14 + i;
            Mesh w;
            if (pc.plate || pc.V == 1108) {
                int tubes = (row >= 97 && row <= 99) ? 2 : 3;  // three pieces share a second list
                OpenDecomposition d;
                if (!decomposeOpen(pc.V, pc.F, tubes, d)) throw std::runtime_error("plate");
                addPlanks(w, kShip3, plate++, d, 0.0);
            } else if (pc.V == 6576) {
                OpenDecomposition d;
                if (!decomposeOpen(pc.V, pc.F, 1, d) || d.quads) throw std::runtime_error("engine");
                Vec3 c{engine % 2 ? 5.5 : -5.5, -57, -8 + (engine / 2 ? 5.5 : -5.5)};
                ++engine;
                for (const TubeSpec& ts : d.tubes) {
                    auto f = [=](double u, double v) {
                        double a = 2 * kPi * u;
                        double r = 4.5 - 1.2 * v;
                        return c + Vec3{r * std::cos(a), -12 * v + 5, r * std::sin(a)};
                    };
                    SurfaceMap core = [=](double, double v) { return c + Vec3{0, -12 * v + 5, 0}; };
                    addTube(w, ts.n, ts.rings, ts.partial, f, {}, &core);
                }
            } else {
                OpenDecomposition d;
                if (!decomposeOpen(pc.V, pc.F, 1, d)) throw std::runtime_error("fitting");
                int j = fitting++;
                Vec3 c{-7.5 + 3.0 * (j % 6), -50 + 3.8 * (j / 6), 5.0};
                double e = 0.5, hgt = 0.6 + 1.6 * hash01(j + 5);
                for (size_t t = 0; t < d.tubes.size(); ++t) {
                    const TubeSpec& ts = d.tubes[t];
                    Vec3 cc = c + Vec3{0, 1.1 * double(t), 0};
                    auto f = [=](double u, double v) {
                        double a = 2 * kPi * u + 0.25 * kPi;
                        double sq = 1.0 / std::pow(std::pow(std::fabs(std::cos(a)), 4) + std::pow(std::fabs(std::sin(a)), 4), 0.25);
                        return cc + Vec3{e * sq * std::cos(a), e * sq * std::sin(a), hgt * v};
                    };
                    SurfaceMap core = [=](double, double v) { return cc + Vec3{0, 0, hgt * v}; };
                    addTube(w, ts.n, ts.rings, ts.partial, f, {}, &core);
                }
                for (int q = 0; q < d.quads; ++q) {
                    Vec3 cc = c + Vec3{0.9, 0.35 * q, hgt + 0.1};
                    addQuad(w, [=](double s, double t) { return cc + Vec3{(s - 0.5) * 0.3, (t - 0.5) * 0.3, 0}; },
                            cc - Vec3{0, 0, 1});
                }
            }
            Vec3 t = row == 85 ? Vec3{-0.056155, 0.078356, 1.043917} : Vec3{};
            add(pc.object, row, toPieceSpace(w, t));
        }
    }

    // Scene4.
    {
        const char* p = "data\\s4\\_";
        auto add = [&](const char* obj, int row, Mesh m) { out.push_back(files(p + std::string(obj), 4, row, std::move(m), true)); };
        add("Cube", 2, knot(63016, 125904));
        add("RUVE", 3, concat(pieces, skipPiece));
        add("Sphere", 4, sphere(32, 15, 1));
        add("Sphere.001", 5, sphere(32, 15, 1));
        add("Sphere.002", 6, sphere(32, 15, 1));
        add("Sphere.003", 7, sphere(32, 15, 1));
        add("tuba", 8, tuba);
        const TablePlacement cam(kScene4Content.models[0]);
        const int row = 9;  // the picture plane
        const TablePlacement pl(kScene4Content.models[row]);
        add(kScene4Content.models[row].object, row,
            pictureQuad(pictureSeenFromBack(pl.placement, cam.placement, 30.0), pictureUpsideDown(pl.rot, pl.scale)));
    }
    return out;
}

}  // namespace content
