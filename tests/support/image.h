#pragma once
// Pictures in the tests: the back buffer read back, a captured PNG, and what to compare them with.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace testsupport {

// R, G, B, A bytes per pixel, top row first.
struct Image
{
    unsigned width = 0, height = 0;
    std::vector<uint8_t> rgba;
    const uint8_t* at(unsigned x, unsigned y) const { return &rgba[(size_t(y) * width + x) * 4]; }
};

// Reads a PNG (or any picture stb_image reads) as RGBA. False when it can not be read.
bool loadPng(const std::string& path, Image& image);
// Writes the image as a PNG. False when it can not be written.
bool savePng(const std::string& path, const Image& image);

// True when the pixel is within tol of (r, g, b) in every colour channel (alpha is not looked at).
bool near(const uint8_t* p, int r, int g, int b, int tol = 3);

// The pixel is within tol of (r, g, b, a) in every channel; the failure names the pixel's value.
::testing::AssertionResult nearRgba(const uint8_t* px, int r, int g, int b, int a, int tol = 1);

// How two pictures differ, pixel by pixel, by the largest difference over R, G and B (alpha is not
// looked at). A pixel differs when that difference exceeds the tolerance it was measured with.
struct ImageDifference
{
    bool comparable = false;  // the same size, and not empty
    int tolerance = 0;
    int maxDiff = 0;          // the largest difference of any pixel
    double meanDiff = 0;      // the mean over all pixels
    double share = 1.0;       // of the pixels that differ; 1 when not comparable
    unsigned firstX = 0, firstY = 0;  // the first differing pixel, top row first, when share > 0
};

// Measures how `actual` differs from `expected`. Pictures of different sizes are not comparable:
// their share is 1.
ImageDifference compareImages(const Image& actual, const Image& expected, int tolerance);

// For failure messages: "12.5 % of 640x360 pixels differ by more than 8 (max 200, mean 3.1, first at 10,20)".
std::ostream& operator<<(std::ostream& out, const ImageDifference& d);

}  // namespace testsupport
