// Pixel generators of the texture cache: buffer fill, noise, IFS fractal, value noise, blobs and
// the Mandelbrot image. Each works in place on a 2048 x 2048 buffer; the random ones draw from the
// process-wide sequence in a fixed order, so an image is defined by the state it starts from.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/crt_rand.h"
#include "runtime/texture_cache.h"
#include "texgen/texgen.h"

int g_pictureBlobDensity = 32;

namespace {

constexpr int kSize = kGeneratedSize;
constexpr int kSizeLog2 = 11;
static_assert((1 << kSizeLog2) == kSize, "image side is a power of two");

// A grey level whose alpha equals the level.
inline unsigned grey(unsigned level) { return level * 0x01010101u; }

}  // namespace

void TextureCache::fill(unsigned value)
{
    if (m_pixels)
        std::fill(m_pixels, m_pixels + kGeneratedPixels, value);
}

// ---------------------------------------------------------------------------
// Noise and fractal.

void texgen::noiseImage(unsigned* pixels)
{
    crt::RandStream rnd;
    for (size_t p = 0; p < kGeneratedPixels; ++p)
        pixels[p] = unsigned(rnd());
}

void texgen::fractalImage(unsigned* pixels, uint32_t iterations)
{
    static const float a[5] = {0.195f, 0.462f, -0.637f, -0.035f, -0.058f};
    static const float b[5] = {-0.488f, 0.414f, 0.0f, 0.07f, -0.07f};
    static const float c[5] = {0.344f, -0.252f, 0.0f, -0.469f, 0.453f};
    static const float d[5] = {0.443f, 0.361f, 0.501f, 0.022f, -0.111f};
    static const float e[5] = {0.4431f, 0.2511f, 0.8562f, 0.4884f, 0.5976f};
    static const float f[5] = {0.2452f, 0.5692f, 0.2512f, 0.5069f, 0.0969f};

    // The buffer serves as the table of hit counts (it starts at 0).
    {
        crt::RandStream rnd;
        float x = 0.5f, y = 0.5f;
        for (uint32_t n = 0; n < iterations; ++n)
        {
            const int k = rnd() % 5;
            const float nx = a[k] * x + b[k] * y + e[k];
            const float ny = c[k] * x + d[k] * y + f[k];
            x = nx;
            y = ny;
            const float px = (x - 0.5f) * 0.85f + 0.5f;
            const float py = 0.35f - (y - 0.5f) * 0.85f;
            // The maps are contractions: the orbit stays within a few units of the image.
            const int64_t idx = int64_t(py * 2048.0f) * 2048 + int64_t(px * 2048.0f);
            // Pixel 0 is never counted; a point left of the image lands at the end of the row above.
            if (idx > 0 && idx < int64_t(kGeneratedPixels))
                pixels[idx]++;
        }
    }
    for (size_t p = 0; p < kGeneratedPixels; ++p)
    {
        const unsigned n = pixels[p];
        const unsigned level = std::min(n, 255u);
        pixels[p] = (((level * 258u * 258u) >> 1) & 0xFFFFFFu) | (n > 0 ? 0xFF000000u : 0u);
    }
}

// ---------------------------------------------------------------------------
// Value noise.

void TextureCache::valueNoise(unsigned short octaves, unsigned short base)
{
    if (!m_pixels)
        return;
    fill(0x00F0F0F0u);  // red, green and blue 240; the alpha byte accumulates from 0

    // Octave o has 2^(base + o) cells across, each s = 2048 / 2^(base + o) pixels wide, and adds
    // trunc(v) >> o to the alpha byte, where v (0 to 254) interpolates the cell's four corners.
    // - Octaves whose cells are smaller than a pixel reach no pixel and draw nothing.
    // - From octave 8 on, trunc(v) >> o is 0: such octaves draw their grid and change no pixel.
    // - Interpolation is exact in integers: with fx = k / s and fy = l / s, v * s * s is the integer
    //   ((g00 (s - k) + g10 k)(s - l) + (g01 (s - k) + g11 k) l), below 2^22, which single
    //   precision also holds exactly; so trunc(v) = that integer >> (2 log2 s).
    std::vector<int> grid;  // grid[j * g + i]: the value of corner (i along x, j along y)
    std::vector<int> column;
    crt::RandStream rnd;
    for (unsigned o = 1; o <= octaves; ++o)
    {
        const unsigned cells_log2 = unsigned(base) + o;
        if (cells_log2 > unsigned(kSizeLog2))
            break;
        const int g = 1 << cells_log2;
        const int shift = kSizeLog2 - int(cells_log2);  // log2 of the cell width s
        const int s = 1 << shift;
        const bool adds = o < 8;
        if (!adds)
        {
            rnd.skip(uint64_t(g) * uint64_t(g));
            continue;
        }
        grid.resize(size_t(g) * g);
        for (int i = 0; i < g; ++i)
            for (int j = 0; j < g; ++j)
                grid[size_t(j) * g + i] = rnd() % 255;

        column.resize(size_t(g));
        for (int y = 0; y < kSize; ++y)
        {
            const int j = y >> shift, j1 = (j + 1) & (g - 1), l = y & (s - 1);
            const int* top = &grid[size_t(j) * g];
            const int* bottom = &grid[size_t(j1) * g];
            // The corners interpolated along y first: column[i] = (g(i, j) (s - l) + g(i, j1) l).
            for (int i = 0; i < g; ++i)
                column[i] = top[i] * (s - l) + bottom[i] * l;
            unsigned* row = m_pixels + size_t(y) * kSize;
            for (int i = 0; i < g; ++i)
            {
                const int left = column[i], right = column[(i + 1) & (g - 1)];
                unsigned* cell = row + size_t(i) * s;
                for (int k = 0; k < s; ++k)
                {
                    const unsigned v = unsigned(left * (s - k) + right * k) >> (2 * shift);
                    cell[k] += (v >> o) << 24;  // the alpha byte; the sum stays below 256
                }
            }
        }
    }
    for (size_t p = 0; p < kGeneratedPixels; ++p)
        m_pixels[p] = grey(m_pixels[p] >> 24);
}

// ---------------------------------------------------------------------------
// Blobs.

void TextureCache::addBlob(float x, float y, int value, int radius)
{
    // A pixel is reached when d2 = (i - x)^2 + (j - y)^2 <= radius (the radius itself, not its
    // square) and then gains trunc(value - 255 d2 / radius). So only pixels within sqrt(radius) of
    // the centre can change, and with value <= 0 none does: the scan keeps to that square.
    if (!m_pixels || value <= 0 || radius <= 0)
        return;
    const float reach = std::sqrt(float(radius)) + 2.0f;
    if (!(x > -reach && x < float(kSize) + reach && y > -reach && y < float(kSize) + reach))
        return;  // also NaN
    const int64_t tx = int64_t(x), ty = int64_t(y);
    const int64_t i0 = std::max({tx - radius, int64_t(std::floor(x - reach)), int64_t(0)});
    const int64_t i1 = std::min({tx + radius - 1, int64_t(std::ceil(x + reach)), int64_t(kSize - 1)});
    const int64_t j0 = std::max({ty - radius, int64_t(std::floor(y - reach)), int64_t(0)});
    const int64_t j1 = std::min({ty + radius - 1, int64_t(std::ceil(y + reach)), int64_t(kSize - 1)});
    const float fvalue = float(value), fradius = float(radius);
    for (int64_t j = j0; j <= j1; ++j)
    {
        const float dy = float(j) - y;
        unsigned* row = m_pixels + j * kSize;
        for (int64_t i = i0; i <= i1; ++i)
        {
            const float dx = float(i) - x;
            const float d2 = dx * dx + dy * dy;
            if (d2 > fradius)
                continue;
            const int add = int(fvalue - 255.0f * d2 / fradius);
            if (add <= 0)
                continue;
            // The low byte gains add, saturating at 255 (the blob image holds nothing above it).
            const unsigned word = row[i];
            row[i] = (word & ~0xFFu) | std::min((word & 0xFFu) + unsigned(add), 255u);
        }
    }
}

void TextureCache::blobField()
{
    // The current image is the picture that steers the second pass; the blobs go into a new,
    // black buffer, which becomes the scratch image. No picture reads as black.
    std::unique_ptr<unsigned[]> picture(m_pixels);
    m_pixels = nullptr;
    m_pixels = new unsigned[kGeneratedPixels]();

    crt::RandStream rnd;
    for (int n = 0; n < 16384; ++n)
    {
        const int x = rnd() % 2048;
        const int y = rnd() % 2048;
        const int v = rnd() % 128;
        addBlob(float(x), float(y), v, 32);
    }
    const uint32_t picture_blobs = uint32_t(g_pictureBlobDensity) * 2048u * 2048u / 1024u;
    for (uint32_t n = 0; n < picture_blobs; ++n)
    {
        const int x = rnd() % 2048;
        const int y = rnd() % 2048;
        const int v = picture ? int(picture[size_t(y) * kSize + x] & 0xFFu) * 3 / 5 : 0;
        addBlob(float(x), float(y), v, 32);
    }
    for (size_t p = 0; p < kGeneratedPixels; ++p)
        m_pixels[p] = grey(m_pixels[p]);
}

// ---------------------------------------------------------------------------
// Mandelbrot.

unsigned TextureCache::mandelbrotIterations(double cx, double cy)
{
    double x = cx, y = cy;
    unsigned n = 0;
    while (n < 255)
    {
        const double nx = x * x - y * y + cx;
        const double ny = (2 * x) * y + cy;
        x = nx;
        y = ny;
        if (std::fabs(x) + std::fabs(y) > 8)
            return n;
        n = n + 1;
    }
    return 255;
}

namespace {

typedef double Lanes __attribute__((vector_size(32)));
typedef int64_t LaneMask __attribute__((vector_size(32)));
constexpr int kLanes = 4;

// mandelbrotIterations of four points at once, lane by lane the same operations in the same order
// (hence the same results; no fused multiply-add): a lane that has escaped keeps its count and is
// masked from then on. An AVX2 build of it is chosen at run time where the processor has AVX2.
__attribute__((target_clones("avx2", "default"))) void mandelbrot4(const double cx_in[kLanes], double cy_in,
                                                                   unsigned out[kLanes])
{
    Lanes cx, cy;
    for (int l = 0; l < kLanes; ++l)
    {
        cx[l] = cx_in[l];
        cy[l] = cy_in;
    }
    const LaneMask abs_mask = {INT64_MAX, INT64_MAX, INT64_MAX, INT64_MAX};
    const Lanes bound = {8.0, 8.0, 8.0, 8.0};
    Lanes x = cx, y = cy;
    LaneMask escaped = {0, 0, 0, 0};
    LaneMask count = {255, 255, 255, 255};
    for (int64_t n = 0; n < 255; ++n)
    {
        const Lanes nx = x * x - y * y + cx;
        const Lanes ny = (2 * x) * y + cy;
        x = nx;
        y = ny;
        const Lanes ax = (Lanes)((LaneMask)x & abs_mask), ay = (Lanes)((LaneMask)y & abs_mask);
        const LaneMask out_now = (ax + ay) > bound;
        const LaneMask first = out_now & ~escaped;
        count = (count & ~first) | (first & n);
        escaped |= out_now;
        if ((escaped[0] & escaped[1] & escaped[2] & escaped[3]) != 0)
            break;
    }
    for (int l = 0; l < kLanes; ++l)
        out[l] = unsigned(count[l]);
}

}  // namespace

void texgen::mandelbrotImage(unsigned* pixels)
{
    // Pixel (i, j) samples cx = (i - 1024) / 8192 - 0.1, cy = (j - 1024) / 8192 + 1.02.
    double cx[kSize];
    for (int i = 0; i < kSize; ++i)
        cx[i] = (i - 1024) * 0.0001220703125 - 0.1;
    for (int j = 0; j < kSize; ++j)
    {
        const double cy = (j - 1024) * 0.0001220703125 + 1.02;
        unsigned* row = pixels + size_t(j) * kSize;
        for (int i = 0; i < kSize; i += kLanes)
        {
            unsigned n[kLanes];
            mandelbrot4(cx + i, cy, n);
            for (int l = 0; l < kLanes; ++l)
                row[i + l] = grey(n[l]);
        }
    }
}
