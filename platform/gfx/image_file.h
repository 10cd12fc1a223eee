#pragma once
// Limits of the image files read into textures (D3DX11CreateShaderResourceViewFromFileA), and why the
// last read failed.
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/gfx/dds.h"

namespace gfx {

// Larger images are refused before their pixels are decoded: at most 8192 pixels a side and
// 16,777,216 pixels in all (64 MiB as RGBA at the top level), from a file of at most 128 MiB.
constexpr unsigned kMaxImageSide = 8192;
constexpr uint64_t kMaxImagePixels = uint64_t(1) << 24;
constexpr long kMaxImageFileBytes = 128L << 20;

// The image in a file's bytes (PNG, JPEG, BMP, TGA or DDS, told by content) as RGBA8 with its whole
// mip chain: the file's own levels, then each further level the mean of 2x2 pixels of the one above.
// False, with lastImageFileError() saying why, for anything else or anything beyond the limits
// (a caller may ask for a lower pixel limit for the PNG, JPEG, BMP and TGA path).
bool decodeImageFile(const uint8_t* bytes, size_t size, DdsImage& out, uint64_t maxPixels = kMaxImagePixels);

// Why the last image read of this thread failed, as a short phrase ("" after a success), e.g.
// "No such file or directory" or "not an image this program reads".
const std::string& lastImageFileError();

}  // namespace gfx
