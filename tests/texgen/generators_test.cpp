// The run-time rand sequence and the pixel generators, on buffers of the test's own (no device).
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "platform/crt_rand.h"
#include "runtime/texture_cache.h"
#include "texgen/texgen.h"

namespace {

constexpr int N = kGeneratedSize;

// The value of draw number k (counting from 1) of the sequence that starts at state 1.
int drawFromStart(uint64_t k) { return crt::randValue(crt::randStateAfter(1, k)); }

// A cache whose scratch image is set up the way generateTexture sets it (all words 0).
class Generators : public ::testing::Test
{
protected:
    void SetUp() override
    {
        cache = std::make_unique<TextureCache>();
        cache->m_pixels = new unsigned[kGeneratedPixels]();
        crt::setRandState(1);
        g_pictureBlobDensity = 32;
    }
    void TearDown() override
    {
        delete[] cache->m_pixels;
        cache->m_pixels = nullptr;
        g_pictureBlobDensity = 32;
    }
    unsigned& at(int x, int y) { return cache->m_pixels[size_t(y) * N + x]; }
    // Every word a grey level whose alpha is the level.
    bool allGrey()
    {
        for (size_t p = 0; p < kGeneratedPixels; ++p)
            if (cache->m_pixels[p] != (cache->m_pixels[p] & 0xFF) * 0x01010101u)
                return false;
        return true;
    }
    std::unique_ptr<TextureCache> cache;
};

}  // namespace

TEST(CrtRand, SequenceFromStateOne)
{
    crt::setRandState(1);
    const int expected[] = {41, 18467, 6334, 26500, 19169, 15724, 11478, 29358, 26962, 24464};
    for (int v : expected)
        EXPECT_EQ(crt::rand(), v);

    // Streams and rand() form one sequence; the jump gives the state after n draws.
    crt::setRandState(1);
    for (int i = 0; i < 5; ++i)
        crt::rand();
    {
        crt::RandStream rnd;
        for (int i = 5; i < 9; ++i)
            EXPECT_EQ(rnd(), expected[i]);
    }
    EXPECT_EQ(crt::rand(), expected[9]);
    for (uint64_t n : {0ull, 1ull, 2ull, 1000ull, 4194304ull})
    {
        uint32_t s = 1;
        for (uint64_t i = 0; i < n; ++i)
            s = crt::nextRandState(s);
        EXPECT_EQ(crt::randStateAfter(1, n), s) << n;
    }
    // Values stay in 0..32767 across the wrap of the 32-bit state.
    crt::setRandState(0xFFFFFFFFu);
    for (int i = 0; i < 1000; ++i)
    {
        const int v = crt::rand();
        ASSERT_GE(v, 0);
        ASSERT_LE(v, crt::kRandMax);
    }
}

TEST_F(Generators, FillAndNoise)
{
    cache->fill(0xA1B2C3D4u);
    EXPECT_EQ(at(0, 0), 0xA1B2C3D4u);
    EXPECT_EQ(at(N - 1, N - 1), 0xA1B2C3D4u);

    texgen::noiseImage(cache->m_pixels);
    // Row by row, left to right, one draw per word.
    EXPECT_EQ(at(0, 0), 41u);
    EXPECT_EQ(at(1, 0), 18467u);
    EXPECT_EQ(at(0, 1), unsigned(drawFromStart(N + 1)));
    EXPECT_EQ(at(N - 1, N - 1), unsigned(drawFromStart(kGeneratedPixels)));
    EXPECT_EQ(crt::randState(), crt::randStateAfter(1, kGeneratedPixels));
    unsigned above = 0;
    for (size_t p = 0; p < kGeneratedPixels; ++p)
    {
        ASSERT_EQ(cache->m_pixels[p] & 0xFFFF8000u, 0u) << p;  // green below 128, blue and alpha 0
        above += cache->m_pixels[p] > 16383 ? 1 : 0;
    }
    EXPECT_NEAR(double(above) / kGeneratedPixels, 0.5, 0.01);
}

TEST_F(Generators, FractalFirstStepAndColours)
{
    // The first draw, 41, picks map 1: (0.5, 0.5) -> (0.6891, 0.6237), drawn at
    // px = 0.660735, py = 0.244855: pixel (1353, 501), hit once.
    texgen::fractalImage(cache->m_pixels, 1);
    EXPECT_EQ(at(1353, 501), 0xFF008202u);  // red 2, green 130, blue 0, alpha 255
    size_t hit = 0;
    for (size_t p = 0; p < kGeneratedPixels; ++p)
        hit += cache->m_pixels[p] != 0;
    EXPECT_EQ(hit, 1u);
}

TEST_F(Generators, FractalImage)
{
    texgen::fractalImage(cache->m_pixels);
    EXPECT_EQ(crt::randState(), crt::randStateAfter(1, texgen::kFractalIterations));
    EXPECT_EQ(at(0, 0), 0u);  // never counted

    // Every word is the colour of a count: 0 for none, else ((c * 258 * 258) >> 1) with alpha 255.
    std::vector<unsigned> colour_of(256);
    for (unsigned c = 0; c < 256; ++c)
        colour_of[c] = c == 0 ? 0u : ((c * 258u * 258u) >> 1) | 0xFF000000u;
    size_t hit = 0, once = 0, saturated = 0, top_half = 0;
    for (int y = 0; y < N; ++y)
        for (int x = 0; x < N; ++x)
        {
            const unsigned w = at(x, y);
            if (w == 0)
                continue;
            const unsigned c = ((w & 0xFFFFFF) * 2 + 1) / (258 * 258);
            ASSERT_TRUE(c >= 1 && c <= 255 && colour_of[c] == w) << std::hex << w << " at " << x << "," << y;
            hit++;
            once += c == 1;
            saturated += c == 255;
            top_half += y < N / 2;
        }
    EXPECT_EQ(colour_of[255], 0xFF817FFEu);
    // The tree: a crown in the upper half of the image and a trunk below it; tens of thousands of
    // pixels, the trunk and branches counted 255 times or more, the twigs once.
    EXPECT_GT(hit, 50000u);
    EXPECT_LT(hit, kGeneratedPixels / 4);
    EXPECT_GT(once, 1000u);
    EXPECT_GT(saturated, 1000u);
    EXPECT_GT(top_half, hit / 2);
}

TEST_F(Generators, ValueNoise)
{
    cache->valueNoise(8, 3);
    EXPECT_EQ(crt::randState(), crt::randStateAfter(1, 5592320));
    EXPECT_TRUE(allGrey());

    // Octave o (1..8) has g = 2^(3+o) cells of s = 2048 / g pixels and draws grid[i][j] (i along
    // x, outer; j along y, inner) as draws start_o + i * g + j.
    auto grid = [](int o, int i, int j) {
        uint64_t start = 1;
        for (int p = 1; p < o; ++p)
            start += uint64_t(1) << (2 * (3 + p));
        const int g = 1 << (3 + o);
        return drawFromStart(start + uint64_t(i) * g + j) % 255;
    };
    auto cellWidth = [](int o) { return 2048 >> (3 + o); };

    // Grid corners of every octave: (0, 0), (128, 0) and (0, 128) tell the axes apart.
    unsigned origin = 0, right = 0, down = 0;
    for (int o = 1; o <= 8; ++o)
    {
        origin += unsigned(grid(o, 0, 0)) >> o;
        right += unsigned(grid(o, 128 / cellWidth(o), 0)) >> o;
        down += unsigned(grid(o, 0, 128 / cellWidth(o))) >> o;
    }
    EXPECT_EQ(at(0, 0) & 0xFF, origin);
    EXPECT_EQ(at(128, 0) & 0xFF, right);
    EXPECT_EQ(at(0, 128) & 0xFF, down);

    // Inside a cell: (64, 0) lies half-way across octave 1's first cell.
    unsigned half = unsigned((grid(1, 0, 0) + grid(1, 1, 0)) / 2) >> 1;
    for (int o = 2; o <= 8; ++o)
        half += unsigned(grid(o, 64 / cellWidth(o), 0)) >> o;
    EXPECT_EQ(at(64, 0) & 0xFF, half);

    // The last column interpolates toward the first: the image tiles.
    unsigned last = 0;
    for (int o = 1; o <= 8; ++o)
    {
        const int s = cellWidth(o), g = 2048 / s;
        last += unsigned((grid(o, g - 1, 0) * 1 + grid(o, 0, 0) * (s - 1)) / s) >> o;
    }
    EXPECT_EQ(at(N - 1, 0) & 0xFF, last);
    int worst_seam = 0;
    for (int y = 0; y < N; ++y)
        worst_seam = std::max(worst_seam, std::abs(int(at(N - 1, y) & 0xFF) - int(at(0, y) & 0xFF)));
    for (int x = 0; x < N; ++x)
        worst_seam = std::max(worst_seam, std::abs(int(at(x, N - 1) & 0xFF) - int(at(x, 0) & 0xFF)));
    // Across the seam the image changes no more than between any two neighbours inside it.
    int worst_step = 0;
    for (int y = 0; y + 1 < N; ++y)
        for (int x = 0; x + 1 < N; ++x)
            worst_step = std::max({worst_step, std::abs(int(at(x + 1, y) & 0xFF) - int(at(x, y) & 0xFF)),
                                   std::abs(int(at(x, y + 1) & 0xFF) - int(at(x, y) & 0xFF))});
    EXPECT_LE(worst_seam, worst_step);
    EXPECT_LE(worst_step, 8);
}

TEST_F(Generators, ValueNoiseWithCellsBelowAPixelStopsThere)
{
    // 2^(8 + 6) cells would be finer than a pixel from octave 4 on: those octaves draw nothing.
    cache->valueNoise(8, 6);
    EXPECT_EQ(crt::randState(), crt::randStateAfter(1, (1u << 14) + (1u << 16) + (1u << 18) + (1u << 20) + (1u << 22)));
    EXPECT_TRUE(allGrey());
}

TEST_F(Generators, AddBlob)
{
    struct Case
    {
        const char* what;
        float x, y;
        int value, radius;
        int px, py;
        unsigned before, after;
    };
    const Case cases[] = {
        {"centre", 100, 100, 100, 32, 100, 100, 0, 100},
        {"one pixel off", 100, 100, 100, 32, 101, 100, 0, 92},           // 100 - 255 / 32
        {"d2 = 8", 100, 100, 100, 32, 102, 102, 0, 36},                  // 100 - 63.75
        {"d2 = 25, full value", 100, 100, 255, 32, 105, 100, 0, 55},     // 255 - 199.2
        {"d2 = 29", 100, 100, 255, 32, 105, 102, 0, 23},
        {"d2 = 36 > radius", 100, 100, 255, 32, 106, 100, 0, 0},         // distance 6: out of reach
        {"d2 = radius gives a < 0", 100, 100, 100, 32, 104, 104, 0, 0},
        {"saturates", 100, 100, 10, 32, 100, 100, 250, 255},
        {"value 0", 100, 100, 0, 32, 100, 100, 7, 7},
        {"centre left of the image", -3, 50, 255, 32, 0, 50, 0, 183},  // d2 = 9
        {"centre left, d2 = 25", -3, 50, 255, 32, 2, 50, 0, 55},
        {"radius 1, fractional centre", 5.5f, 5, 200, 1, 5, 5, 0, 136},  // 200 - 63.75
        {"radius 1: column trunc(x) + 1 is not scanned", 5.5f, 5, 200, 1, 6, 5, 0, 0},
        {"radius 1: d2 = 2.25", 5.5f, 5, 200, 1, 4, 5, 0, 0},
        {"far outside", 5000, 5000, 255, 32, 2047, 2047, 0, 0},
        {"not a number", NAN, 10, 255, 32, 0, 10, 0, 0},
    };
    for (const Case& c : cases)
    {
        cache->fill(0);
        at(c.px, c.py) = c.before;
        cache->addBlob(c.x, c.y, c.value, c.radius);
        EXPECT_EQ(at(c.px, c.py), c.after) << c.what;
    }

    // Only pixels within sqrt(radius) change, and only the low byte.
    cache->fill(0xAB000000u);
    cache->addBlob(1000, 1000, 255, 32);
    for (int y = 960; y < 1040; ++y)
        for (int x = 960; x < 1040; ++x)
        {
            const int d2 = (x - 1000) * (x - 1000) + (y - 1000) * (y - 1000);
            ASSERT_EQ(at(x, y) & 0xFFFFFF00u, 0xAB000000u);
            if (d2 > 32)
                ASSERT_EQ(at(x, y), 0xAB000000u) << x << "," << y;
            else
                ASSERT_EQ(at(x, y) & 0xFF, unsigned(std::max(0, int(255.0f - 255.0f * float(d2) / 32.0f))));
        }
}

TEST_F(Generators, BlobFieldOnABlackPicture)
{
    unsigned* picture = cache->m_pixels;
    cache->blobField();
    EXPECT_NE(cache->m_pixels, picture);  // a new buffer; the picture is released
    EXPECT_EQ(crt::randState(), crt::randStateAfter(1, 3 * 16384 + 2 * 131072));
    EXPECT_TRUE(allGrey());
    // The first blob: x = 41, y = 18467 % 2048 = 35, value 6334 % 128 = 62.
    EXPECT_GE(at(41, 35) & 0xFF, 62u);
    size_t lit = 0;
    for (size_t p = 0; p < kGeneratedPixels; ++p)
        lit += cache->m_pixels[p] != 0;
    // 16,384 spots of up to ~100 pixels each over 4M pixels.
    EXPECT_GT(lit, 200000u);
    EXPECT_LT(lit, 1600000u);
}

TEST_F(Generators, BlobFieldPicturePass)
{
    // With density 1 the picture adds 4,096 blobs of value (picture & 0xFF) * 3 / 5.
    g_pictureBlobDensity = 1;
    cache->fill(0);
    cache->blobField();
    uint64_t dark_sum = 0;
    for (size_t p = 0; p < kGeneratedPixels; ++p)
        dark_sum += cache->m_pixels[p] & 0xFF;

    crt::setRandState(1);
    cache->fill(0xFFFFFFFFu);
    cache->blobField();
    EXPECT_EQ(crt::randState(), crt::randStateAfter(1, 3 * 16384 + 2 * 4096));
    EXPECT_TRUE(allGrey());
    uint64_t bright_sum = 0;
    for (size_t p = 0; p < kGeneratedPixels; ++p)
        bright_sum += cache->m_pixels[p] & 0xFF;
    EXPECT_GT(bright_sum, dark_sum + 4096 * 153);
    // The first picture blob is drawn at draws 49153 and 49154, with value 255 * 3 / 5 = 153.
    const int x = drawFromStart(49153) % 2048, y = drawFromStart(49154) % 2048;
    EXPECT_GE(at(x, y) & 0xFF, 153u);
}

TEST(Mandelbrot, Iterations)
{
    struct Case
    {
        double cx, cy;
        unsigned n;
    };
    const Case cases[] = {
        {0, 0, 255}, {10, 0, 0}, {2, 0, 1}, {1, 0, 2}, {-2, 0, 255}, {0.25, 0, 255}, {-0.75, 0.1, 32}, {-0.225, 0.895, 8},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TextureCache::mandelbrotIterations(c.cx, c.cy), c.n) << c.cx << "," << c.cy;
}

TEST_F(Generators, MandelbrotImageIsTheEscapeCountOfEveryPixel)
{
    cache->fill(0);
    texgen::mandelbrotImage(cache->m_pixels);
    EXPECT_EQ(crt::randState(), 1u);
    EXPECT_EQ(at(0, 0), TextureCache::mandelbrotIterations(-0.225, 0.895) * 0x01010101u);
    // Every pixel of every 5th row and column against the one-point computation.
    for (int j = 0; j < N; ++j)
        for (int i = (j % 5 == 0) ? 0 : j % 5; i < N; i += (j % 5 == 0) ? 1 : 5)
        {
            const unsigned n = TextureCache::mandelbrotIterations((i - 1024) * 0.0001220703125 - 0.1,
                                                                  (j - 1024) * 0.0001220703125 + 1.02);
            ASSERT_EQ(at(i, j), n * 0x01010101u) << i << "," << j;
        }
    EXPECT_TRUE(allGrey());
}
