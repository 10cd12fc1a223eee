/*
 * Decodes a DDS file in memory into RGBA8 images, one per mip level, largest first. decodeDds
 * checks the header and picks a kind: masked 24/32-bit pixels, or BC1/BC2/BC3 blocks. Before
 * allocating anything, it counts how many levels the bytes really hold, then expands each level in
 * turn. Masked pixels go through Channel, which finds a mask's bit run and widens it to 8 bits.
 * Blocks go through the colour decoder and, for BC2/BC3, one of the alpha decoders.
 */
#include "platform/gfx/dds.h"

#include "platform/gfx/image_file.h"

#include <algorithm>
#include <cstring>

namespace gfx {
namespace {

// Reads four bytes little-endian: bytes 01 02 03 04 give 0x04030201.
uint32_t u32(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24; }
// Packs the first character lowest, so fourCC("DXT1") equals the FourCC field read from the file
// with u32.
uint32_t fourCC(const char* s) { return u32(reinterpret_cast<const uint8_t*>(s)); }

// A 4-byte magic plus a 124-byte header; decodeDds checks the size field, and pixel data starts
// right after.
constexpr size_t kHeader = 4 + 124;
// When set in the header flags, the mip count is read from header offset 24; otherwise the file
// has one level.
constexpr uint32_t kFlagMipCount = 0x20000;
// Pixel-format flags. The alpha flag decides whether the alpha mask is used; FourCC selects block
// compression, and the RGB flag selects masked pixels.
constexpr uint32_t kPfAlpha = 0x1, kPfFourCC = 0x4, kPfRgb = 0x40;

// One channel from a masked pixel, widened to 8 bits.
struct Channel
{
    uint32_t mask = 0;
    unsigned shift = 0, bits = 0;
    // shift becomes the lowest set bit of the mask and bits the length of the run of ones from
    // there; e.g. 0x0000FF00 gives shift 8, bits 8. A zero mask stays at 0/0.
    explicit Channel(uint32_t m) : mask(m)
    {
        if (!m)
            return;
        while (!((m >> shift) & 1))
            ++shift;
        while (shift + bits < 32 && ((m >> (shift + bits)) & 1))
            ++bits;
    }
    // Scales the field to 0..255 with rounding, e.g. a 5-bit value 16 gives (16*255 + 15) / 31 =
    // 132. A channel with no mask returns otherwise.
    uint8_t get(uint32_t pixel, uint8_t otherwise) const
    {
        if (!mask)
            return otherwise;
        const uint32_t v = (pixel & mask) >> shift;
        const uint32_t max = bits >= 32 ? 0xFFFFFFFFu : (1u << bits) - 1;
        return uint8_t((uint64_t(v) * 255 + max / 2) / max);
    }
};

// Expands 5/6/5-bit fields to 8 bits so the extremes map to 0 and 255: r 31 gives (31*527 + 23) >>
// 6 = 255, and g 63 gives (63*259 + 33) >> 6 = 255.
void color565(uint16_t c, uint8_t out[3])
{
    const unsigned r = (c >> 11) & 31, g = (c >> 5) & 63, b = c & 31;
    out[0] = uint8_t((r * 527 + 23) >> 6);
    out[1] = uint8_t((g * 259 + 33) >> 6);
    out[2] = uint8_t((b * 527 + 23) >> 6);
}

// Colour part of a BC block (8 bytes) into 16 RGBA pixels; alpha set for BC1.
void decodeColorBlock(const uint8_t* b, uint8_t px[16][4], bool bc1)
{
    const uint16_t c0 = uint16_t(b[0] | b[1] << 8), c1 = uint16_t(b[2] | b[3] << 8);
    uint8_t pal[4][4];
    color565(c0, pal[0]);
    color565(c1, pal[1]);
    pal[0][3] = pal[1][3] = 255;
    // BC2 and BC3 always use four colours. BC1 with c0 <= c1 uses three colours plus a transparent
    // black.
    if (!bc1 || c0 > c1)
    {
        for (int i = 0; i < 3; ++i)
        {
            // Thirds between the endpoints, rounded: endpoints 255 and 0 give 170 and 85.
            pal[2][i] = uint8_t((2 * pal[0][i] + pal[1][i] + 1) / 3);
            pal[3][i] = uint8_t((pal[0][i] + 2 * pal[1][i] + 1) / 3);
        }
        pal[2][3] = pal[3][3] = 255;
    }
    else
    {
        for (int i = 0; i < 3; ++i)
        {
            pal[2][i] = uint8_t((pal[0][i] + pal[1][i]) / 2);
            pal[3][i] = 0;
        }
        pal[2][3] = 255;
        pal[3][3] = 0;
    }
    // Two index bits per pixel, pixel 0 in the lowest bits, row by row over the 4x4 block.
    const uint32_t bits = u32(b + 4);
    for (int i = 0; i < 16; ++i)
        std::memcpy(px[i], pal[(bits >> (2 * i)) & 3], 4);
}

void decodeAlphaBC3(const uint8_t* b, uint8_t px[16][4])
{
    uint8_t a[8];
    a[0] = b[0];
    a[1] = b[1];
    // If a0 > a1, six interpolated alphas are used, e.g. 255 and 0 give a[2] = (6*255 + 3) / 7 =
    // 219. Otherwise four are interpolated, and 0 and 255 fill the last two entries.
    if (a[0] > a[1])
        for (int i = 1; i < 7; ++i)
            a[i + 1] = uint8_t(((7 - i) * a[0] + i * a[1] + 3) / 7);
    else
    {
        for (int i = 1; i < 5; ++i)
            a[i + 1] = uint8_t(((5 - i) * a[0] + i * a[1] + 2) / 5);
        a[6] = 0;
        a[7] = 255;
    }
    // The 48-bit index field spans bytes 2..7, three bits per pixel.
    uint64_t bits = 0;
    for (int i = 0; i < 6; ++i)
        bits |= uint64_t(b[2 + i]) << (8 * i);
    for (int i = 0; i < 16; ++i)
        px[i][3] = a[(bits >> (3 * i)) & 7];
}

void decodeAlphaBC2(const uint8_t* b, uint8_t px[16][4])
{
    for (int i = 0; i < 16; ++i)
    {
        // Pixel 0 is in the low nibble of byte 0. Multiplying by 17 maps 15 to 255 and 8 to 136.
        const unsigned nibble = (b[i / 2] >> (4 * (i & 1))) & 15;
        px[i][3] = uint8_t(nibble * 17);
    }
}

}  // namespace

bool isDds(const uint8_t* data, size_t size) { return data && size >= 4 && std::memcmp(data, "DDS ", 4) == 0; }

bool decodeDds(const uint8_t* data, size_t size, DdsImage& out)
{
    // Resets the output first, so every false return leaves an empty image.
    out = DdsImage();
    if (!isDds(data, size) || size < kHeader)
        return false;
    const uint8_t* h = data + 4;
    if (u32(h) != 124)
        return false;
    const uint32_t flags = u32(h + 4);
    const unsigned height = u32(h + 8), width = u32(h + 12);
    // Without the mip-count flag, or with a stored count of 0, one level is used.
    const uint32_t mipCount = (flags & kFlagMipCount) ? std::max(1u, u32(h + 24)) : 1u;
    const uint8_t* pf = h + 72;
    if (u32(pf) != 32)
        return false;
    const uint32_t pfFlags = u32(pf + 4), cc = u32(pf + 8), bitCount = u32(pf + 12);
    const uint32_t caps2 = u32(h + 108);
    if (caps2 & (0x200 | 0x200000))  // cube maps and volumes
        return false;
    // The area is computed in 64 bits, so a huge width times height cannot wrap past the pixel
    // limit.
    if (width == 0 || height == 0 || width > kMaxImageSide || height > kMaxImageSide ||
        uint64_t(width) * height > kMaxImagePixels)
        return false;

    enum Kind { Rgb, BC1, BC2, BC3 } kind;
    size_t offset = kHeader;
    unsigned bytesPerPixel = 0;
    if (pfFlags & kPfFourCC)
    {
        // DXT2 and DXT4 go to the same decoders as DXT3 and DXT5.
        if (cc == fourCC("DXT1"))
            kind = BC1;
        else if (cc == fourCC("DXT2") || cc == fourCC("DXT3"))
            kind = BC2;
        else if (cc == fourCC("DXT4") || cc == fourCC("DXT5"))
            kind = BC3;
        else
            return false;
    }
    else if ((pfFlags & kPfRgb) && (bitCount == 32 || bitCount == 24))
    {
        kind = Rgb;
        bytesPerPixel = bitCount / 8;
    }
    else
        return false;

    // The alpha mask is read only when the alpha flag is set. Otherwise a has a zero mask and
    // every pixel gets alpha 255.
    const Channel r(u32(pf + 16)), g(u32(pf + 20)), b(u32(pf + 24)), a((pfFlags & kPfAlpha) ? u32(pf + 28) : 0u);
    unsigned levels = 1;
    // Stops at 1x1 or at the file's count. For example, 8x2 with a count of 10 gives 4 levels:
    // 8x2, 4x1, 2x1, 1x1.
    for (unsigned w = width, hgt = height; (w | hgt) > 1 && levels < mipCount; ++levels)
        w = std::max(1u, w / 2), hgt = std::max(1u, hgt / 2);

    // The bytes of one level in the file.
    const auto levelBytes = [&](unsigned w, unsigned hh) {
        if (kind == Rgb)
            return size_t(w) * hh * bytesPerPixel;
        return size_t((w + 3) / 4) * ((hh + 3) / 4) * (kind == BC1 ? 8 : 16);
    };
    // The levels the data holds, counted before anything is allocated: a header may promise far more
    // than the file has. A truncated chain keeps the levels that are complete.
    unsigned complete = 0;
    {
        size_t at = offset;
        unsigned w = width, hh = height;
        // at never exceeds size, so size - at cannot wrap. The loop stops at the first level the
        // remaining bytes cannot hold.
        for (; complete < levels && size - at >= levelBytes(w, hh); ++complete)
        {
            at += levelBytes(w, hh);
            w = std::max(1u, w / 2);
            hh = std::max(1u, hh / 2);
        }
    }
    if (complete == 0)
        return false;

    out.width = width;
    out.height = height;
    unsigned w = width, hh = height;
    for (unsigned level = 0; level < complete; ++level)
    {
        std::vector<uint8_t> rgba(size_t(w) * hh * 4);
        const size_t need = levelBytes(w, hh);
        const uint8_t* p = data + offset;
        if (kind == Rgb)
        {
            for (size_t i = 0; i < size_t(w) * hh; ++i, p += bytesPerPixel)
            {
                // A 24-bit pixel is three bytes, little-endian.
                const uint32_t px = bytesPerPixel == 4 ? u32(p) : uint32_t(p[0] | p[1] << 8 | p[2] << 16);
                rgba[i * 4 + 0] = r.get(px, 0);
                rgba[i * 4 + 1] = g.get(px, 0);
                rgba[i * 4 + 2] = b.get(px, 0);
                rgba[i * 4 + 3] = a.get(px, 255);
            }
        }
        else
        {
            const unsigned bw = (w + 3) / 4, bh = (hh + 3) / 4;
            const size_t blockBytes = kind == BC1 ? 8 : 16;
            for (unsigned by = 0; by < bh; ++by)
                for (unsigned bx = 0; bx < bw; ++bx, p += blockBytes)
                {
                    uint8_t px[16][4];
                    if (kind == BC1)
                        decodeColorBlock(p, px, true);
                    else
                    {
                        // In BC2/BC3 the alpha data fills the first 8 bytes of the block and the
                        // colour block the second 8.
                        decodeColorBlock(p + 8, px, false);
                        if (kind == BC2)
                            decodeAlphaBC2(p, px);
                        else
                            decodeAlphaBC3(p, px);
                    }
                    for (unsigned y = 0; y < 4; ++y)
                        for (unsigned x = 0; x < 4; ++x)
                        {
                            const unsigned X = bx * 4 + x, Y = by * 4 + y;
                            // Drops pixels of edge blocks that fall outside the level; with width
                            // 6, columns 6 and 7 of the second block column are skipped.
                            if (X < w && Y < hh)
                                std::memcpy(&rgba[(size_t(Y) * w + X) * 4], px[y * 4 + x], 4);
                        }
                }
        }
        offset += need;
        out.levels.push_back(std::move(rgba));
        w = std::max(1u, w / 2);
        hh = std::max(1u, hh / 2);
    }
    return !out.levels.empty();
}

}  // namespace gfx
