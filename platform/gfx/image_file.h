#pragma once
// Limits of the image files read into textures (D3DX11CreateShaderResourceViewFromFileA), and why the
// last read failed.
#include <cstdint>
#include <string>

namespace gfx {

// Larger images are refused before their pixels are decoded: at most 8192 pixels a side and
// 16,777,216 pixels in all (64 MiB as RGBA at the top level), from a file of at most 128 MiB.
constexpr unsigned kMaxImageSide = 8192;
constexpr uint64_t kMaxImagePixels = uint64_t(1) << 24;
constexpr long kMaxImageFileBytes = 128L << 20;

// Why the last image read of this thread failed, as a short phrase ("" after a success), e.g.
// "No such file or directory" or "not an image this program reads".
const std::string& lastImageFileError();

}  // namespace gfx
