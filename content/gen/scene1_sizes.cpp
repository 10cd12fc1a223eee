#include "content/gen/scene1_sizes.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <stdexcept>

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
        if (T % n == 0 && T / n >= 1) {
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

// Representative half-triangle counts of the size classes 2-10, 11-50, 51-100, 101-200,
// 201-500, 501-1000 triangles.
const long kBinT[6] = {3, 16, 40, 70, 160, 330};
const int kBinQuota[6] = {2, 67, 85, 183, 60, 31};  // free pieces per class

// Spreads (Vt, Tt) over the pieces with the given weights: capsules by default, tori where
// the group has fewer vertices than capsules need, open plank sets where it has more.
void distribute(const std::vector<int>& pieces, const std::vector<long>& weight, long Vt, long Tt,
                std::vector<PieceShape>& out) {
    size_t n = pieces.size();
    if (!n) {
        if (Vt || Tt) throw std::runtime_error("group without pieces has a remainder");
        return;
    }
    double sw = 0;
    for (long w : weight) sw += double(w);
    std::vector<long> T(n);
    long sum = 0;
    for (size_t i = 0; i < n; ++i) {
        T[i] = std::max(3L, long(std::floor(double(Tt) * double(weight[i]) / sw)));
        sum += T[i];
    }
    for (size_t i = 0; sum != Tt; i = (i + 1) % n) {
        if (sum < Tt) { ++T[i]; ++sum; }
        else if (T[i] > 3) { --T[i]; --sum; }
    }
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
    // Capsules need T = n * rings with a small n; trade single units between neighbours.
    for (size_t i = 0; i < n; ++i) {
        PieceShape s;
        if (torus[i] || extra[i] || capsuleOfT(T[i], s)) continue;
        size_t j = (i + 1) % n;
        while (j != i && (torus[j] || j == i)) j = (j + 1) % n;
        if (j == i) throw std::runtime_error("no capsule");
        for (int step = 1; step < 64; ++step) {
            long d = (step % 2) ? (step + 1) / 2 : -(step / 2);
            PieceShape a, b;
            if (T[j] - d >= 3 && capsuleOfT(T[i] + d, a) && (extra[j] || capsuleOfT(T[j] - d, b))) {
                T[i] += d;
                T[j] -= d;
                break;
            }
        }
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
        int quota[6];
        std::copy(kBinQuota, kBinQuota + 6, quota);
        int total = int(freeRows.size());
        double acc[6] = {0};
        for (int r : freeRows) {
            int best = -1;
            for (int b = 0; b < 6; ++b) {
                acc[b] += double(kBinQuota[b]) / total;
                if (quota[b] > 0 && (best < 0 || acc[b] > acc[best])) best = b;
            }
            bin[r] = best;
            acc[best] -= 1;
            --quota[best];
        }
    }
    auto colourSum = [&](int c) {
        long s = 0;
        for (int r : freeRows)
            if (rows[r].colour == c) s += kBinT[bin[r]];
        return s;
    };
    for (int iter = 0; iter < 20000; ++iter) {
        int hi = -1, lo = -1;
        long ehi = 0, elo = 0;
        for (int c = 0; c < 6; ++c) {
            long e = colourSum(c) - remT[c];
            if (hi < 0 || e > ehi) hi = c, ehi = e;
            if (lo < 0 || e < elo) lo = c, elo = e;
        }
        bool swapped = false;
        for (int p : freeRows) {
            if (rows[p].colour != hi) continue;
            for (int q : freeRows) {
                if (rows[q].colour != lo || bin[q] >= bin[p]) continue;
                long d = kBinT[bin[p]] - kBinT[bin[q]];
                if (std::max(std::labs(ehi - d), std::labs(elo + d)) < std::max(std::labs(ehi), std::labs(elo))) {
                    std::swap(bin[p], bin[q]);
                    swapped = true;
                    break;
                }
            }
            if (swapped) break;
        }
        if (!swapped) break;
    }

    // Colours other than the yellow one take their whole remainder; the yellow one is
    // split so that the smooth rows also add up.
    long smoothV = tg.smoothV, smoothF = tg.smoothF;
    for (int r = 0; r < 543; ++r)
        if (fixed[r] && rows[r].smooth) smoothV -= out[r].V, smoothF -= out[r].F;
    for (int c = 1; c < 6; ++c) {
        std::vector<int> ps;
        std::vector<long> w;
        for (int r : freeRows)
            if (rows[r].colour == c) ps.push_back(r), w.push_back(kBinT[bin[r]]);
        distribute(ps, w, remV[c], remT[c], out);
        for (int r : ps)
            if (rows[r].smooth) smoothV -= out[r].V, smoothF -= out[r].F;
    }
    std::vector<int> ps[2];
    std::vector<long> w[2];
    for (int r : freeRows)
        if (rows[r].colour == 0) ps[rows[r].smooth].push_back(r), w[rows[r].smooth].push_back(kBinT[bin[r]]);
    distribute(ps[1], w[1], smoothV, smoothF / 2, out);
    distribute(ps[0], w[0], remV[0] - smoothV, remT[0] - smoothF / 2, out);
    return out;
}

}  // namespace content
