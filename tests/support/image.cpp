/*
 * Holds the image helpers shared by the drawing tests. It loads and saves PNGs through stb_image,
 * checks single pixels against a colour within a tolerance, and compares whole images. The
 * comparison returns an ImageDifference that operator<< prints as a failure message.
 */
#include "tests/support/image.h"

#include <stb_image.h>
#include <stb_image_write.h>

#include <algorithm>
#include <cstdlib>
#include <ostream>

namespace testsupport {

bool loadPng(const std::string& path, Image& image)
{
    int w = 0, h = 0, channels = 0;
    // Asking for 4 channels makes rgba hold 4 bytes per pixel whatever the file stores.
    stbi_uc* data = stbi_load(path.c_str(), &w, &h, &channels, 4);
    if (!data)
        return false;
    image.width = unsigned(w);
    image.height = unsigned(h);
    image.rgba.assign(data, data + size_t(w) * h * 4);
    stbi_image_free(data);
    return true;
}

bool savePng(const std::string& path, const Image& image)
{
    return stbi_write_png(path.c_str(), int(image.width), int(image.height), 4, image.rgba.data(),
                          int(image.width) * 4) != 0;
}

// The bounds are inclusive and alpha is ignored.
bool near(const uint8_t* p, int r, int g, int b, int tol)
{
    return std::abs(p[0] - r) <= tol && std::abs(p[1] - g) <= tol && std::abs(p[2] - b) <= tol;
}

::testing::AssertionResult nearRgba(const uint8_t* px, int r, int g, int b, int a, int tol)
{
    // Returns a failure at the first channel, alpha included, that is off by more than tol, naming
    // the pixel and the wanted colour.
    const int want[4] = {r, g, b, a};
    for (int i = 0; i < 4; i++)
        if (std::abs(int(px[i]) - want[i]) > tol)
            return ::testing::AssertionFailure() << "pixel (" << int(px[0]) << "," << int(px[1]) << "," << int(px[2])
                                                 << "," << int(px[3]) << ") want (" << r << "," << g << "," << b
                                                 << "," << a << ") +-" << tol;
    return ::testing::AssertionSuccess();
}

ImageDifference compareImages(const Image& actual, const Image& expected, int tolerance)
{
    ImageDifference d;
    d.tolerance = tolerance;
    // Different sizes or an empty picture leave comparable false and every other field at its
    // default.
    if (actual.width != expected.width || actual.height != expected.height || actual.rgba.empty() ||
        actual.rgba.size() != expected.rgba.size())
        return d;
    d.comparable = true;
    size_t differing = 0;
    double sum = 0;
    // A pixel's difference is its largest R, G or B gap, with alpha ignored: (10,20,30) against
    // (15,20,50) gives 20.
    for (size_t i = 0; i < actual.rgba.size(); i += 4)
    {
        int diff = 0;
        for (int c = 0; c < 3; ++c)
            diff = std::max(diff, std::abs(int(actual.rgba[i + c]) - int(expected.rgba[i + c])));
        sum += diff;
        d.maxDiff = std::max(d.maxDiff, diff);
        // The post-increment test is true only for the first pixel over tolerance, whose position
        // is recorded as index mod width and index div width.
        if (diff > tolerance && differing++ == 0)
        {
            d.firstX = unsigned(i / 4 % actual.width);
            d.firstY = unsigned(i / 4 / actual.width);
        }
    }
    const double pixels = double(actual.rgba.size() / 4);
    d.meanDiff = sum / pixels;
    // Share is a fraction from 0 to 1: 23040 differing pixels out of 640 × 360 gives 0.1.
    d.share = double(differing) / pixels;
    return d;
}

std::ostream& operator<<(std::ostream& out, const ImageDifference& d)
{
    if (!d.comparable)
        return out << "pictures of different sizes (or empty)";
    // Share is printed as a percentage, and the first position only when some pixel differs.
    out << 100 * d.share << " % of the pixels differ by more than " << d.tolerance << " (max " << d.maxDiff
        << ", mean " << d.meanDiff;
    if (d.share > 0)
        out << ", first at " << d.firstX << "," << d.firstY;
    return out << ")";
}

}  // namespace testsupport
