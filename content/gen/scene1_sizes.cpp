// The shape family and counts of every Scene1 piece, solved for the per-colour and smooth totals.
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

PieceShape capsule(int n, int rings) { return {PieceShape::Capsule, n, rings, long(n) * rings + 2, 2L * n * rings}; }
PieceShape half(int n, int rings) {
    return {PieceShape::Half, n, rings, long(n) * rings + 1, 2L * n * (rings - 1) + n};
}
PieceShape quads(int k) { return {PieceShape::Quads, k, 0, 4L * k, 2L * k}; }
PieceShape open(long V, long F) { return {PieceShape::Open, 0, 0, V, F}; }

// A closed tube with poles of T = n * rings quads' worth of triangles, n from 3 to 14 so
// that no pole serves more than 14 corners.
bool capsuleOfT(long T, PieceShape& s) {
    for (int n : {6, 8, 5, 7, 4, 9, 10, 12, 3, 11, 14, 13})
        if (T % n == 0 && T / n >= 1 && !(n == 6 && T == 54)) {  // 6 x 9 is the orange rods' list
            s = capsule(n, int(T / n));
            return true;
        }
    return false;
}

bool torusOfT(long T, PieceShape& s) {
    for (long a = long(std::sqrt(double(T))); a >= 3; --a)
        if (T % a == 0 && T / a >= 3) {
            s = {PieceShape::Torus, int(a), int(T / a), T, 2 * T};
            return true;
        }
    return false;
}

// Size classes of the free pieces in half-triangle counts: 2-10, 11-50, 51-100, 101-108,
// 109-200, 201-500 and 501-1000 triangles; a representative size, the range and how many
// free pieces fall in each.
constexpr int kBins = 7;
const long kBinT[kBins] = {3, 14, 38, 53, 75, 150, 310};
const long kBinLo[kBins] = {3, 6, 26, 51, 55, 101, 251};
const long kBinHi[kBins] = {5, 25, 50, 54, 100, 250, 500};
const int kBinQuota[kBins] = {2, 67, 85, 45, 138, 60, 31};

// Spreads (Vt, Tt) over the pieces with the given weights: capsules by default, tori where
// the group has fewer vertices than capsules need, open plank sets where it has more.
void distribute(const std::vector<int>& pieces, const std::vector<int>& bins, long Vt, long Tt,
                std::vector<PieceShape>& out) {
    size_t n = pieces.size();
    if (!n) {
        if (Vt || Tt) throw std::runtime_error("group without pieces has a remainder");
        return;
    }
    // Start every piece at its class's size, then spread the remainder one unit at a time
    // without leaving the class; only if the classes cannot hold it do sizes cross over.
    std::vector<long> T(n), lo(n), hi(n);
    long sum = 0;
    for (size_t i = 0; i < n; ++i) {
        long rep = kBinT[bins[i]];
        lo[i] = kBinLo[bins[i]], hi[i] = kBinHi[bins[i]];
        // Vary sizes around the class's representative so that pieces differ.
        uint32_t h = uint32_t(pieces[i]) * 2654435761u;
        h ^= h >> 13;
        long spread = std::min(rep - lo[i], hi[i] - rep) * 3 / 8;
        T[i] = rep + (spread ? long(h % uint32_t(2 * spread + 1)) - spread : 0);
        sum += T[i];
    }
    for (int pass = 0; pass < 2 && sum != Tt; ++pass) {
        bool moved = true;
        while (sum != Tt && moved) {
            moved = false;
            for (size_t i = 0; i < n && sum != Tt; ++i) {
                if (sum < Tt && T[i] < hi[i]) ++T[i], ++sum, moved = true;
                else if (sum > Tt && T[i] > lo[i]) --T[i], --sum, moved = true;
            }
        }
        for (size_t i = 0; i < n; ++i) lo[i] = 3, hi[i] = 580;
    }
    if (sum != Tt) throw std::runtime_error("cannot spread the triangles");
    for (size_t i = 0; i < n; ++i) lo[i] = std::min(T[i], kBinLo[bins[i]]), hi[i] = std::max(T[i], kBinHi[bins[i]]);
    long E = (Vt - Tt) - 2L * long(n);
    std::vector<long> extra(n, 0);
    std::vector<bool> torus(n, false);
    std::vector<size_t> bySize(n);
    for (size_t i = 0; i < n; ++i) bySize[i] = i;
    std::stable_sort(bySize.begin(), bySize.end(), [&](size_t a, size_t b) { return T[a] > T[b]; });
    if (E == 1 || (E < 0 && (-E) % 2 == 1)) {
        extra[bySize[0]] = 3;
        E -= 3;
    }
    if (E > 0) {
        size_t k = std::min<size_t>(n, size_t((E + 39) / 40));
        while (k > 1 && E / long(k) < 2) --k;
        for (size_t j = 0; j < k; ++j) extra[bySize[j]] += E / long(k) + (long(j) < E % long(k) ? 1 : 0);
    } else {
        for (size_t j = n; E < 0 && j-- > 0;) {
            size_t i = bySize[j];
            if (extra[i]) continue;
            torus[i] = true;
            E += 2;
        }
        if (E < 0) throw std::runtime_error("too few pieces for the vertex budget");
    }
    // Tori need T = a * b; hand the difference to a capsule neighbour.
    for (size_t i = 0; i < n; ++i) {
        if (!torus[i]) continue;
        PieceShape s;
        long t = T[i];
        while (!torusOfT(t, s)) ++t;
        long d = t - T[i];
        for (size_t j = 0; j < n && d; ++j)
            if (!torus[j] && T[j] - d >= 3) { T[j] -= d; d = 0; }
        T[i] = t;
    }
    // Capsules need T = n * rings with a small n; trade single units with another piece,
    // within their classes where possible.
    for (size_t i = 0; i < n; ++i) {
        PieceShape s;
        if (torus[i] || extra[i] || capsuleOfT(T[i], s)) continue;
        bool done = false;
        for (int step = 1; step < 400 && !done; ++step) {
            long d = (step % 2) ? (step + 1) / 2 : -(step / 2);
            for (size_t j = 0; j < n && !done; ++j) {
                if (j == i || torus[j]) continue;
                bool inClass = T[i] + d >= lo[i] && T[i] + d <= hi[i] && T[j] - d >= lo[j] && T[j] - d <= hi[j];
                if (step < 40 && !inClass) continue;
                PieceShape a, b;
                if (T[j] - d >= 3 && capsuleOfT(T[i] + d, a) && (extra[j] || capsuleOfT(T[j] - d, b))) {
                    T[i] += d;
                    T[j] -= d;
                    done = true;
                }
            }
        }
        if (!done) throw std::runtime_error("no capsule size fits");
    }
    // Open plank sets need a decomposition; trade units with a capsule where they have none.
    auto openOk = [&](size_t i, long t) {
        OpenDecomposition d;
        return decomposeOpen(t + 2 + extra[i], 2 * t, 1, d);
    };
    for (size_t i = 0; i < n; ++i) {
        if (!extra[i] || openOk(i, T[i])) continue;
        bool done = false;
        for (int step = 1; step < 200 && !done; ++step) {
            long d = (step % 2) ? (step + 1) / 2 : -(step / 2);
            for (size_t j = 0; j < n && !done; ++j) {
                PieceShape b;
                if (j == i || torus[j] || extra[j] || T[j] - d < 3 || T[i] + d < 3) continue;
                if (openOk(i, T[i] + d) && capsuleOfT(T[j] - d, b)) {
                    T[i] += d;
                    T[j] -= d;
                    done = true;
                }
            }
        }
        if (!done) throw std::runtime_error("no open decomposition fits");
    }
    for (size_t i = 0; i < n; ++i) {
        PieceShape s;
        if (torus[i]) torusOfT(T[i], s);
        else if (extra[i]) s = open(T[i] + 2 + extra[i], 2 * T[i]);
        else if (!capsuleOfT(T[i], s)) throw std::runtime_error("no capsule");
        if (s.kind == PieceShape::Open) {
            OpenDecomposition d;
            if (!decomposeOpen(s.V, s.F, 1, d)) throw std::runtime_error("no open decomposition");
        }
        out[pieces[i]] = s;
    }
}

}  // namespace

std::vector<PieceShape> scene1PieceShapes(const std::vector<Scene1Row>& rows) {
    Scene1Targets tg;
    std::vector<PieceShape> out(543);
    std::vector<bool> fixed(543, false);
    auto fix = [&](int row, PieceShape s) { out[row] = s; fixed[row] = true; };
    std::map<int, int> rowOf;
    for (int r = 0; r < 543; ++r) rowOf[rows[r].piece] = r;
    fix(rowOf[362], open(54, 96));
    fix(rowOf[361], open(54, 96));
    fix(rowOf[559], quads(1));
    fix(rowOf[405], quads(2));  // the piece the last scene's copy of the hull leaves out
    fix(rowOf[681], capsule(6, 97));
    fix(rowOf[682], capsule(6, 97));
    fix(rowOf[856], half(6, 9));
    fix(rowOf[999], capsule(8, 7));
    bool extraRod = false;
    int halves = 49, parity = 0;
    for (int r = 0; r < 543; ++r) {
        if (fixed[r]) continue;
        const Scene1Row& row = rows[r];
        if (row.colour == 3) fix(r, capsule(6, 9));
        else if (row.colour == 2 && !row.smooth && !extraRod) { fix(r, capsule(6, 9)); extraRod = true; }
        else if (row.colour == 0 && row.smooth && halves > 0 && (parity++ % 3) != 2) { fix(r, half(6, 9)); --halves; }
    }
    if (halves) throw std::runtime_error("not enough pieces for the half rods");

    // Size classes for the free pieces: first spread evenly, then traded between colours
    // until each colour's class sum is near its remaining triangle budget.
    std::vector<int> freeRows;
    for (int r = 0; r < 543; ++r)
        if (!fixed[r]) freeRows.push_back(r);
    long remT[6], remV[6];
    for (int c = 0; c < 6; ++c) remT[c] = tg.colourF[c] / 2, remV[c] = tg.colourV[c];
    for (int r = 0; r < 543; ++r)
        if (fixed[r]) remT[rows[r].colour] -= out[r].F / 2, remV[rows[r].colour] -= out[r].V;
    std::vector<int> bin(543, -1);
    {
        int quota[kBins];
        std::copy(kBinQuota, kBinQuota + kBins, quota);
        int total = int(freeRows.size());
        double acc[kBins] = {0};
        for (int r : freeRows) {
            int best = -1;
            for (int b = 0; b < kBins; ++b) {
                acc[b] += double(kBinQuota[b]) / total;
                if (quota[b] > 0 && (best < 0 || acc[b] > acc[best])) best = b;
            }
            bin[r] = best;
            acc[best] -= 1;
            --quota[best];
        }
    }
    // Trade classes between pieces of different groups while that brings every group's
    // class sum nearer its budget.
    auto trade = [&](const std::vector<int>& cand, const std::function<int(int)>& group, std::map<int, long> target) {
        std::map<int, long> sum;
        for (int r : cand) sum[group(r)] += kBinT[bin[r]];
        for (int iter = 0; iter < 5000; ++iter) {
            long bestGain = 0;
            int bp = -1, bq = -1;
            for (int p : cand)
                for (int q : cand) {
                    int gp = group(p), gq = group(q);
                    if (gp == gq || bin[p] <= bin[q]) continue;
                    long d = kBinT[bin[p]] - kBinT[bin[q]];  // p's group loses d, q's gains d
                    long ep = sum[gp] - target[gp], eq = sum[gq] - target[gq];
                    long gain = std::labs(ep) + std::labs(eq) - std::labs(ep - d) - std::labs(eq + d);
                    if (gain > bestGain) bestGain = gain, bp = p, bq = q;
                }
            if (bp < 0) break;
            long d = kBinT[bin[bp]] - kBinT[bin[bq]];
            sum[group(bp)] -= d;
            sum[group(bq)] += d;
            std::swap(bin[bp], bin[bq]);
        }
    };
    {
        std::map<int, long> target;
        for (int c = 0; c < 6; ++c) target[c] = remT[c];
        trade(freeRows, [&](int r) { return rows[r].colour; }, target);
    }

    // Colours other than the yellow one take their whole remainder; the yellow one is
    // split so that the smooth rows also add up.
    long smoothV = tg.smoothV, smoothF = tg.smoothF;
    for (int r = 0; r < 543; ++r)
        if (fixed[r] && rows[r].smooth) smoothV -= out[r].V, smoothF -= out[r].F;
    for (int c = 1; c < 6; ++c) {
        std::vector<int> ps, w;
        for (int r : freeRows)
            if (rows[r].colour == c) ps.push_back(r), w.push_back(bin[r]);
        distribute(ps, w, remV[c], remT[c], out);
        for (int r : ps)
            if (rows[r].smooth) smoothV -= out[r].V, smoothF -= out[r].F;
    }
    std::vector<int> yellow;
    for (int r : freeRows)
        if (rows[r].colour == 0) yellow.push_back(r);
    trade(yellow, [&](int r) { return int(rows[r].smooth); }, {{1, smoothF / 2}, {0, remT[0] - smoothF / 2}});
    std::vector<int> ps[2], w[2];
    for (int r : yellow) ps[rows[r].smooth].push_back(r), w[rows[r].smooth].push_back(bin[r]);
    distribute(ps[1], w[1], smoothV, smoothF / 2, out);
    distribute(ps[0], w[0], remV[0] - smoothV, remT[0] - smoothF / 2, out);

    // The two bipyramids of eight take the size of the six-by-two capsules, so that their list
    // joins that one; the plank set of the same colour and flag with the most vertices gives up
    // the difference.
    for (int r = 0; r < 543; ++r) {
        if (out[r].kind != PieceShape::Capsule || out[r].a != 8 || out[r].b != 1) continue;
        PieceShape to = capsule(6, 2);
        int best = -1;
        for (int q = 0; q < 543; ++q)
            if (out[q].kind == PieceShape::Open && rows[q].colour == rows[r].colour && rows[q].smooth == rows[r].smooth &&
                out[q].V > 100 && (best < 0 || out[q].V > out[best].V))
                best = q;
        if (best < 0) throw std::runtime_error("no plank set to trade sizes with");
        out[best].V -= to.V - out[r].V;
        out[best].F -= to.F - out[r].F;
        out[r] = to;
    }
    return out;
}

}  // namespace content
