#pragma once
// The texture cache's image generators (the TextureCache members are declared with the cache in
// runtime/texture_cache.h). Every image is 2048 x 2048 words, rows top to bottom; word
// y * 2048 + x is one R8G8B8A8 pixel, red in the low byte. The random images draw from the one
// process-wide sequence of platform/crt_rand.h.
#include <cstddef>
#include <cstdint>

constexpr int kGeneratedSize = 2048;
constexpr size_t kGeneratedPixels = size_t(kGeneratedSize) * kGeneratedSize;

// How many picture-driven blobs TextureCache::blobField adds: density * 4096. 32 at start; every
// renderText sets it.
extern int g_pictureBlobDensity;

// Draws text number index of the text table (any index outside 5 to 17: "HELLO WORLD") white on
// black into the 2048 x 2048 buffer, as 32-bit B, G, R, X words, and sets g_pictureBlobDensity.
// Returns the rows read back (2048), 0 on failure (the buffer then stays black). Throws the text
// "fuck vhdc" when no memory device context can be made.
int renderText(unsigned* pixels, int index);

namespace texgen {

// The image steps of TextureCache::generateTexture, on a 2048 x 2048 buffer.
// Every word one draw, row by row: red random, green 0 to 127, blue and alpha 0.
void noiseImage(unsigned* pixels);
// The IFS fractal: hit counts of `iterations` steps of the five maps (67,108,864 for the slot) in
// a buffer that starts at 0, then the colour of each count.
constexpr uint32_t kFractalIterations = 67108864;
void fractalImage(unsigned* pixels, uint32_t iterations = kFractalIterations);
// Escape counts of c = -0.225 + 0.895i + (x + y i) / 8192 as grey levels with equal alpha.
void mandelbrotImage(unsigned* pixels);

}  // namespace texgen
