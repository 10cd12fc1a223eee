// Changes to a built mesh: dropping triangles, hinging fins on it, and ordering its triangles
// into (a,b,c),(a,c,d) pairs.
#include "content/gen/mesh.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <stdexcept>
#include <unordered_map>
#include <unordered_set>

namespace content {

// Sorts a copy of the indices and rebuilds the triangle and texture lists in one pass, keeping
// their order. Positions are not touched, so vertices used only by dropped triangles stay in pos.
void removeTriangles(Mesh& m, std::vector<unsigned> tris) {
    std::sort(tris.begin(), tris.end());
    std::vector<int> tri;
    std::vector<float> uv;
    size_t k = 0;
    for (unsigned t = 0; t < m.triangleCount(); ++t) {
        if (k < tris.size() && tris[k] == t) {
            ++k;
            continue;
        }
        tri.insert(tri.end(), m.tri.begin() + 3 * t, m.tri.begin() + 3 * t + 3);
        uv.insert(uv.end(), m.uv.begin() + 6 * t, m.uv.begin() + 6 * t + 6);
    }
    m.tri = std::move(tri);
    m.uv = std::move(uv);
}

namespace {
// Directed: (a, b) and (b, a) give different keys.
uint64_t edgeKey(int a, int b) { return (uint64_t(uint32_t(a)) << 32) | uint32_t(b); }
Vec3 P(const Mesh& m, int i) { return {m.pos[3 * i], m.pos[3 * i + 1], m.pos[3 * i + 2]}; }
}  // namespace

// use counts directed edges over the whole mesh and corners counts corners per vertex. Both are
// taken before any fin is added.
void addFins(Mesh& m, int count, unsigned firstTri, unsigned endTri, double height) {
    if (count <= 0) return;
    std::unordered_map<uint64_t, int> use;
    std::vector<unsigned> corners(m.vertexCount(), 0);
    for (unsigned t = 0; t < m.triangleCount(); ++t)
        for (int k = 0; k < 3; ++k) {
            ++use[edgeKey(m.tri[3 * t + k], m.tri[3 * t + (k + 1) % 3])];
            ++corners[m.tri[3 * t + k]];
        }
    std::vector<bool> taken(m.vertexCount(), false);
    std::unordered_map<uint64_t, Vec3> faceOf;
    auto normalOf = [&](unsigned t) {
        const int* p = &m.tri[3 * t];
        return cross(P(m, p[1]) - P(m, p[0]), P(m, p[2]) - P(m, p[0]));
    };
    // Maps each directed edge inside the range to its triangle's normal, so looking up the
    // reversed edge gives the neighbour's normal.
    for (unsigned t = firstTri; t < endTri; ++t)
        for (int k = 0; k < 3; ++k) faceOf[edgeKey(m.tri[3 * t + k], m.tri[3 * t + (k + 1) % 3])] = normalOf(t);
    int made = 0;
    for (unsigned t = firstTri; t < endTri && made < count; ++t) {
        for (int k = 0; k < 3 && made < count; ++k) {
            int a = m.tri[3 * t + k], b = m.tri[3 * t + (k + 1) % 3];
            auto f = use.find(edgeKey(a, b)), r = use.find(edgeKey(b, a));
            // A hinge must run exactly once each way, that is, an edge two triangles share with
            // opposite winding.
            if (f == use.end() || r == use.end() || f->second != 1 || r->second != 1) continue;
            // taken keeps two fins from sharing a vertex.
            if (taken[a] || taken[b] || corners[a] > 6 || corners[b] > 6) continue;
            auto fr = faceOf.find(edgeKey(b, a));
            // The neighbour must lie in the range too.
            if (fr == faceOf.end()) continue;
            // The fin leans along the mean of the two unit face normals, and its height scales
            // with the edge: height 0.5 on an edge of length 2 puts w and x one unit out.
            Vec3 n = normalize(normalize(normalOf(t)) + normalize(fr->second));
            Vec3 pa = P(m, a), pb = P(m, b);
            double len = std::sqrt(dot(pb - pa, pb - pa));
            Vec3 w = pb + n * (height * len), x = pa + n * (height * len);
            int iw = int(m.vertexCount()), ix = iw + 1;
            for (Vec3 q : {w, x}) m.pos.insert(m.pos.end(), {float(q.x), float(q.y), float(q.z)});
            // (a, b, w) and (a, w, x) follow the pair pattern. Edge a -> b now runs twice one way
            // and once the other, so three triangles share the hinge.
            m.tri.insert(m.tri.end(), {a, b, iw, a, iw, ix});
            m.uv.insert(m.uv.end(), {0, 0, 1, 0, 1, 1, 0, 0, 1, 1, 0, 1});
            taken[a] = taken[b] = true;
            ++made;
        }
    }
    // Fins already made stay in the mesh when this throws.
    if (made < count) throw std::runtime_error("too few hinges for the fins");
}

// Uses the same greedy scan as checkMesh: with F = 3 and triangles 0 and 1 forming a pair, it
// returns 1.
unsigned countUnpaired(const int* tri, unsigned F) {
    unsigned paired = 0;
    for (unsigned t = 0; t + 1 < F;) {
        const int* p = tri + 3 * t;
        if (p[3] == p[0] && p[4] == p[2]) paired += 2, t += 2;
        else ++t;
    }
    return F - paired;
}

// byEdge lists the triangles on each directed edge, and nb[t] holds those that run one of t's
// edges the other way. A greedy pass matches each free triangle to its lowest free higher-numbered
// neighbour, then augmenting paths grow the matching.
unsigned pairTriangles(Mesh& m, unsigned unpaired) {
    const unsigned F = m.triangleCount();
    // Neighbours across edges run the other way.
    std::unordered_map<uint64_t, std::vector<unsigned>> byEdge;
    byEdge.reserve(F * 4);
    for (unsigned t = 0; t < F; ++t)
        for (int k = 0; k < 3; ++k) byEdge[edgeKey(m.tri[3 * t + k], m.tri[3 * t + (k + 1) % 3])].push_back(t);
    std::vector<std::vector<unsigned>> nb(F);
    for (unsigned t = 0; t < F; ++t)
        for (int k = 0; k < 3; ++k) {
            auto it = byEdge.find(edgeKey(m.tri[3 * t + (k + 1) % 3], m.tri[3 * t + k]));
            if (it == byEdge.end()) continue;
            for (unsigned o : it->second)
                if (o != t) nb[t].push_back(o);
        }
    const unsigned kNone = ~0u;
    std::vector<unsigned> mate(F, kNone);
    for (unsigned t = 0; t < F; ++t) {
        if (mate[t] != kNone) continue;
        unsigned best = kNone;
        for (unsigned o : nb[t])
            if (mate[o] == kNone && o > t && (best == kNone || o < best)) best = o;
        if (best != kNone) mate[t] = best, mate[best] = t;
    }
    // Augmenting paths (no blossoms: a path that is not found leaves two triangles unpaired).
    for (unsigned s = 0; s < F; ++s) {
        if (mate[s] != kNone) continue;
        std::unordered_map<unsigned, unsigned> from;  // even vertex -> previous even vertex via odd
        std::vector<unsigned> queue{s};
        std::unordered_map<unsigned, unsigned> oddFrom;
        from[s] = s;
        unsigned found = kNone, foundVia = kNone;
        // The search stops when a free triangle is reached or the queue passes 20000 entries.
        for (size_t qi = 0; qi < queue.size() && found == kNone && queue.size() < 20000; ++qi) {
            unsigned u = queue[qi];
            for (unsigned x : nb[u]) {
                if (x == s || oddFrom.count(x) || from.count(x)) continue;
                if (mate[x] == kNone) {
                    found = x, foundVia = u;
                    break;
                }
                oddFrom[x] = u;
                unsigned y = mate[x];
                if (from.count(y)) continue;
                from[y] = x;
                queue.push_back(y);
            }
        }
        if (found == kNone) continue;
        // Flip along the path: found - foundVia = mate... back to s.
        unsigned x = found, u = foundVia;
        while (true) {
            unsigned prevOdd = from[u];  // the odd vertex before u (u's old mate), or s
            unsigned uOld = mate[u];
            mate[u] = x, mate[x] = u;
            if (u == s) break;
            x = uOld;
            u = oddFrom[x];
            (void)prevOdd;
        }
    }
    // Emit pairs in list order, the last pairs broken until `unpaired` is met.
    std::vector<int> tri;
    std::vector<float> uv;
    std::vector<char> role;  // 1 first of a kept pair, 2 second, 0 single
    tri.reserve(3 * F);
    uv.reserve(6 * F);
    unsigned singles = 0;
    for (unsigned t = 0; t < F; ++t) singles += mate[t] == kNone;
    // Breaking a pair frees two triangles, so the request must be at least the unmatched count and
    // differ from it by an even number. For example, 2 singles and unpaired = 6 break 2 pairs, the
    // last two by start index.
    if (unpaired < singles || (unpaired - singles) % 2) throw std::runtime_error("cannot leave that many triangles unpaired");
    unsigned toBreak = (unpaired - singles) / 2;
    std::vector<unsigned> pairStarts;
    for (unsigned t = 0; t < F; ++t)
        if (mate[t] != kNone && mate[t] > t) pairStarts.push_back(t);
    if (toBreak > pairStarts.size()) throw std::runtime_error("too few pairs to break");
    std::vector<bool> broken(F, false);
    for (unsigned i = 0; i < toBreak; ++i) broken[pairStarts[pairStarts.size() - 1 - i]] = true;
    auto put = [&](unsigned t, int rot, char r) {
        for (int k = 0; k < 3; ++k) {
            int c = (k + rot) % 3;
            tri.push_back(m.tri[3 * t + c]);
            uv.push_back(m.uv[6 * t + 2 * c]);
            uv.push_back(m.uv[6 * t + 2 * c + 1]);
        }
        role.push_back(r);
    };
    auto rotStarting = [&](unsigned t, int v) {
        for (int k = 0; k < 3; ++k)
            if (m.tri[3 * t + k] == v) return k;
        return 0;
    };
    for (unsigned t = 0; t < F; ++t) {
        unsigned o = mate[t];
        if (o == kNone) {
            put(t, 0, 0);
            continue;
        }
        if (o < t) continue;
        // Shared edge: t runs p->q, o runs q->p. First (a,b,c) runs c->a: c = p, a = q.
        int q = -1;
        for (int k = 0; k < 3 && q < 0; ++k) {
            int p0 = m.tri[3 * t + k], q0 = m.tri[3 * t + (k + 1) % 3];
            for (int j = 0; j < 3; ++j)
                if (m.tri[3 * o + j] == q0 && m.tri[3 * o + (j + 1) % 3] == p0) q = q0;
        }
        // Starting both at q makes t = (q, x, p) and o = (q, p, y), which reads as a pair. A
        // broken pair turns o one step further, to (p, y, q), so it no longer does.
        int rt = rotStarting(t, q), ro = rotStarting(o, q);
        put(t, rt, broken[t] ? 0 : 1);
        put(o, broken[t] ? (ro + 1) % 3 : ro, broken[t] ? 0 : 2);
    }
    // Singles must not read as pairs with a neighbour.
    auto matches = [&](size_t i) { return tri[3 * i + 3] == tri[3 * i] && tri[3 * i + 4] == tri[3 * i + 2]; };
    auto rotate = [&](size_t i) {
        std::rotate(tri.begin() + 3 * i, tri.begin() + 3 * i + 1, tri.begin() + 3 * i + 3);
        std::rotate(uv.begin() + 6 * i, uv.begin() + 6 * i + 2, uv.begin() + 6 * i + 6);
    };
    // Each single is turned up to three times so it does not read as the first of a pair with the
    // next triangle, or as the second of one with a preceding single. Either would shift the
    // greedy count.
    for (size_t i = 0; i < F; ++i) {
        if (role[i] != 0) continue;
        for (int k = 0; k < 3; ++k) {
            bool bad = (i + 1 < F && matches(i)) || (i > 0 && role[i - 1] == 0 && matches(i - 1));
            if (!bad) break;
            rotate(i);
        }
    }
    m.tri = std::move(tri);
    m.uv = std::move(uv);
    // The result is recounted from the emitted list.
    return countUnpaired(m.tri.data(), F);
}

}  // namespace content
