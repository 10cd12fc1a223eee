// The ships: the hull's slots and the planks, rods, cushions, rings, bands and fins that make
// Scene1's pieces on them, each piece then moved into its own model space.
#include <functional>
#include <stdexcept>
#include <string>

#include "content/gen/scene_parts.h"

namespace content {

namespace {

constexpr float kQuarterTurn = 1.570796f;  // the pieces' common x rotation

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

}  // namespace

const Hull kShip1{12, 15, 42, 50, 23, 24};
const Hull kShip3{-8, 13.5, 55, 66, 8, 8};

// Model space of a piece turned by kQuarterTurn about x and moved by t: the inverse of
// its world matrix.
Vec3 worldToPiece(Vec3 w, Vec3 t) {
    w = w - t;
    double c = std::cos(double(kQuarterTurn)), s = std::sin(double(kQuarterTurn));
    return {w.x, w.y * c + w.z * s, -w.y * s + w.z * c};
}

// Any mesh in world space mapped into the pieces' model space.
Mesh toPieceSpace(Mesh m, Vec3 t) {
    for (size_t i = 0; i < m.pos.size(); i += 3) {
        Vec3 p = worldToPiece({m.pos[i], m.pos[i + 1], m.pos[i + 2]}, t);
        m.pos[i] = float(p.x), m.pos[i + 1] = float(p.y), m.pos[i + 2] = float(p.z);
    }
    return m;
}

void addPlanks(Mesh& m, const Hull& h, int k, const OpenDecomposition& d, double lift) {
    addPlanks(m, wholeSlot(h, k), d, lift);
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

}  // namespace content
