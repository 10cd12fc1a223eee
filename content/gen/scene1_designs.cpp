// The design of every Scene1 piece: which parts make its triangles, its fins and its unpaired
// triangles, chosen so that the stated figures of the tables hold.
#include "content/gen/scene1_sizes.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <cstdint>
#include <cstdio>
#include <stdexcept>
#include <tuple>

namespace content {

namespace {

using Part = PiecePart;

Part capsulePart(int n, int r) { return {Part::Capsule, n, r}; }
Part torusPart(int a, int b, int holes = 0) { return {Part::Torus, a, b, holes}; }

// Tori of X quads in all, each a x b with 3 <= a <= b, one torus where X allows.
bool toriOf(long X, std::vector<Part>& parts) {
    for (long a = std::min(10L, long(std::sqrt(double(X)))); a >= 3; --a)
        if (X % a == 0 && X / a >= a) {
            parts.push_back(torusPart(int(a), int(X / a)));
            return true;
        }
    for (long y = 9; y + 9 <= X; ++y) {
        std::vector<Part> p1, p2;
        if (toriOf(y, p1) && p1.size() == 1 && toriOf(X - y, p2) && p2.size() == 1) {
            parts.push_back(p1[0]);
            parts.push_back(p2[0]);
            return true;
        }
    }
    return false;
}

// A closed panel of T quads' worth of triangles whose poles serve at most 10 corners: a
// capsule and a ring beside it.
std::vector<Part> panelAndRing(long T) {
    for (int ab = 9; ab < T; ++ab)
        for (int n : {6, 8, 5, 7, 4, 9, 10})
            if ((T - ab) % n == 0) {
                std::vector<Part> p{capsulePart(n, int((T - ab) / n))};
                if (toriOf(ab, p) && p.size() == 2) return p;
            }
    throw std::runtime_error("no panel and ring");
}

bool isClosed(const PieceDesign& d) {
    if (d.fins) return false;
    for (const Part& p : d.parts)
        if (!(p.kind == Part::Capsule || (p.kind == Part::Torus && !p.holes))) return false;
    return true;
}

}  // namespace

Scene1Design scene1Designs(const std::vector<Scene1Row>& rows, const std::vector<PieceShape>& shapes) {
    Scene1Design out;
    std::vector<PieceDesign>& d = out.pieces;
    d.resize(543);
    auto key = [&](int r) {
        const PieceShape& s = shapes[r];
        // Plank sets are built per slot, so each has a list of its own.
        return std::tuple<int, int, int, long, long, int>(s.kind, s.a, s.b, s.V, s.F, s.kind == PieceShape::Open ? r : -1);
    };
    std::map<std::tuple<int, int, int, long, long, int>, std::vector<int>> groups;
    for (int r = 0; r < 543; ++r) groups[key(r)].push_back(r);
    for (int r = 0; r < 543; ++r) {
        const PieceShape& s = shapes[r];
        switch (s.kind) {
        case PieceShape::Capsule: d[r].parts = {capsulePart(s.a, s.b)}; break;
        case PieceShape::Half: d[r].parts = {{Part::Half, s.a, s.b}}; break;
        case PieceShape::Torus: d[r].parts = {torusPart(s.a, s.b)}; break;
        case PieceShape::Open: d[r].parts = {{Part::Planks, 0, 0, 0, s.V, s.F}}; break;
        case PieceShape::Quads: d[r].parts = {{Part::Quads, s.a}}; break;
        }
        if (rows[r].piece == 361 || rows[r].piece == 362) d[r].parts = {{Part::Band, 6, 8}};
    }

    // Vertices of more than 10 corners: the bipyramids of eleven and thirteen and the panels of
    // eleven keep their poles; other panels of more than ten around become panel and ring.
    long over[4] = {0, 0, 0, 0};
    int over10Tables = 0;
    for (int r = 0; r < 543; ++r) {
        const PieceShape& s = shapes[r];
        if (s.kind != PieceShape::Capsule || s.a <= 10) continue;
        if (s.a == 11 || (s.a == 13 && s.b == 1)) {
            over[s.a - 11] += 2;
            ++over10Tables;
        } else {
            d[r].parts = panelAndRing(s.F / 2);
        }
    }
    // The rest sit as studs (bipyramids) on the plank sets of yellow and red, the pieces with
    // vertices to spare; one stud of thirteen is a pair of cones, for the odd count.
    std::vector<int> flex;
    for (int r = 0; r < 543; ++r)
        if (shapes[r].kind == PieceShape::Open && (rows[r].colour == 0 || rows[r].colour == 5) &&
            groups[key(r)].size() == 1 && !d[r].parts.empty() && d[r].parts[0].kind == Part::Planks)
            flex.push_back(r);
    std::stable_sort(flex.begin(), flex.end(), [&](int a, int b) {
        return shapes[a].V - shapes[a].F / 2 > shapes[b].V - shapes[b].F / 2;
    });
    int wantTables = Scene1Stated::tablesOver10 - 2 - over10Tables;  // less the sphere and the tuba
    if (wantTables < 1 || int(flex.size()) < wantTables) throw std::runtime_error("too few plank sets for the studs");
    flex.resize(wantTables);
    long need[4];
    for (int i = 0; i < 4; ++i) need[i] = Scene1Stated::ruveOver10[i] - over[i];
    if (need[0] % 2 || need[1] % 2 || need[3] % 2 || need[2] < 1) throw std::runtime_error("stud counts");
    std::vector<std::vector<Part>> items;
    bool cones = need[2] % 2 == 1;
    if (cones) items.push_back({{Part::Cone, 13, 1}, {Part::Cone, 9, 1}});
    for (int i = 0; i < 4; ++i)
        for (long j = 0; j < need[i] / 2; ++j) items.push_back({capsulePart(11 + i, 1)});
    for (size_t i = 0; i < items.size(); ++i) {
        PieceDesign& pd = d[flex[i % flex.size()]];
        pd.parts.insert(pd.parts.begin(), items[i].begin(), items[i].end());
        if (items[i][0].kind == Part::Cone) pd.unpaired = 2;  // each cone has an odd count
    }

    // Open and closed: whole lists of panels become rings with two quads left out, which keeps
    // their counts, until the closed tables number the stated figure.
    int closedPieces = 0;
    for (int r = 0; r < 543; ++r) closedPieces += isClosed(d[r]);
    int toOpen = closedPieces - (Scene1Stated::closed - 2);  // the cube and the sphere are closed
    std::vector<std::vector<int>> cand;
    const PieceShape mostShared{PieceShape::Capsule, 6, 9};  // only its a and b are compared
    for (auto& [k, g] : groups) {
        const PieceDesign& pd = d[g[0]];
        const PieceShape& s = shapes[g[0]];
        if (pd.parts.size() != 1 || pd.parts[0].kind != Part::Capsule || pd.parts[0].a > 10) continue;
        if (s.a == mostShared.a && s.b == mostShared.b) continue;
        if (rows[g[0]].piece == 681 || rows[g[0]].piece == 682) continue;
        cand.push_back(g);
    }
    std::stable_sort(cand.begin(), cand.end(), [](const auto& a, const auto& b) { return a.size() > b.size(); });
    int finnedRings = 0;
    for (const auto& g : cand) {
        if (int(g.size()) > toOpen) continue;
        // Two windows keep the counts of a ring of T + 2 quads; the first list keeps one
        // window and carries a fin instead of the other, on a ring of T quads.
        std::vector<Part> tori;
        int fin = 0;
        if (!finnedRings && toriOf(shapes[g[0]].F / 2, tori) && tori.size() == 1) fin = 1;
        else if (tori.clear(), !toriOf(shapes[g[0]].F / 2 + 2, tori)) continue;
        if (tori.size() == 1) tori[0].holes = 2 - fin;
        else tori[0].holes = tori[1].holes = 1;
        for (int r : g) d[r].parts = tori, d[r].fins = fin;
        finnedRings += fin * int(g.size());
        toOpen -= int(g.size());
    }
    if (toOpen) throw std::runtime_error("cannot open the stated number of tables");

    // Edges shared by three: fins on the plank sets, as many as their spare vertices allow.
    std::vector<int> finned;
    for (int r = 0; r < 543; ++r)
        if (d[r].parts.back().kind == Part::Planks && groups[key(r)].size() == 1) finned.push_back(r);
    // Vertices and triangles of the piece left for its plank part (before fins).
    auto rest = [&](int r, long& V, long& F) {
        V = shapes[r].V, F = shapes[r].F;
        for (size_t i = 0; i + 1 < d[r].parts.size(); ++i) {
            const Part& q = d[r].parts[i];
            if (q.kind == Part::Capsule) V -= long(q.a) * q.b + 2, F -= 2L * q.a * q.b;
            if (q.kind == Part::Cone) V -= long(q.a) * q.b + 1, F -= long(q.a) * (2 * q.b - 1);
        }
    };
    auto spare = [&](int r) {
        long V, F;
        rest(r, V, F);
        return V - F / 2 - 4;
    };
    long budget = 0;
    for (int r : finned) budget += std::max(0L, spare(r));
    long fins = Scene1Stated::edgesShared3 - finnedRings;
    if (budget < fins) throw std::runtime_error("too few spare vertices for the fins");
    long given = 0;
    for (size_t i = 0; i < finned.size(); ++i) {
        int r = finned[i];
        long f = std::max(0L, spare(r)) * fins / budget;
        d[r].fins = int(f);
        given += f;
    }
    for (size_t i = 0; given < fins; i = (i + 1) % finned.size()) {
        int r = finned[i];
        if (d[r].fins < spare(r)) ++d[r].fins, ++given;
    }
    // The plank part takes what is left of the piece's counts; where that has no decomposition,
    // fins move between plank sets.
    auto planksOk = [&](int r, int f) {
        long V, F;
        rest(r, V, F);
        OpenDecomposition od;
        return f >= 0 && f <= spare(r) && decomposeOpen(V - 2L * f, F - 2L * f, 1 + r % 3, od);
    };
    for (int r : finned)
        for (int step = 0; !planksOk(r, d[r].fins); ++step) {
            int delta = (step % 2 ? -1 : 1) * (step / 2 + 1);
            if (step > 40) throw std::runtime_error("plank set without decomposition");
            if (planksOk(r, d[r].fins + delta)) d[r].fins += delta, given += delta;
        }
    for (int pass = 0; given != fins && pass < 4; ++pass)
        for (int r : finned) {
            int delta = given < fins ? 1 : -1;
            if (given != fins && planksOk(r, d[r].fins + delta)) d[r].fins += delta, given += delta;
        }
    if (given != fins) throw std::runtime_error("fins do not add up");
    // Plank sets of equal counts and studs would come out as one list: a fin moves between them.
    for (size_t i = 0; i < finned.size(); ++i)
        for (size_t j = i + 1; j < finned.size(); ++j) {
            int a = finned[i], b = finned[j];
            if (shapes[a].V != shapes[b].V || shapes[a].F != shapes[b].F || d[a].fins != d[b].fins ||
                d[a].parts.size() != d[b].parts.size())
                continue;
            if (planksOk(a, d[a].fins + 1) && planksOk(b, d[b].fins - 1)) ++d[a].fins, --d[b].fins;
            else if (planksOk(a, d[a].fins - 1) && planksOk(b, d[b].fins + 1)) --d[a].fins, ++d[b].fins;
            else {
                bool moved = false;
                for (int c : finned)
                    if (!moved && c != a && c != b && planksOk(a, d[a].fins - 1) && planksOk(c, d[c].fins + 1))
                        --d[a].fins, ++d[c].fins, moved = true;
                if (!moved) throw std::runtime_error("two plank sets alike");
            }
        }
    for (int r = 0; r < 543; ++r) {
        Part& p = d[r].parts.back();
        if (p.kind != Part::Planks) continue;
        long V, F;
        rest(r, V, F);
        p.V = V - 2L * d[r].fins, p.F = F - 2L * d[r].fins;
    }

    // Pairs: whole lists leave one pair broken until the tables made only of pairs number the
    // stated figure; the tuba leaves out whatever else the paired total asks.
    int notPaired = 0;
    long unpairedSum = 0;
    for (int r = 0; r < 543; ++r) notPaired += d[r].unpaired > 0, unpairedSum += d[r].unpaired;
    int toBreak = (548 - Scene1Stated::allPaired) - 1 - notPaired;  // the tuba is one
    std::vector<std::vector<int>> gs;
    for (auto& [k, g] : groups) {
        if (d[g[0]].unpaired || d[g[0]].parts[0].kind == Part::Band) continue;
        if (shapes[g[0]].F <= 2) continue;
        gs.push_back(g);
    }
    std::stable_sort(gs.begin(), gs.end(), [](const auto& a, const auto& b) { return a.size() > b.size(); });
    for (const auto& g : gs) {
        if (int(g.size()) > toBreak) continue;
        for (int r : g) d[r].unpaired = 2, unpairedSum += 2;
        toBreak -= int(g.size());
    }
    if (toBreak) throw std::runtime_error("cannot break the stated number of tables");
    long tuba = (147650 - Scene1Stated::paired) - unpairedSum;
    if (tuba < 2 || tuba % 2) throw std::runtime_error("tuba's unpaired count");
    out.tubaUnpaired = unsigned(tuba);
    return out;
}

}  // namespace content
