#pragma once
// Reader of DDS image files: uncompressed 24/32-bit with channel masks, and
// BC1/BC2/BC3 (DXT1/DXT3/DXT5), decoded to R8G8B8A8 with the file's mip levels.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace gfx {

struct DdsImage
{
    unsigned width = 0, height = 0;
    std::vector<std::vector<uint8_t>> levels;  // RGBA8, top row first, level 0 first
};

// True when the bytes are a DDS file of a supported kind. Never reads past size.
bool isDds(const uint8_t* data, size_t size);
bool decodeDds(const uint8_t* data, size_t size, DdsImage& out);

}  // namespace gfx
