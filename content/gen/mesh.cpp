// The mesh primitives (grids, tubes, capsules, quads, tori, fans), the split of stated counts
// into primitives, and the invariant check of a triangle list.
#include "content/gen/mesh.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <stdexcept>
#include <unordered_set>

namespace content {

// A zero vector comes back unchanged instead of being divided by zero.
Vec3 normalize(Vec3 a) {
    double l = std::sqrt(dot(a, a));
    return l > 0 ? a * (1.0 / l) : a;
}

// Shifts each index of `o` by this mesh's vertex count so it still names the same vertex: with 8
// vertices here, o's vertex 0 becomes 8. Texture coordinates are stored per triangle, so they are
// copied unchanged.
void Mesh::append(const Mesh& o) {
    int base = int(vertexCount());
    pos.insert(pos.end(), o.pos.begin(), o.pos.end());
    for (int i : o.tri) tri.push_back(i + base);
    uv.insert(uv.end(), o.uv.begin(), o.uv.end());
}

namespace {

// Collects the triangles of one primitive, then turns them outwards as a whole.
class Builder {
public:
    // Notes where the mesh stood when the builder was made, so orient only touches the triangles
    // and cores added since. `inside` is the core given to vertices added without one.
    Builder(Mesh& m, Vec3 inside = {}) : m_(m), firstTri_(m.triangleCount()), firstVertex_(m.vertexCount()), inside_(inside) {}
    int vertex(Vec3 p, Vec3 core) {
        cores_.push_back(core);
        return vertex(p);
    }
    int vertex(Vec3 p) {
        // Keeps one core per vertex added through this builder. When the two-argument overload has
        // already pushed a core, the sizes match and nothing is added; otherwise inside_ fills the
        // slot.
        if (cores_.size() < size_t(m_.vertexCount() + 1 - firstVertex_)) cores_.push_back(inside_);
        m_.pos.push_back(float(p.x));
        m_.pos.push_back(float(p.y));
        m_.pos.push_back(float(p.z));
        return int(m_.vertexCount()) - 1;
    }
    void tri(int a, int b, int c, const double* uv) {
        m_.tri.insert(m_.tri.end(), {a, b, c});
        for (int i = 0; i < 6; ++i) m_.uv.push_back(float(uv[i]));
        pairFirst_.push_back(false);
    }
    // Quad a, b, c, d with its corner parameters, as the pair (a, b, c), (a, c, d).
    void quad(int a, int b, int c, int d, const double* ua, const double* ub, const double* uc,
              const double* ud) {
        double t0[6] = {ua[0], ua[1], ub[0], ub[1], uc[0], uc[1]};
        double t1[6] = {ua[0], ua[1], uc[0], uc[1], ud[0], ud[1]};
        tri(a, b, c, t0);
        tri(a, c, d, t1);
        // Marks the pair's first triangle so orient can put the two back in pair order after
        // flipping them.
        pairFirst_[pairFirst_.size() - 2] = true;
    }
    void useCores() { useCores_ = true; }
    // Decides for the whole primitive at once. It sums, over the new triangles, the unnormalised
    // normal dotted with the centroid's offset from the inside point, so larger triangles weigh
    // more. A sum of zero or more keeps the winding. Otherwise every triangle is reversed by
    // swapping corners 1 and 2 together with their texture coordinates.
    void orient(Vec3 inside) {
        unsigned n = m_.triangleCount();
        double s = 0;
        for (unsigned t = firstTri_; t < n; ++t) {
            Vec3 p[3];
            for (int k = 0; k < 3; ++k) {
                int v = m_.tri[3 * t + k];
                p[k] = {m_.pos[3 * v], m_.pos[3 * v + 1], m_.pos[3 * v + 2]};
            }
            Vec3 nrm = cross(p[1] - p[0], p[2] - p[0]);
            Vec3 c = (p[0] + p[1] + p[2]) * (1.0 / 3.0);
            Vec3 in = inside;
            // With cores, each triangle's inside point is the mean of its corners' cores, so a
            // bent tube or torus is judged against its local centre line.
            if (useCores_) {
                in = {};
                for (int k = 0; k < 3; ++k) in = in + cores_[m_.tri[3 * t + k] - firstVertex_] * (1.0 / 3.0);
            }
            s += dot(nrm, c - in);
        }
        if (s >= 0) return;
        for (unsigned t = firstTri_; t < n; ++t) {
            std::swap(m_.tri[3 * t + 1], m_.tri[3 * t + 2]);
            std::swap(m_.uv[6 * t + 2], m_.uv[6 * t + 4]);
            std::swap(m_.uv[6 * t + 3], m_.uv[6 * t + 5]);
        }
        // (a,c,b),(a,d,c) -> (a,d,c),(a,c,b): the pair keeps its shape.
        for (unsigned t = firstTri_; t + 1 < n; ++t) {
            if (!pairFirst_[t - firstTri_]) continue;
            for (int k = 0; k < 3; ++k) std::swap(m_.tri[3 * t + k], m_.tri[3 * t + 3 + k]);
            for (int k = 0; k < 6; ++k) std::swap(m_.uv[6 * t + k], m_.uv[6 * t + 6 + k]);
            ++t;
        }
    }

private:
    Mesh& m_;
    unsigned firstTri_;
    unsigned firstVertex_;
    Vec3 inside_;
    bool useCores_ = false;
    std::vector<Vec3> cores_;
    std::vector<bool> pairFirst_;
};

}  // namespace

// Vertex (i, j) lies at f(i/nu, j/nv) with index j*(nu+1)+i. Each cell's texture coordinates are
// its parameter corners. For nu = 2 and nv = 1 this gives 6 vertices and 4 triangles.
void addGrid(Mesh& m, int nu, int nv, const SurfaceMap& f, Vec3 inside) {
    Builder b(m);
    std::vector<int> idx((nu + 1) * (nv + 1));
    for (int j = 0; j <= nv; ++j)
        for (int i = 0; i <= nu; ++i) idx[j * (nu + 1) + i] = b.vertex(f(double(i) / nu, double(j) / nv));
    for (int j = 0; j < nv; ++j)
        for (int i = 0; i < nu; ++i) {
            double ua[2] = {double(i) / nu, double(j) / nv}, ub[2] = {double(i + 1) / nu, double(j) / nv};
            double uc[2] = {double(i + 1) / nu, double(j + 1) / nv}, ud[2] = {double(i) / nu, double(j + 1) / nv};
            b.quad(idx[j * (nu + 1) + i], idx[j * (nu + 1) + i + 1], idx[(j + 1) * (nu + 1) + i + 1],
                   idx[(j + 1) * (nu + 1) + i], ua, ub, uc, ud);
        }
    b.orient(inside);
}

// Columns wrap with (i + 1) % n, so there is no seam vertex, but the last column's texture u still
// reaches 1. The partial ring's p + 1 vertices start at column 0 and never wrap, since p < n.
void addTube(Mesh& m, int n, int rings, int p, const SurfaceMap& f, Vec3 inside, const SurfaceMap* core) {
    Builder b(m, inside);
    if (core) b.useCores();
    auto vtx = [&](double u, double v) { return core ? b.vertex(f(u, v), (*core)(u, v)) : b.vertex(f(u, v)); };
    int rows = rings + (p > 0 ? 1 : 0);  // rows of vertices beyond ring 0
    // With a partial ring, v is spread over rings + 1 rows. For rings = 2 and p = 3, the full
    // rings sit at v = 0, 1/3 and 2/3, and the partial row at v = 1.
    auto vOf = [&](int j) { return double(j) / rows; };
    std::vector<int> idx;
    for (int j = 0; j <= rings; ++j)
        for (int i = 0; i < n; ++i) idx.push_back(vtx(double(i) / n, vOf(j)));
    std::vector<int> part;
    if (p > 0)
        for (int i = 0; i <= p; ++i) part.push_back(vtx(double(i) / n, vOf(rings + 1)));
    for (int j = 0; j < rings; ++j)
        for (int i = 0; i < n; ++i) {
            double ua[2] = {double(i) / n, vOf(j)}, ub[2] = {double(i + 1) / n, vOf(j)};
            double uc[2] = {double(i + 1) / n, vOf(j + 1)}, ud[2] = {double(i) / n, vOf(j + 1)};
            int i1 = (i + 1) % n;
            b.quad(idx[j * n + i], idx[j * n + i1], idx[(j + 1) * n + i1], idx[(j + 1) * n + i], ua, ub, uc, ud);
        }
    for (int i = 0; i < p; ++i) {
        double ua[2] = {double(i) / n, vOf(rings)}, ub[2] = {double(i + 1) / n, vOf(rings)};
        double uc[2] = {double(i + 1) / n, vOf(rings + 1)}, ud[2] = {double(i) / n, vOf(rings + 1)};
        b.quad(idx[rings * n + i], idx[rings * n + i + 1], part[i + 1], part[i], ua, ub, uc, ud);
    }
    b.orient(inside);
}

// Ring k sits at v = (k + 1)/steps and the first pole at v = 0. With twoCaps, one extra step
// leaves v = 1 for the second pole: rings = 3 puts the rings at 1/4, 1/2 and 3/4.
void addCapsule(Mesh& m, int n, int rings, bool twoCaps, const SurfaceMap& f, Vec3 inside) {
    Builder b(m);
    double steps = twoCaps ? rings + 1 : rings;
    auto vOf = [&](int k) { return double(k + 1) / steps; };  // ring k
    int pole0 = b.vertex(f(0, 0));
    std::vector<int> idx;
    for (int k = 0; k < rings; ++k)
        for (int i = 0; i < n; ++i) idx.push_back(b.vertex(f(double(i) / n, vOf(k))));
    for (int i = 0; i < n; ++i) {
        double uv[6] = {(i + 0.5) / n, 0, double(i + 1) / n, vOf(0), double(i) / n, vOf(0)};
        b.tri(pole0, idx[(i + 1) % n], idx[i], uv);
    }
    for (int k = 0; k + 1 < rings; ++k)
        for (int i = 0; i < n; ++i) {
            double ua[2] = {double(i) / n, vOf(k)}, ub[2] = {double(i + 1) / n, vOf(k)};
            double uc[2] = {double(i + 1) / n, vOf(k + 1)}, ud[2] = {double(i) / n, vOf(k + 1)};
            int i1 = (i + 1) % n;
            b.quad(idx[k * n + i], idx[k * n + i1], idx[(k + 1) * n + i1], idx[(k + 1) * n + i], ua, ub, uc, ud);
        }
    if (twoCaps) {
        int pole1 = b.vertex(f(0, 1));
        int k = rings - 1;
        for (int i = 0; i < n; ++i) {
            double uv[6] = {double(i) / n, vOf(k), double(i + 1) / n, vOf(k), (i + 0.5) / n, 1};
            b.tri(idx[k * n + i], idx[k * n + (i + 1) % n], pole1, uv);
        }
    }
    b.orient(inside);
}

void addQuad(Mesh& m, const SurfaceMap& f, Vec3 inside) {
    // Corners placed so that (0, 1, 2), (0, 2, 3) already face away from `inside`.
    Vec3 p0 = f(0, 0), p1 = f(1, 0), p2 = f(1, 1), p3 = f(0, 1);
    // Tests the first triangle's normal against the diagonal's midpoint as seen from `inside`.
    // When it points inwards, swapping corners 1 and 3 (and their texture coordinates) reverses
    // both triangles.
    bool swap = dot(cross(p1 - p0, p2 - p0), (p0 + p2) * 0.5 - inside) < 0;
    if (swap) std::swap(p1, p3);
    Builder b(m);
    int a = b.vertex(p0), bb = b.vertex(p1), c = b.vertex(p2), d = b.vertex(p3);
    double ua[2] = {0, 0}, ub[2] = {1, 0}, uc[2] = {1, 1}, ud[2] = {0, 1};
    if (swap) std::swap(ub[0], ud[0]), std::swap(ub[1], ud[1]);
    b.quad(a, bb, c, d, ua, ub, uc, ud);
    b.orient(inside);
}

// Both directions wrap, so there are no seam vertices. Orientation reads only the core points, so
// the point passed to orient plays no part.
void addTorus(Mesh& m, int a, int bn, const SurfaceMap& f, const SurfaceMap& core) {
    Builder b(m);
    b.useCores();
    std::vector<int> idx;
    for (int j = 0; j < bn; ++j)
        for (int i = 0; i < a; ++i) {
            double u = double(i) / a, v = double(j) / bn;
            idx.push_back(b.vertex(f(u, v), core(u, v)));
        }
    for (int j = 0; j < bn; ++j)
        for (int i = 0; i < a; ++i) {
            double ua[2] = {double(i) / a, double(j) / bn}, ub[2] = {double(i + 1) / a, double(j) / bn};
            double uc[2] = {double(i + 1) / a, double(j + 1) / bn}, ud[2] = {double(i) / a, double(j + 1) / bn};
            int i1 = (i + 1) % a, j1 = (j + 1) % bn;
            b.quad(idx[j * a + i], idx[j * a + i1], idx[j1 * a + i1], idx[j1 * a + i], ua, ub, uc, ud);
        }
    b.orient({});
}

// The ring's indices must already be in the mesh; with fewer than three entries nothing is added.
// Every corner gets texture coordinate (0.5, 0.5).
void addFan(Mesh& m, const std::vector<int>& ring, Vec3 inside) {
    Builder b(m);
    for (size_t i = 1; i + 1 < ring.size(); ++i) {
        double uv[6] = {0.5, 0.5, 0.5, 0.5, 0.5, 0.5};
        b.tri(ring[0], ring[i], ring[i + 1], uv);
    }
    b.orient(inside);
}

// Splits (D, T) into q quads and at most one tube, where T counts triangles and D counts vertices
// minus triangles. A quad takes 3 of D and 1 of T; a tube n around takes n of D, or n + 1 with a
// partial ring. q0 = floor((D - T)/2) is the smallest q whose leftover t can reach d - 1, the
// least any tube needs.
static bool solveSingle(long D, long T, TubeSpec& tube, int& quads, bool& hasTube) {
    long q0 = std::max(0L, (D - T - 1 + 1) / 2);
    for (long q = q0; 3 * q <= D; ++q) {
        long d = D - 3 * q, t = T - q;
        if (t < 0) break;
        if (d == 0 && t == 0) {
            quads = int(q);
            hasTube = false;
            return true;
        }
        long n = d - 1;
        if (n >= 3 && t >= n && t % n != 0) {
            tube = {int(n), int(t / n), int(t % n)};
            quads = int(q);
            hasTube = true;
            return true;
        }
        // Tube without a partial ring, used only when t divides evenly by n. Example: D = 6, T = 4
        // gives q = 1, d = 3, t = 3, so one quad plus a 3-around tube of one ring, which adds up
        // to V = 10, F = 8.
        n = d;
        if (n >= 3 && t >= n && t % n == 0) {
            tube = {int(n), int(t / n), 0};
            quads = int(q);
            hasTube = true;
            return true;
        }
    }
    return false;
}

// Every primitive has an even triangle count, so an odd F fails. First k - 1 equal tubes, n0 = D/k
// around with m0 full rings, take the bulk, and solveSingle places the rest. k is capped at D/6 so
// each tube is at least 6 around. On failure k drops by one, and k = 1 tries the whole count in
// one solveSingle.
bool decomposeOpen(long V, long F, int targetTubes, OpenDecomposition& out) {
    out = {};
    if (F % 2) return false;
    long T = F / 2, D = V - T;
    if (D < 3) return false;
    long k = std::max(1, targetTubes);
    k = std::min(k, std::max(1L, D / 6));
    while (k > 1) {
        long n0 = D / k;
        long m0 = T / (k * n0);
        if (m0 < 1) { --k; continue; }
        long dl = D - (k - 1) * n0, tl = T - (k - 1) * n0 * m0;
        // Takes full rings from the equal tubes until the remainder holds at least dl + n0
        // triangles, leaving solveSingle room for its tube.
        while (m0 > 1 && tl < dl + n0) { --m0; tl = T - (k - 1) * n0 * m0; }
        TubeSpec last;
        int q;
        bool hasTube;
        if (m0 >= 1 && solveSingle(dl, tl, last, q, hasTube)) {
            for (long i = 0; i + 1 < k; ++i) out.tubes.push_back({int(n0), int(m0), 0});
            if (hasTube) out.tubes.push_back(last);
            out.quads = q;
            return true;
        }
        --k;
    }
    TubeSpec t;
    int q;
    bool hasTube;
    if (!solveSingle(D, T, t, q, hasTube)) return false;
    if (hasTube) out.tubes.push_back(t);
    out.quads = q;
    return true;
}

// fail keeps only the first message. The loop stops after the triangle that failed, and an
// out-of-range index breaks at once, before that index is used.
MeshStats checkMesh(const int* tri, unsigned F, unsigned V, const float* pos) {
    MeshStats s;
    auto fail = [&](std::string e) {
        if (s.ok) s.error = std::move(e);
        s.ok = false;
    };
    std::vector<unsigned> corners(V, 0);
    std::unordered_set<uint64_t> tris;
    tris.reserve(F * 2);
    std::unordered_map<uint64_t, uint32_t> dir;
    dir.reserve(F * 4);
    for (unsigned t = 0; t < F && s.ok; ++t) {
        int a = tri[3 * t], b = tri[3 * t + 1], c = tri[3 * t + 2];
        if (a < 0 || b < 0 || c < 0 || unsigned(a) >= V || unsigned(b) >= V || unsigned(c) >= V) {
            fail("index out of range in triangle " + std::to_string(t));
            break;
        }
        if (a == b || b == c || a == c) fail("repeated vertex in triangle " + std::to_string(t));
        ++corners[a], ++corners[b], ++corners[c];
        int v[3] = {a, b, c};
        std::sort(v, v + 3);
        // Packs the sorted indices into one key, so the same three vertices in any order or
        // winding count as a duplicate.
        if (!tris.insert((uint64_t(v[0]) << 42) | (uint64_t(v[1]) << 21) | uint64_t(v[2])).second)
            fail("duplicate triangle " + std::to_string(t));
        if (pos) {
            auto P = [&](int i) { return Vec3{pos[3 * i], pos[3 * i + 1], pos[3 * i + 2]}; };
            Vec3 n = cross(P(b) - P(a), P(c) - P(a));
            if (dot(n, n) <= 1e-20) fail("zero-area triangle " + std::to_string(t));
        }
        int e[3][2] = {{a, b}, {b, c}, {c, a}};
        for (auto& ed : e) ++dir[(uint64_t(uint32_t(ed[0])) << 32) | uint32_t(ed[1])];
    }
    if (!s.ok) return s;
    for (unsigned i = 0; i < V; ++i) {
        if (!corners[i]) {
            fail("vertex " + std::to_string(i) + " unused");
            return s;
        }
        s.maxCornersPerVertex = std::max(s.maxCornersPerVertex, corners[i]);
    }
    s.closed = true;
    // total is the number of triangles on the undirected edge. A total of one marks an open
    // border. A total of two must run opposite ways, so n = 2 with back = 0 is an error. An edge
    // with three triangles is counted once, at its only key or at the key with a < b.
    for (auto& [key, n] : dir) {
        uint32_t a = uint32_t(key >> 32), b = uint32_t(key);
        auto it = dir.find((uint64_t(b) << 32) | a);
        uint32_t back = it == dir.end() ? 0 : it->second;
        uint32_t total = n + back;
        if (total == 1) s.closed = false;
        if (total == 2 && n != 1) fail("inconsistent winding along edge " + std::to_string(a) + "-" + std::to_string(b));
        if (total == 3 && (back == 0 || a < b)) ++s.edgesSharedByThree;
    }
    // Scans greedily from the first triangle: t and t + 1 pair when t + 1 starts with t's first
    // and third corners, and a paired triangle is not tried again with the next one.
    for (unsigned t = 0; t + 1 < F;) {
        const int* p = tri + 3 * t;
        if (p[3] == p[0] && p[4] == p[2]) {
            s.pairedTriangles += 2;
            t += 2;
        } else {
            ++t;
        }
    }
    return s;
}

}  // namespace content
