#pragma once
// Limits of the image files read into textures (D3DX11CreateShaderResourceViewFromFileA), and why the
// last read failed.
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/gfx/d3d11_desc.h"
#include "platform/gfx/dds.h"

namespace gfx {

// Images up to the largest texture the device holds: 16384 pixels a side (1 GiB as RGBA at the top
// level). A PNG, JPEG, BMP or TGA header is also held against the file's size: an image the file
// could not hold at its format's densest coding is refused before any pixel is decoded, so a few
// bytes that claim a huge image cost no more than their header.
constexpr unsigned kMaxImageSide = D3D11_REQ_TEXTURE2D_U_OR_V_DIMENSION;
constexpr uint64_t kMaxImagePixels = uint64_t(kMaxImageSide) * kMaxImageSide;
// The other formats stb_image reads (GIF, PSD, PIC, PNM, HDR) have no such check here, and keep the
// smaller limits that bound what a lying header of theirs costs: 8192 a side, 16,777,216 in all.
constexpr unsigned kMaxOtherImageSide = 8192;
constexpr uint64_t kMaxOtherImagePixels = uint64_t(1) << 24;
// Files up to the largest that a device-sized image takes in the formats read: 16384x16384 RGBA
// uncompressed with its whole mip chain (a DDS file of about 1366 MiB), rounded up.
constexpr long kMaxImageFileBytes = 1536L << 20;
static_assert(uint64_t(kMaxImageFileBytes) >= 128 + kMaxImagePixels * 4 * 4 / 3, "a whole RGBA chain fits");

// The image in a file's bytes (PNG, JPEG, BMP, TGA or DDS, told by content) as RGBA8 with its whole
// mip chain: the file's own levels, then each further level the mean of 2x2 pixels of the one above.
// False, with lastImageFileError() saying why, for anything else or anything beyond the limits
// (a caller may ask for a lower pixel limit for the formats other than DDS).
bool decodeImageFile(const uint8_t* bytes, size_t size, DdsImage& out, uint64_t maxPixels = kMaxImagePixels);

// Why the last image read of this thread failed, as a short phrase ("" after a success), e.g.
// "No such file or directory" or "not an image this program reads".
const std::string& lastImageFileError();

}  // namespace gfx
