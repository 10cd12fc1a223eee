/*
 * Writes each listed image file under a root directory, choosing a procedural painter from
 * substrings of the file's path and saving the result as PNG, JPEG or an all-white DDS. Painters
 * fill an Image of unclamped double Rgb through Image::each, mostly from fbm3 value noise built on
 * hash3, and some then stamp text in a built-in 5x7 font. savePng and saveJpeg clamp every channel
 * to 0..1 and round it to a byte. writeImage is the only function outside the anonymous namespace;
 * it creates the parent directories before any file is written.
 */
#include "content/gen/images.h"

#include <stb_image_write.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <vector>

namespace content {

namespace {

constexpr double kPi = 3.14159265358979323846;

// Channels are plain doubles that may leave 0..1 (stars add light, rivets multiply by 1.2);
// nothing clamps them until save.
struct Rgb {
    double r, g, b;
};
// Linear blend with t unclamped: t 0 gives a, t 1 gives b, t 0.5 the average.
Rgb mix(Rgb a, Rgb b, double t) { return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t}; }
Rgb operator*(Rgb a, double s) { return {a.r * s, a.g * s, a.b * s}; }
Rgb operator+(Rgb a, Rgb b) { return {a.r + b.r, a.g + b.g, a.b + b.b}; }
double clamp01(double x) { return x < 0 ? 0 : x > 1 ? 1 : x; }
// Cubic smoothstep, flat at both ends: smooth(0.25) = 0.0625 * 2.5 = 0.15625, smooth(0.5) = 0.5.
double smooth(double t) { return t * t * (3 - 2 * t); }

// Deterministic: the same lattice point and seed always give the same hash, and changing the seed
// by one (as fbm3 does per octave) gives an unrelated pattern.
uint32_t hash3(int x, int y, int z, uint32_t seed) {
    uint32_t h = seed * 0x9e3779b9u ^ uint32_t(x) * 0x85ebca6bu ^ uint32_t(y) * 0xc2b2ae35u ^ uint32_t(z) * 0x27d4eb2fu;
    h ^= h >> 15;
    h *= 0x2c1b3c6du;
    h ^= h >> 12;
    h *= 0x297a2d39u;
    h ^= h >> 15;
    return h;
}
// Keeps the low 24 bits and divides by 2^24, so the value lies in [0, 1) and is exact in a double.
double rnd3(int x, int y, int z, uint32_t seed) { return double(hash3(x, y, z, seed) & 0xffffff) / 16777216.0; }

// Value noise in 3-D, periodic in x and y with the given periods (0: not periodic).
double noise3(double x, double y, double z, uint32_t seed, int px = 0, int py = 0) {
    // floor rather than truncation keeps negative coordinates on the lower lattice point: x = -0.3
    // gives x0 = -1 and fx = smooth(0.7).
    int x0 = int(std::floor(x)), y0 = int(std::floor(y)), z0 = int(std::floor(z));
    double fx = smooth(x - x0), fy = smooth(y - y0), fz = smooth(z - z0);
    // Wraps a lattice index into 0..p-1 even when it is negative, e.g. a = -1, p = 8 gives 7; this
    // is what makes the noise repeat every p units. z is never wrapped.
    auto w = [&](int a, int p) { return p ? ((a % p) + p) % p : a; };
    double v[2][2][2];
    for (int i = 0; i < 2; ++i)
        for (int j = 0; j < 2; ++j)
            for (int k = 0; k < 2; ++k) v[i][j][k] = rnd3(w(x0 + i, px), w(y0 + j, py), z0 + k, seed);
    auto l = [](double a, double b, double t) { return a + (b - a) * t; };
    // Trilinear blend of the eight corner values by the smoothed fractions, so the result stays in
    // [0, 1).
    return l(l(l(v[0][0][0], v[1][0][0], fx), l(v[0][1][0], v[1][1][0], fx), fy),
             l(l(v[0][0][1], v[1][0][1], fx), l(v[0][1][1], v[1][1][1], fx), fy), fz);
}
// Each octave halves the weight and doubles the frequency and the periods, so a period of 8 at u *
// 8 still spans exactly u = 0..1 at every octave and the image tiles. Dividing by the weight sum
// keeps [0, 1): three octaves weigh 0.5 + 0.25 + 0.125 = 0.875. With oct 0 the division is 0/0;
// callers here pass 3 to 7.
double fbm3(double x, double y, double z, uint32_t seed, int oct, int px = 0, int py = 0) {
    double s = 0, a = 0.5, n = 0;
    for (int o = 0; o < oct; ++o) {
        s += a * noise3(x, y, z, seed + o, px, py);
        n += a;
        a *= 0.5;
        x *= 2, y *= 2, z *= 2;
        px *= 2, py *= 2;
    }
    return s / n;
}

// Row-major pixels, index y * w + x, with no bounds check in at.
struct Image {
    int w, h;
    std::vector<Rgb> px;
    Image(int w_, int h_, Rgb c = {0, 0, 0}) : w(w_), h(h_), px(size_t(w_) * h_, c) {}
    Rgb& at(int x, int y) { return px[size_t(y) * w + x]; }
    // Passes pixel-centre coordinates: with w = 4, u runs 0.125, 0.375, 0.625, 0.875. Row 0 is the
    // first row stored, so v grows downward in the saved file.
    void each(const std::function<Rgb(double u, double v, int x, int y)>& f) {
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) at(x, y) = f((x + 0.5) / w, (y + 0.5) / h, x, y);
    }
};

// ---------------------------------------------------------------- a 5x7 font
const uint8_t* glyph(char c) {
    // Seven rows per glyph, top to bottom, each in the low five bits with 16 as the leftmost
    // column, the order text reads them in.
    static const uint8_t letters[26][7] = {
        {14, 17, 17, 31, 17, 17, 17}, {30, 17, 17, 30, 17, 17, 30}, {14, 17, 16, 16, 16, 17, 14},
        {30, 17, 17, 17, 17, 17, 30}, {31, 16, 16, 30, 16, 16, 31}, {31, 16, 16, 30, 16, 16, 16},
        {14, 17, 16, 23, 17, 17, 15}, {17, 17, 17, 31, 17, 17, 17}, {14, 4, 4, 4, 4, 4, 14},
        {7, 2, 2, 2, 2, 18, 12},      {17, 18, 20, 24, 20, 18, 17}, {16, 16, 16, 16, 16, 16, 31},
        {17, 27, 21, 21, 17, 17, 17}, {17, 17, 25, 21, 19, 17, 17}, {14, 17, 17, 17, 17, 17, 14},
        {30, 17, 17, 30, 16, 16, 16}, {14, 17, 17, 17, 21, 18, 13}, {30, 17, 17, 30, 20, 18, 17},
        {15, 16, 16, 14, 1, 1, 30},   {31, 4, 4, 4, 4, 4, 4},       {17, 17, 17, 17, 17, 17, 14},
        {17, 17, 17, 17, 17, 10, 4},  {17, 17, 17, 21, 21, 21, 10}, {17, 17, 10, 4, 10, 17, 17},
        {17, 17, 17, 10, 4, 4, 4},    {31, 1, 2, 4, 8, 16, 31}};
    static const uint8_t digits[10][7] = {
        {14, 17, 19, 21, 25, 17, 14}, {4, 12, 4, 4, 4, 4, 14},   {14, 17, 1, 2, 4, 8, 31},
        {31, 2, 4, 2, 1, 17, 14},     {2, 6, 10, 18, 31, 2, 2},  {31, 16, 30, 1, 1, 17, 14},
        {6, 8, 16, 30, 17, 17, 14},   {31, 1, 2, 4, 8, 8, 8},    {14, 17, 17, 14, 17, 17, 14},
        {14, 17, 17, 15, 1, 2, 12}};
    static const uint8_t dot[7] = {0, 0, 0, 0, 0, 12, 12}, dash[7] = {0, 0, 0, 31, 0, 0, 0},
                         colon[7] = {0, 12, 12, 0, 12, 12, 0}, bang[7] = {4, 4, 4, 4, 4, 0, 4},
                         blank[7] = {0, 0, 0, 0, 0, 0, 0};
    // Lowercase is folded to uppercase; every other character, space included, gets the blank
    // glyph and so still takes a full cell.
    if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
    if (c >= 'A' && c <= 'Z') return letters[c - 'A'];
    if (c >= '0' && c <= '9') return digits[c - '0'];
    if (c == '.') return dot;
    if (c == '-') return dash;
    if (c == ':') return colon;
    if (c == '!') return bang;
    return blank;
}

// Text centred on (cx, cy) in pixels, each font pixel a square of `scale` pixels, with a
// soft shadow.
void text(Image& im, const std::string& s, double cx, double cy, int scale, Rgb colour) {
    // Each character advances 6 font pixels (5 plus a gap) and the last gap is dropped: "LOADING"
    // at scale 8 is 7 * 6 * 8 - 8 = 328 pixels wide and 56 high.
    int w = int(s.size()) * 6 * scale - scale, h = 7 * scale;
    int x0 = int(cx - w / 2.0), y0 = int(cy - h / 2.0);
    // Pass 0 lays a shadow offset down and right by max(1, scale / 3) (2 at scale 8), blending
    // existing pixels 60% toward black; pass 1 then paints solid ink, so the text must come second
    // to cover its shadow.
    for (int pass = 0; pass < 2; ++pass) {
        int off = pass == 0 ? std::max(1, scale / 3) : 0;
        Rgb c = pass == 0 ? Rgb{0, 0, 0} : colour;
        for (size_t i = 0; i < s.size(); ++i) {
            const uint8_t* g = glyph(s[i]);
            for (int r = 0; r < 7; ++r)
                for (int b = 0; b < 5; ++b) {
                    if (!(g[r] & (16 >> b))) continue;
                    for (int yy = 0; yy < scale; ++yy)
                        for (int xx = 0; xx < scale; ++xx) {
                            int x = x0 + int(i) * 6 * scale + b * scale + xx + off, y = y0 + r * scale + yy + off;
                            // Font pixels falling outside the image are dropped.
                            if (x >= 0 && y >= 0 && x < im.w && y < im.h) im.at(x, y) = pass == 0 ? mix(im.at(x, y), c, 0.6) : c;
                        }
                }
        }
    }
}

// ---------------------------------------------------------------- pictures
Image metal(int w, int h, uint32_t seed, Rgb base, double rust) {
    Image im(w, h);
    im.each([&](double u, double v, int, int) {
        // Every fbm3 here has periods equal to its frequencies (8, 4, 40 by 2), so the texture
        // tiles in both directions.
        double n = fbm3(u * 8, v * 8, 0.5, seed, 6, 8, 8);
        // Noise above 0.45 turns to rust, steepened by 4 * rust before clamping; rust 0 gives no
        // rust at all, higher values widen the patches.
        double patches = smooth(clamp01((fbm3(u * 4, v * 4, 3.5, seed + 50, 5, 4, 4) - 0.45) * 4 * rust));
        double streak = fbm3(u * 40, v * 2, 1.5, seed + 90, 3, 40, 2);
        // Darkens thin strips at the start of each quarter of u and v, each 0.0025 of the image
        // wide.
        double seam = (std::fmod(u * 4, 1.0) < 0.01 || std::fmod(v * 4, 1.0) < 0.01) ? 0.55 : 1.0;
        Rgb metalC = base * (0.75 + 0.35 * n) * (0.9 + 0.1 * streak);
        Rgb rustC = mix(Rgb{0.45, 0.2, 0.07}, Rgb{0.75, 0.38, 0.12}, n) * (0.8 + 0.3 * streak);
        return mix(metalC, rustC, patches) * seam;
    });
    return im;
}

Image sheet(int w, int h) {
    Image im(w, h);
    im.each([&](double u, double v, int, int) {
        // Frequency 64 across u and 2 along v stretches the noise into brushed stripes along v.
        double brushed = fbm3(u * 64, v * 2, 0, 77, 3, 64, 2);
        double fu = std::fmod(u * 3, 1.0), fv = std::fmod(v * 3, 1.0);
        // Distance to the nearest border of the panel, in panel units of a 3 x 3 grid; under 0.006
        // it is drawn as a dark seam.
        double edge = std::min(std::min(fu, 1 - fu), std::min(fv, 1 - fv));
        double c = 0.62 + 0.12 * brushed;
        if (edge < 0.006) c *= 0.45;
        double rx = std::fmod(u * 24, 1.0) - 0.5, ry = edge < 0.05 ? 0 : 1;
        // ry is only a flag: brightens short marks centred in each of 24 columns where they lie
        // within 0.05 of a panel's top or bottom edge.
        if (ry == 0 && std::fabs(rx) < 0.12 && std::min(fv, 1 - fv) < 0.05 + 1e-9) c *= 1.2;
        double dirt = fbm3(u * 6, v * 6, 9, 78, 4, 6, 6);
        // A slight blue cast, then dirt scales brightness between 0.85 and 1.1.
        return Rgb{c, c * 1.01, c * 1.04} * (0.85 + 0.25 * dirt);
    });
    return im;
}

Image hullLayout(int w, int h) {
    Image im(w, h);
    im.each([&](double u, double v, int, int) {
        double n = fbm3(u * 6, v * 6, 2, 31, 4, 6, 6);
        Rgb c = Rgb{0.06, 0.08, 0.14} * (0.7 + 0.6 * n);
        int cu = int(u * 8), cv = int(v * 8);
        double fu = u * 8 - cu, fv = v * 8 - cv;
        // Lines sit only at the low edge of each of the 8 x 8 cells, so the far edges of the image
        // get theirs from the next tile.
        if (fu < 0.03 || fv < 0.03) c = Rgb{0.25, 0.35, 0.5};
        // About one cell in four, by the low two hash bits, gets a horizontal orange bar across
        // its middle.
        if ((hash3(cu, cv, 0, 5) & 3) == 0 && std::fabs(fu - 0.5) < 0.3 && std::fabs(fv - 0.5) < 0.05) c = Rgb{0.9, 0.6, 0.1};
        return c;
    });
    return im;
}

Image parts(int w, int h, uint32_t seed, Rgb tint) {
    Image im(w, h);
    im.each([&](double u, double v, int, int) {
        int cu = int(u * 6), cv = int(v * 6);
        // fu and fv are centred in each of the 6 x 6 cells, running -0.5 to 0.5; the cell hash
        // fixes one of four shapes per cell for a given seed.
        double fu = u * 6 - cu - 0.5, fv = v * 6 - cv - 0.5;
        uint32_t k = hash3(cu, cv, 0, seed);
        double n = fbm3(u * 12, v * 12, 1, seed, 4, 12, 12);
        Rgb c = tint * (0.35 + 0.2 * n);
        double r = std::sqrt(fu * fu + fv * fv);
        switch (k % 4) {
        case 0:  // gear
            // The bool from the cos test adds 0.05 to the outer radius on alternate twelfths of
            // the turn, giving 12 teeth around a hole of radius 0.12.
            if (r < 0.38 + 0.05 * (std::cos(std::atan2(fv, fu) * 12) > 0) && r > 0.12) c = tint * (0.7 + 0.3 * n);
            break;
        case 1:  // bolt head
            if (std::max(std::fabs(fu), std::fabs(fv)) < 0.3) c = tint * (0.6 + 0.2 * n);
            if (r < 0.12) c = tint * 0.3;
            break;
        case 2:  // pipe
            if (std::fabs(fv) < 0.15) c = tint * (0.8 - 2 * std::fabs(fv) + 0.2 * n);
            break;
        default:  // grille
            // Adding 10 keeps the fmod argument positive, since fmod of a negative fu would be
            // negative and always below 0.05.
            if (std::fabs(fu) < 0.4 && std::fabs(fv) < 0.4 && std::fmod(fu + 10, 0.1) < 0.05) c = tint * 0.25;
        }
        return c;
    });
    return im;
}

// Equirectangular planet surface from a palette of land heights.
Image planet(int w, int h, uint32_t seed, std::vector<Rgb> palette, double bands) {
    Image im(w, h);
    im.each([&](double u, double v, int, int) {
        // Sampling the noise on the unit sphere rather than in u, v removes the seam at u = 0/1
        // and the pinch at the poles.
        double lon = 2 * kPi * u, lat = kPi * v;
        double x = std::sin(lat) * std::cos(lon), y = std::sin(lat) * std::sin(lon), z = std::cos(lat);
        double n = fbm3(x * 2.5 + 10, y * 2.5 + 10, z * 2.5 + 10, seed, 7);
        // bands adds ripples along z, that is by latitude; bands 0 leaves plain noise.
        n = clamp01(n + bands * 0.25 * std::sin(z * 12 + 4 * n));
        // With four colours and n = 0.5, t = 1.5 and the pixel lies halfway between palette[1] and
        // palette[2]; i is capped at size - 2 so n = 1 uses the last pair at fraction 1. The
        // palette needs at least two entries.
        double t = n * (palette.size() - 1);
        int i = std::min(int(t), int(palette.size()) - 2);
        Rgb c = mix(palette[i], palette[i + 1], t - i);
        double craters = fbm3(x * 9 + 3, y * 9 + 3, z * 9 + 3, seed + 9, 3);
        return c * (0.8 + 0.4 * craters);
    });
    return im;
}

Image skyFace(int face, int w, int h) {
    // Faces follow the order of the names in draw, which passes the matching index.
    static const double corners[6][4][3] = {
        {{1, -1, -1}, {-1, -1, -1}, {-1, -1, 1}, {1, -1, 1}}, {{1, -1, -1}, {1, 1, -1}, {-1, 1, -1}, {-1, -1, -1}},
        {{-1, 1, -1}, {1, 1, -1}, {1, 1, 1}, {-1, 1, 1}},     {{-1, -1, -1}, {-1, 1, -1}, {-1, 1, 1}, {-1, -1, 1}},
        {{1, 1, -1}, {1, -1, -1}, {1, -1, 1}, {1, 1, 1}},     {{-1, -1, 1}, {-1, 1, 1}, {1, 1, 1}, {1, -1, 1}}};
    const auto& c = corners[face];
    Image im(w, h);
    im.each([&](double u, double v, int, int) {
        // Corner 3 has texture (0, 0), corner 2 (1, 0), corner 0 (0, 1).
        double p[3];
        // Walks the face from corner 3 along its two edges, then normalises to a view direction; u
        // = v = 0.5 gives the face centre.
        for (int k = 0; k < 3; ++k) p[k] = c[3][k] + u * (c[2][k] - c[3][k]) + v * (c[0][k] - c[3][k]);
        double l = std::sqrt(p[0] * p[0] + p[1] * p[1] + p[2] * p[2]);
        double x = p[0] / l, y = p[1] / l, z = p[2] / l;
        double neb = fbm3(x * 2 + 5, y * 2 + 5, z * 2 + 5, 101, 6);
        // A Gaussian glow around the plane z * 0.8 + x * 0.6 = 0.
        double band = std::exp(-std::pow((z * 0.8 + x * 0.6) * 3.0, 2));
        Rgb col = Rgb{0.01, 0.01, 0.03} + Rgb{0.35, 0.12, 0.45} * (std::pow(clamp01(neb * 1.4 - 0.35), 2) * 1.5) +
                  Rgb{0.1, 0.2, 0.45} * (band * (0.3 + 0.7 * neb));
        // Stars: one candidate per cell of a fine grid on the sphere.
        double sx = x * 180, sy = y * 180, sz = z * 180;
        // Grid cells of 1/180 on the direction; 12 in 1024 of them hold a star at a random spot,
        // and its glow is drawn only inside its own cell.
        int ix = int(std::floor(sx)), iy = int(std::floor(sy)), iz = int(std::floor(sz));
        uint32_t hsh = hash3(ix, iy, iz, 7);
        if ((hsh & 1023) < 12) {
            double cx = ix + rnd3(ix, iy, iz, 8), cy = iy + rnd3(ix, iy, iz, 9), cz = iz + rnd3(ix, iy, iz, 10);
            double d2 = (sx - cx) * (sx - cx) + (sy - cy) * (sy - cy) + (sz - cz) * (sz - cz);
            double b = std::exp(-d2 * 30) * (0.5 + rnd3(ix, iy, iz, 11));
            col = col + Rgb{b, b, b * 1.1};
        }
        return col;
    });
    return im;
}

Image titleCard(int w, int h, uint32_t seed, Rgb a, Rgb b, const std::vector<std::string>& lines, int scale, Rgb ink) {
    Image im(w, h);
    im.each([&](double u, double v, int, int) {
        double n = fbm3(u * 5, v * 5, 2, seed, 5);
        // Darkens toward the corners: at a corner hypot is 0.707, times 1.4 squared is 0.98,
        // leaving 0.41 of the colour.
        double vign = 1 - 0.6 * std::pow(std::hypot(u - 0.5, v - 0.5) * 1.4, 2);
        return mix(a, b, clamp01(v * 0.7 + n * 0.6)) * vign;
    });
    double lineH = 10.0 * scale;
    // Centres the block of lines: two lines at scale 8 are 80 pixels apart, at h / 2 - 40 and h /
    // 2 + 40. The first line is drawn at scale + scale / 2, so 13 when scale is 9.
    double y = h / 2.0 - (lines.size() - 1) * lineH / 2;
    for (size_t i = 0; i < lines.size(); ++i, y += lineH) text(im, lines[i], w / 2.0, y, i == 0 ? scale + scale / 2 : scale, ink);
    return im;
}

Image mountains(int w, int h) {
    Image im(w, h);
    im.each([&](double u, double v, int, int) {
        Rgb sky = mix(Rgb{0.95, 0.75, 0.55}, Rgb{0.2, 0.3, 0.6}, clamp01(1 - v * 1.3));
        // Layers go back to front, each later one overriding where v lies below its ridge; ridges
        // sit lower and shade grows darker with the layer (0.3 for layer 0, 0.15 for layer 3), and
        // only the first two get a snow strip 0.03 deep.
        for (int layer = 0; layer < 4; ++layer) {
            double ridge = 0.35 + 0.12 * layer + 0.18 * fbm3(u * (3 + layer), layer * 7.0, 0, 55 + layer, 5);
            if (v > ridge) {
                double shade = 0.15 + 0.15 * (3 - layer) / 3.0;
                Rgb rock = Rgb{shade * 0.9, shade, shade * 1.2};
                double snow = v < ridge + 0.03 && layer < 2 ? 1.0 : 0.0;
                sky = mix(rock, Rgb{0.95, 0.95, 1}, snow * 0.8);
            }
        }
        return sky;
    });
    text(im, "URAL", w / 2.0, h * 0.15, 10, Rgb{1, 1, 1});
    return im;
}

bool savePng(const std::string& path, const Image& im) {
    // Packed 3-byte RGB rows, so the stride is w * 3.
    std::vector<uint8_t> px(size_t(im.w) * im.h * 3);
    for (size_t i = 0; i < im.px.size(); ++i) {
        px[3 * i] = uint8_t(std::lround(clamp01(im.px[i].r) * 255));
        px[3 * i + 1] = uint8_t(std::lround(clamp01(im.px[i].g) * 255));
        px[3 * i + 2] = uint8_t(std::lround(clamp01(im.px[i].b) * 255));
    }
    return stbi_write_png(path.c_str(), im.w, im.h, 3, px.data(), im.w * 3) != 0;
}

bool saveJpeg(const std::string& path, const Image& im) {
    std::vector<uint8_t> px(size_t(im.w) * im.h * 3);
    for (size_t i = 0; i < im.px.size(); ++i) {
        px[3 * i] = uint8_t(std::lround(clamp01(im.px[i].r) * 255));
        px[3 * i + 1] = uint8_t(std::lround(clamp01(im.px[i].g) * 255));
        px[3 * i + 2] = uint8_t(std::lround(clamp01(im.px[i].b) * 255));
    }
    // JPEG at quality 90, from the same clamped bytes as savePng.
    return stbi_write_jpg(path.c_str(), im.w, im.h, 3, px.data(), 90) != 0;
}

// Uncompressed 32-bit DDS (B8G8R8A8 masks), every pixel opaque white.
bool saveWhiteDds(const std::string& path, int w, int h) {
    // 32 words give the 4-byte magic and the 124-byte header; slots not set stay zero.
    uint32_t hdr[32] = {0};
    hdr[0] = 0x20534444;  // "DDS "
    hdr[1] = 124;
    hdr[2] = 0x1 | 0x2 | 0x4 | 0x8 | 0x1000;  // caps, height, width, pitch, pixel format
    hdr[3] = uint32_t(h);
    hdr[4] = uint32_t(w);
    hdr[5] = uint32_t(w) * 4;
    hdr[19] = 32;                  // pixel format size
    hdr[20] = 0x40 | 0x1;          // RGB with alpha
    hdr[22] = 32;                  // bits per pixel
    hdr[23] = 0x00ff0000;          // red mask
    hdr[24] = 0x0000ff00;          // green
    hdr[25] = 0x000000ff;          // blue
    hdr[26] = 0xff000000;          // alpha
    hdr[27] = 0x1000;              // texture
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    bool ok = std::fwrite(hdr, 4, 32, f) == 32;
    std::vector<uint32_t> px(size_t(w) * h, 0xffffffffu);
    ok = ok && std::fwrite(px.data(), 4, px.size(), f) == px.size();
    // The file is closed even when a write failed, and the result is true only when both writes
    // and the close succeed.
    return std::fclose(f) == 0 && ok;
}

// The first matching substring wins, so longer names must come first: "rusted.jpg.001" and
// "czesci_planeta.jpg.001" are tested before the names they contain. Matching is case-sensitive, a
// skybox path with no face name falls through to the later tests, and anything unmatched gets a
// grey "IMAGE" card.
Image draw(const ImageFile& f) {
    const std::string& p = f.path;
    int w = f.width, h = f.height;
    auto has = [&](const char* s) { return p.find(s) != std::string::npos; };
    if (has("skybox")) {
        const char* names[6] = {"back", "down", "front", "left", "right", "up"};
        for (int i = 0; i < 6; ++i)
            if (has(names[i])) return skyFace(i, w, h);
    }
    if (has("loading")) return titleCard(w, h, 3, {0.05, 0.05, 0.08}, {0.2, 0.05, 0.05}, {"LOADING", "PLEASE WAIT"}, 8, {1, 0.85, 0.6});
    if (has("rysunek_ural")) return mountains(w, h);
    if (has("rusted2")) return metal(w, h, 12, {0.5, 0.48, 0.45}, 1.4);
    if (has("rusted.jpg.001")) return metal(w, h, 13, {0.6, 0.6, 0.6}, 0.8);
    if (has("rusted.jpg")) return metal(w, h, 14, {0.55, 0.52, 0.5}, 1.1);
    if (has("blacha")) return sheet(w, h);
    if (has("statek2")) return hullLayout(w, h);
    if (has("czesci.jpg")) return parts(w, h, 21, {0.8, 0.75, 0.65});
    if (has("czesci_planeta2")) return parts(w, h, 22, {0.55, 0.7, 0.9});
    if (has("czesci_planeta.jpg.001")) return parts(w, h, 23, {0.9, 0.6, 0.4});
    if (has("czesci_planeta.jpg")) return parts(w, h, 24, {0.6, 0.9, 0.6});
    if (has("planet_phobos")) return planet(w, h, 31, {{0.25, 0.2, 0.17}, {0.45, 0.38, 0.3}, {0.6, 0.52, 0.42}, {0.75, 0.7, 0.6}}, 0);
    if (has("planet_Telos")) return planet(w, h, 32, {{0.05, 0.15, 0.45}, {0.1, 0.35, 0.6}, {0.2, 0.5, 0.25}, {0.5, 0.45, 0.3}, {0.95, 0.95, 0.95}}, 0.2);
    if (has("Avalon")) return planet(w, h, 33, {{0.6, 0.3, 0.15}, {0.85, 0.6, 0.35}, {0.95, 0.85, 0.6}, {0.7, 0.4, 0.3}}, 1.0);
    if (has("planet_rock")) return planet(w, h, 34, {{0.2, 0.2, 0.22}, {0.4, 0.38, 0.36}, {0.55, 0.5, 0.48}, {0.3, 0.28, 0.3}}, 0);
    if (has("pl6")) return planet(w, h, 35, {{0.1, 0.3, 0.2}, {0.2, 0.55, 0.45}, {0.5, 0.8, 0.7}, {0.9, 0.95, 0.9}}, 0.6);
    if (has("sun")) return planet(w, h, 36, {{1, 0.45, 0.05}, {1, 0.7, 0.2}, {1, 0.9, 0.5}, {1, 1, 0.85}}, 0.3);
    if (has("wrak2")) return titleCard(w, h, 41, {0.1, 0.08, 0.06}, {0.35, 0.2, 0.1}, {"THE WRECK", "DRIFTING SINCE 2087"}, 7, {1, 0.8, 0.55});
    if (has("zizodud")) return titleCard(w, h, 42, {0.02, 0.05, 0.12}, {0.05, 0.2, 0.35}, {"ZIZODUD", "PRESENTS"}, 9, {0.7, 0.95, 1});
    if (has("kredyty_2")) return titleCard(w, h, 43, {0.02, 0.02, 0.05}, {0.1, 0.05, 0.2}, {"CREDITS", "CODE: THE TEAM", "MUSIC: SYNTHESIZED"}, 6, {1, 1, 1});
    if (has("kredyty_1")) return titleCard(w, h, 44, {0.02, 0.04, 0.02}, {0.05, 0.2, 0.1}, {"GREETINGS", "TO ALL DEMOSCENERS", "KEEP CODING!"}, 6, {0.85, 1, 0.85});
    if (has("DREAMS")) return titleCard(w, h, 45, {0.05, 0.02, 0.1}, {0.4, 0.1, 0.3}, {"DREAMS", "NEVER END"}, 9, {1, 0.9, 1});
    return titleCard(w, h, 99, {0.3, 0.3, 0.3}, {0.5, 0.5, 0.5}, {"IMAGE"}, 6, {1, 1, 1});
}

}  // namespace

bool writeImage(const ImageFile& img, const std::string& root, std::string& error) {
    // create_directories without an error code throws std::filesystem::filesystem_error if it
    // cannot create the directories.
    std::filesystem::path out = std::filesystem::path(root) / nativeRelative(img.path);
    std::filesystem::create_directories(out.parent_path());
    bool ok;
    if (img.kind == ImageKind::Dds) {
        ok = saveWhiteDds(out.string(), img.width, img.height);
    } else {
        Image im = draw(img);
        // Kinds other than Dds and Png are written as JPEG; error is touched only on failure.
        ok = img.kind == ImageKind::Png ? savePng(out.string(), im) : saveJpeg(out.string(), im);
    }
    if (!ok) error = "cannot write " + out.string();
    return ok;
}

}  // namespace content
