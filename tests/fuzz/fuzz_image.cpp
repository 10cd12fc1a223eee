// The image loader (PNG, JPEG, BMP, TGA, DDS, told by content) on any bytes: it decodes or refuses,
// never reads outside its input, and what it gives is a whole RGBA mip chain within the limits.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "platform/gfx/dds.h"
#include "platform/gfx/image_file.h"

namespace {

void expect(bool condition)
{
    if (!condition)
        std::abort();
}

constexpr uint64_t kFuzzMaxPixels = 1 << 16;

void checkChain(const gfx::DdsImage& image, uint64_t maxPixels)
{
    expect(image.width >= 1 && image.height >= 1);
    expect(image.width <= gfx::kMaxImageSide && image.height <= gfx::kMaxImageSide);
    expect(uint64_t(image.width) * image.height <= maxPixels);
    unsigned w = image.width, h = image.height;
    for (const std::vector<uint8_t>& level : image.levels)
    {
        expect(level.size() == size_t(w) * h * 4);
        w = w > 1 ? w / 2 : 1;
        h = h > 1 ? h / 2 : 1;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // An exact-size copy, so that a read past the end leaves the allocation.
    const std::vector<uint8_t> bytes(data, data + size);

    // Within what its size can hold, an input of a few kilobytes may still promise millions of pixels
    // (a JPEG block of 64 takes a bit) that the decoders fill: a lower limit keeps every input fast
    // (the limit's own check is the same code).
    gfx::DdsImage image;
    if (gfx::decodeImageFile(bytes.data(), bytes.size(), image, kFuzzMaxPixels))
    {
        checkChain(image, gfx::isDds(bytes.data(), bytes.size()) ? gfx::kMaxImagePixels : kFuzzMaxPixels);
        expect(image.levels.back().size() == 4);  // down to 1x1
        expect(gfx::lastImageFileError().empty());
    }
    else
        expect(!gfx::lastImageFileError().empty());

    // The DDS reader alone: the file's own levels, possibly fewer than a whole chain.
    gfx::DdsImage dds;
    if (gfx::decodeDds(bytes.data(), bytes.size(), dds))
    {
        expect(!dds.levels.empty());
        checkChain(dds, gfx::kMaxImagePixels);
    }
    return 0;
}
