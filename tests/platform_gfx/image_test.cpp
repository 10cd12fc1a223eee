// Textures from image files, told by content; the DDS reader against bad input.
#include <stb_image_write.h>

#include <sys/resource.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <random>

#include "platform/gfx/dds.h"
#include "platform/gfx/image_file.h"
#include "tests/platform_gfx/gfx_fixture.h"

using namespace gfxtest;

namespace {

// The 2x2 picture every format stores: red, green / blue, white (alpha 255).
const uint8_t kQuad[16] = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255};

std::string bytesOf(const std::vector<uint8_t>& v) { return std::string(v.begin(), v.end()); }

void put32(std::vector<uint8_t>& v, size_t at, uint32_t x)
{
    for (int i = 0; i < 4; ++i)
        v[at + size_t(i)] = uint8_t(x >> (8 * i));
}

// A DDS header for width x height with `mips` levels; fourcc or 32-bit masks.
std::vector<uint8_t> ddsHeader(uint32_t w, uint32_t h, uint32_t mips, const char* fourcc)
{
    std::vector<uint8_t> d(128, 0);
    std::memcpy(d.data(), "DDS ", 4);
    put32(d, 4, 124);
    put32(d, 8, 0x1007 | (mips > 1 ? 0x20000 : 0));
    put32(d, 12, h);
    put32(d, 16, w);
    put32(d, 28, mips);
    put32(d, 76, 32);
    if (fourcc)
    {
        put32(d, 80, 0x4);
        std::memcpy(&d[84], fourcc, 4);
    }
    else
    {
        put32(d, 80, 0x41);  // RGB with alpha
        put32(d, 88, 32);
        put32(d, 92, 0x00ff0000);  // B,G,R,A byte order
        put32(d, 96, 0x0000ff00);
        put32(d, 100, 0x000000ff);
        put32(d, 104, 0xff000000);
    }
    return d;
}

std::vector<uint8_t> ddsUncompressed()
{
    std::vector<uint8_t> d = ddsHeader(2, 2, 2, nullptr);
    for (int i = 0; i < 4; ++i)
    {
        const uint8_t* p = kQuad + 4 * i;
        d.insert(d.end(), {p[2], p[1], p[0], p[3]});
    }
    d.insert(d.end(), {10, 20, 30, 40});  // mip 1: 1x1
    return d;
}

// One 4x4 BC1 block per quadrant colour is too big for 2x2; BC1 here is a
// 4x4 image: the left half colour0 (red), the right half colour1 (blue).
std::vector<uint8_t> ddsBc1()
{
    std::vector<uint8_t> d = ddsHeader(4, 4, 1, "DXT1");
    const uint16_t red = 0xF800, blue = 0x001F;
    d.insert(d.end(), {uint8_t(red), uint8_t(red >> 8), uint8_t(blue), uint8_t(blue >> 8)});
    for (int row = 0; row < 4; ++row)
        d.push_back(0x50);  // indices 0,0,1,1 (two bits per pixel, low bits first)
    return d;
}

std::vector<uint8_t> ddsBc3()
{
    std::vector<uint8_t> d = ddsHeader(4, 4, 1, "DXT5");
    d.insert(d.end(), {128, 128, 0, 0, 0, 0, 0, 0});  // alpha 128 everywhere
    const uint16_t green = 0x07E0;
    d.insert(d.end(), {uint8_t(green), uint8_t(green >> 8), 0, 0, 0, 0, 0, 0});
    return d;
}

// The start of a PNG whose header says w x h (the reader looks at the header before the data).
std::string pngHeaderOnly(uint32_t w, uint32_t h)
{
    std::string s("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR", 16);
    for (uint32_t v : {w, h})
        for (int i = 3; i >= 0; --i)
            s += char(v >> (8 * i));
    s += std::string("\x08\x06\0\0\0", 5);  // 8-bit RGBA
    s += std::string(4, '\0');                 // CRC (not checked)
    return s;
}

void pngWriter(void* ctx, void* data, int size)
{
    auto* out = static_cast<std::vector<uint8_t>*>(ctx);
    out->insert(out->end(), static_cast<uint8_t*>(data), static_cast<uint8_t*>(data) + size);
}

// The same uncompressed BMP with its rows stored top down, as a negative height says.
std::vector<uint8_t> bmpTopDown(std::vector<uint8_t> b)
{
    const size_t offset = b[10] | b[11] << 8, w = b[18] | b[19] << 8, h = b[22] | b[23] << 8, bits = b[28];
    const size_t stride = (w * bits / 8 + 3) / 4 * 4;
    for (size_t y = 0; y < h / 2; ++y)
        std::swap_ranges(b.begin() + long(offset + y * stride), b.begin() + long(offset + (y + 1) * stride),
                         b.begin() + long(offset + (h - 1 - y) * stride));
    put32(b, 22, uint32_t(-int32_t(h)));
    return b;
}

std::vector<uint8_t> encodedPng(int w, int h, int channels, const uint8_t* pixels)
{
    std::vector<uint8_t> png;
    stbi_write_png_to_func(pngWriter, &png, w, h, channels, pixels, w * channels);
    return png;
}

void putBe32(std::vector<uint8_t>& v, size_t at, uint32_t x)
{
    for (int i = 0; i < 4; ++i)
        v[at + size_t(i)] = uint8_t(x >> (24 - 8 * i));
}

uint32_t crc32(const uint8_t* p, size_t n)
{
    uint32_t c = 0xFFFFFFFFu;
    while (n--)
    {
        c ^= *p++;
        for (int k = 0; k < 8; ++k)
            c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1)));
    }
    return ~c;
}

void pngChunk(std::vector<uint8_t>& png, const char* type, const std::vector<uint8_t>& data)
{
    const size_t at = png.size();
    png.resize(at + 8);
    putBe32(png, at, uint32_t(data.size()));
    std::memcpy(&png[at + 4], type, 4);
    png.insert(png.end(), data.begin(), data.end());
    png.resize(png.size() + 4);
    putBe32(png, png.size() - 4, crc32(&png[at + 4], data.size() + 4));
}

// Bits as deflate packs them: values least significant bit first, Huffman codes most significant first.
struct DeflateBits
{
    std::vector<uint8_t> bytes;
    unsigned used = 8;  // bits taken in the last byte
    void value(uint32_t v, unsigned count)
    {
        for (unsigned i = 0; i < count; ++i, ++used)
        {
            if (used == 8)
                bytes.push_back(0), used = 0;
            bytes.back() |= uint8_t(((v >> i) & 1) << used);
        }
    }
    void code(uint32_t c, unsigned length)
    {
        while (length--)
            value(c >> length, 1);
    }
};

// The densest PNG there is: w x h black pixels at one bit each, deflated at two bits for every 258
// bytes. One dynamic block: literal 0 and end of block take two-bit codes, a copy of 258 bytes (285)
// one bit, each of two distances one bit; the code lengths are sent with a code of three symbols.
std::vector<uint8_t> densestPng(uint32_t w, uint32_t h)
{
    const uint64_t raw = h * (1 + (uint64_t(w) + 7) / 8);  // every byte 0, filter bytes too
    DeflateBits d;
    d.value(1, 1);            // the last block
    d.value(2, 2);            // dynamic codes
    d.value(286 - 257, 5);    // literal and length codes up to 285
    d.value(2 - 1, 5);        // two distance codes
    d.value(18 - 4, 4);       // code-length code lengths in the order below, up to symbol 1
    const unsigned order[18] = {16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1};
    for (unsigned symbol : order)
        d.value(symbol == 18 ? 1 : symbol == 1 || symbol == 2 ? 2 : 0, 3);
    const auto length1 = [&] { d.code(2, 2); };  // code-length symbols: 18 is '0', 1 is '10', 2 is '11'
    const auto length2 = [&] { d.code(3, 2); };
    const auto zeros = [&](unsigned n) { d.code(0, 1), d.value(n - 11, 7); };
    length2();                      // literal 0
    zeros(138), zeros(255 - 138);   // literals 1 to 255
    length2();                      // end of block (256)
    zeros(28);                      // lengths 257 to 284
    length1();                      // 285: a copy of 258 bytes
    length1(), length1();           // distances 1 and 2
    d.code(2, 2);                   // literal 0 ('10'), then copies of 258 bytes at distance 1 ('0' '0')
    uint64_t left = raw - 1;
    for (; left >= 258; left -= 258)
        d.code(0, 1), d.code(0, 1);
    for (; left > 0; --left)
        d.code(2, 2);
    d.code(3, 2);  // end of block ('11')
    std::vector<uint8_t> zlib = {0x78, 0x01};
    zlib.insert(zlib.end(), d.bytes.begin(), d.bytes.end());
    zlib.resize(zlib.size() + 4);
    putBe32(zlib, zlib.size() - 4, uint32_t(raw % 65521) << 16 | 1);  // Adler-32 of zeros

    std::vector<uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    std::vector<uint8_t> header(13, 0);
    putBe32(header, 0, w);
    putBe32(header, 4, h);
    header[8] = 1;  // one-bit grey
    pngChunk(png, "IHDR", header);
    pngChunk(png, "IDAT", zlib);
    pngChunk(png, "IEND", {});
    return png;
}

// The densest JPEG there is: w x h grey, progressive with the DC scan only, every 8x8 block in one
// bit (the one-bit code of a DC difference of 0); `data` bytes of it, all of them unless told.
std::vector<uint8_t> densestJpeg(uint32_t w, uint32_t h, size_t data = SIZE_MAX)
{
    std::vector<uint8_t> j = {0xFF, 0xD8, 0xFF, 0xDB, 0, 67, 0};  // quantisation table 0: all 1
    j.insert(j.end(), 64, 1);
    j.insert(j.end(), {0xFF, 0xC2, 0, 11, 8, uint8_t(h >> 8), uint8_t(h), uint8_t(w >> 8), uint8_t(w), 1, 1, 0x11, 0});
    j.insert(j.end(), {0xFF, 0xC4, 0, 20, 0x00, 1});  // DC table 0: one code of one bit, for category 0
    j.insert(j.end(), 15, 0);
    j.push_back(0);
    j.insert(j.end(), {0xFF, 0xDA, 0, 8, 1, 1, 0x00, 0, 0, 0x00});  // DC scan, Ss = Se = 0, Ah = Al = 0
    const size_t blocks = size_t((w + 7) / 8) * ((h + 7) / 8);
    j.insert(j.end(), std::min(data, (blocks + 7) / 8), 0);
    j.insert(j.end(), {0xFF, 0xD9});
    return j;
}

// The densest BMP (one bit a pixel, uncompressed: stb_image reads no RLE), all white; `rows` of its
// rows, all of them unless told.
std::vector<uint8_t> densestBmp(uint32_t w, uint32_t h, uint32_t rows = UINT32_MAX)
{
    const uint32_t stride = (w + 31) / 32 * 4;
    std::vector<uint8_t> b(62, 0);
    b[0] = 'B', b[1] = 'M';
    put32(b, 10, 62);  // pixels after the two headers and a palette of two
    put32(b, 14, 40);
    put32(b, 18, w);
    put32(b, 22, h);
    put32(b, 26, 1 | 1 << 16);  // one plane, one bit a pixel
    put32(b, 58, 0x00ffffff);   // colour 1 white, colour 0 black
    b.insert(b.end(), size_t(stride) * std::min(rows, h), 0xFF);
    return b;
}

// The densest TGA: w x h grey of `value`, run-length coded, 128 pixels in two bytes; `runs` of them,
// all unless told.
std::vector<uint8_t> densestTga(uint32_t w, uint32_t h, uint8_t value, uint64_t runs = UINT64_MAX)
{
    std::vector<uint8_t> t(18, 0);
    t[2] = 11;  // run-length coded grey
    t[12] = uint8_t(w), t[13] = uint8_t(w >> 8), t[14] = uint8_t(h), t[15] = uint8_t(h >> 8);
    t[16] = 8;
    for (uint64_t left = uint64_t(w) * h; left > 0 && runs > 0; --runs)
    {
        const unsigned n = unsigned(std::min<uint64_t>(left, 128));
        t.insert(t.end(), {uint8_t(0x80 | (n - 1)), value});
        left -= n;
    }
    return t;
}

class GfxImage : public Gfx
{
protected:
    // Draws the view (its texture coordinates u0..u1, v0..v1) over the whole target with point
    // sampling; returns the pixels.
    std::vector<uint8_t> show(ID3D11ShaderResourceView* view, float u0 = 0, float v0 = 0, float u1 = 1, float v1 = 1)
    {
        if (!sampler)
        {
            D3D11_SAMPLER_DESC sd = {};
            sd.Filter = D3D11_FILTER_MIN_MAG_MIP_POINT;
            sd.AddressU = sd.AddressV = sd.AddressW = D3D11_TEXTURE_ADDRESS_CLAMP;
            EXPECT_EQ(S_OK, device->CreateSamplerState(&sd, &sampler));
            useMode("2");
        }
        context->PSSetSamplers(0, 1, &sampler);
        context->PSSetShaderResources(0, 1, &view);
        clear(0, 0, 0, 1);
        const float white[4] = {1, 1, 1, 1};
        draw(rect(0, 0, float(width), float(height), 0.5f, white, u0, v0, u1, v1));
        return pixels();
    }
    D3D11_TEXTURE2D_DESC descOf(ID3D11ShaderResourceView* view)
    {
        ID3D11Resource* r = nullptr;
        view->GetResource(&r);
        ID3D11Texture2D* t = nullptr;
        EXPECT_EQ(S_OK, r->QueryInterface(__uuidof(ID3D11Texture2D), (void**)&t));
        D3D11_TEXTURE2D_DESC d = {};
        t->GetDesc(&d);
        t->Release();
        r->Release();
        return d;
    }
    ID3D11ShaderResourceView* load(const std::string& path, HRESULT expect = S_OK)
    {
        ID3D11ShaderResourceView* view = reinterpret_cast<ID3D11ShaderResourceView*>(1);
        EXPECT_EQ(expect, D3DX11CreateShaderResourceViewFromFileA(device, path.c_str(), nullptr, nullptr, &view,
                                                                  nullptr))
            << path;
        return view;
    }
    void TearDown() override
    {
        if (sampler)
            sampler->Release();
        Gfx::TearDown();
    }
    ID3D11SamplerState* sampler = nullptr;
};

}  // namespace

// Every format is recognised by its content, whatever the name says.
TEST_F(GfxImage, FormatsToldByContent)
{
    std::vector<uint8_t> png, bmp, tga;
    stbi_write_png_to_func(pngWriter, &png, 2, 2, 4, kQuad, 8);
    stbi_write_bmp_to_func(pngWriter, &bmp, 2, 2, 4, kQuad);
    stbi_write_tga_to_func(pngWriter, &tga, 2, 2, 4, kQuad);
    struct Case
    {
        std::string name;
        std::string bytes;
    };
    const Case cases[] = {
        {"png.jpg.001", bytesOf(png)},
        {"bmp.png", bytesOf(bmp)},
        {"top-down.bmp", bytesOf(bmpTopDown(bmp))},
        {"tga.dds", bytesOf(tga)},
        {"dds.png", bytesOf(ddsUncompressed())},
    };
    for (const Case& c : cases)
    {
        ID3D11ShaderResourceView* view = load(writeFile(c.name, c.bytes));
        ASSERT_NE(nullptr, view) << c.name;
        const D3D11_TEXTURE2D_DESC d = descOf(view);
        EXPECT_EQ(2u, d.Width);
        EXPECT_EQ(2u, d.Height);
        EXPECT_EQ(2u, d.MipLevels) << "full mip chain";
        const auto p = show(view);
        EXPECT_TRUE(nearRgba(at(p, width, 5, 5), 255, 0, 0, 255, 0)) << c.name;
        EXPECT_TRUE(nearRgba(at(p, width, 60, 5), 0, 255, 0, 255, 0)) << c.name;
        EXPECT_TRUE(nearRgba(at(p, width, 5, 40), 0, 0, 255, 255, 0)) << c.name;
        EXPECT_TRUE(nearRgba(at(p, width, 60, 40), 255, 255, 255, 255, 0)) << c.name;
        view->Release();
    }

    // JPEG (lossy: one flat colour, tolerance 3), 8x4 gives 4 levels.
    std::vector<uint8_t> flat(8 * 4 * 4);
    for (size_t i = 0; i < flat.size(); i += 4)
        flat[i] = 200, flat[i + 1] = 100, flat[i + 2] = 50, flat[i + 3] = 255;
    std::vector<uint8_t> jpg;
    stbi_write_jpg_to_func(pngWriter, &jpg, 8, 4, 4, flat.data(), 95);
    // Backslashes in the name are separators.
    writeFile("jpeg.png", bytesOf(jpg));
    ID3D11ShaderResourceView* view = load(scratchDir() + "\\jpeg.png");
    ASSERT_NE(nullptr, view);
    EXPECT_EQ(4u, descOf(view).MipLevels);
    EXPECT_TRUE(nearRgba(at(show(view), width, 30, 20), 200, 100, 50, 255, 3));
    view->Release();
}

TEST_F(GfxImage, CompressedDds)
{
    ID3D11ShaderResourceView* view = load(writeFile("bc1.dds", bytesOf(ddsBc1())));
    ASSERT_NE(nullptr, view);
    EXPECT_EQ(3u, descOf(view).MipLevels);
    auto p = show(view);
    EXPECT_TRUE(nearRgba(at(p, width, 5, 20), 255, 0, 0, 255, 0));
    EXPECT_TRUE(nearRgba(at(p, width, 60, 20), 0, 0, 255, 255, 0));
    view->Release();

    view = load(writeFile("bc3.dds", bytesOf(ddsBc3())));
    ASSERT_NE(nullptr, view);
    EXPECT_TRUE(nearRgba(at(show(view), width, 30, 20), 0, 255, 0, 128, 0));
    view->Release();
}

// Missing files, non-images and broken files give a NULL view and a failure code.
TEST_F(GfxImage, BadFilesGiveNull)
{
    std::vector<uint8_t> png;
    stbi_write_png_to_func(pngWriter, &png, 2, 2, 4, kQuad, 8);
    std::vector<uint8_t> dds = ddsUncompressed();
    struct Case
    {
        const char* name;
        std::string bytes;
    };
    const Case cases[] = {
        {"empty.png", ""},
        {"text.png", "this is not a picture\n"},
        {"half.png", bytesOf(png).substr(0, png.size() / 2)},
        {"header.dds", bytesOf(dds).substr(0, 100)},
        {"nopixels.dds", bytesOf(dds).substr(0, 128 + 8)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(nullptr, load(writeFile(c.name, c.bytes), E_FAIL)) << c.name;
    EXPECT_EQ(nullptr, load(scratchDir() + "/missing.png", E_FAIL));
    EXPECT_EQ(nullptr, load(scratchDir(), E_FAIL)) << "a directory";

    // Dimensions beyond the limit are refused before anything is allocated.
    std::vector<uint8_t> huge = ddsHeader(1u << 30, 1u << 30, 1, nullptr);
    EXPECT_EQ(nullptr, load(writeFile("huge.dds", bytesOf(huge)), E_FAIL));
}

// Failures say why, and sizes beyond the limits, or beyond what the file can hold, are refused from
// the header.
TEST_F(GfxImage, FailuresTellTheReason)
{
    const struct
    {
        const char* name;
        std::string bytes;
        const char* reason;
    } cases[] = {
        {"text.png", "this is not a picture\n", "not an image this program reads"},
        {"wide.png", pngHeaderOnly(16385, 1), "image of 16385x1 pixels, beyond the limit of 16384 a side"},
        {"huge.png", pngHeaderOnly(16384, 16384),
         "header claims 16384x16384 pixels, more than a PNG file of 33 bytes can hold (it needs at least 1040464 "
         "bytes)"},
        // Formats beside PNG, JPEG, BMP and TGA keep the smaller limits.
        {"wide.gif", std::string("GIF89a\x01\x20\x01\0\0\0\0", 13),
         "image of 8193x1 pixels, beyond the limit of 8192 a side and 16777216 in all"},
        {"header.dds", bytesOf(ddsHeader(4, 4, 1, "DXT1")),
         "a DDS file this program does not read (kind, size or data)"},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(nullptr, load(writeFile(c.name, c.bytes), E_FAIL)) << c.name;
        EXPECT_EQ(gfx::lastImageFileError(), c.reason) << c.name;
    }
    EXPECT_EQ(nullptr, load(scratchDir() + "/missing.png", E_FAIL));
    EXPECT_EQ(gfx::lastImageFileError(), "No such file or directory");
    std::vector<uint8_t> png;
    stbi_write_png_to_func(pngWriter, &png, 2, 2, 4, kQuad, 8);
    ID3D11ShaderResourceView* view = load(writeFile("fine.png", bytesOf(png)));
    ASSERT_NE(nullptr, view);
    EXPECT_EQ(gfx::lastImageFileError(), "");
    view->Release();
}

// An image beyond the former 16,777,216 pixels, within the device's 16384 a side, is read and drawn:
// 8192x4096 grey in four flat quadrants (a cheap file to write). Drawn whole it shows the quadrants
// through the mip chain; drawn from a window of 32x24 texels at its centre, magnified, through the
// top level. Flat quadrants average to themselves at every level: the tolerance is 0.
TEST_F(GfxImage, LargeImageLoadsAndDraws)
{
    const int w = 8192, h = 4096;
    std::vector<uint8_t> grey(size_t(w) * h);
    for (int y = 0; y < h; ++y)
    {
        uint8_t* row = &grey[size_t(y) * w];
        std::memset(row, y < h / 2 ? 0 : 170, w / 2);
        std::memset(row + w / 2, y < h / 2 ? 85 : 255, w / 2);
    }
    ID3D11ShaderResourceView* view = load(writeFile("large.png", bytesOf(encodedPng(w, h, 1, grey.data()))));
    ASSERT_NE(nullptr, view);
    const D3D11_TEXTURE2D_DESC d = descOf(view);
    EXPECT_EQ(8192u, d.Width);
    EXPECT_EQ(4096u, d.Height);
    EXPECT_EQ(14u, d.MipLevels);
    const float du = 16.0f / w, dv = 12.0f / h;
    for (const auto& p : {show(view), show(view, 0.5f - du, 0.5f - dv, 0.5f + du, 0.5f + dv)})
    {
        EXPECT_TRUE(nearRgba(at(p, width, 5, 5), 0, 0, 0, 255, 0));
        EXPECT_TRUE(nearRgba(at(p, width, 60, 5), 85, 85, 85, 255, 0));
        EXPECT_TRUE(nearRgba(at(p, width, 5, 40), 170, 170, 170, 255, 0));
        EXPECT_TRUE(nearRgba(at(p, width, 60, 40), 255, 255, 255, 255, 0));
    }
    view->Release();
}

// Files at each format's densest coding are read: the check of a header against the file's size
// refuses none of them. Each file is its format's least plus its headers (under 120 bytes).
TEST(GfxImageFile, DensestFilesAreRead)
{
    const struct
    {
        const char* name;
        std::vector<uint8_t> bytes;
        unsigned width, height;
        uint8_t grey;
    } cases[] = {
        {"PNG, one bit a pixel, 258 bytes in two bits", densestPng(4096, 1024), 4096, 1024, 0},
        {"JPEG, progressive, grey, one bit a block", densestJpeg(1024, 1024), 1024, 1024, 128},
        {"BMP, one bit a pixel", densestBmp(1024, 1024), 1024, 1024, 255},
        {"TGA, run-length coded, 128 pixels in two bytes", densestTga(1024, 1024, 200), 1024, 1024, 200},
    };
    for (const auto& c : cases)
    {
        gfx::DdsImage image;
        ASSERT_TRUE(gfx::decodeImageFile(c.bytes.data(), c.bytes.size(), image))
            << c.name << ", " << c.bytes.size() << " bytes: " << gfx::lastImageFileError();
        EXPECT_EQ(c.width, image.width) << c.name;
        EXPECT_EQ(c.height, image.height) << c.name;
        const std::vector<uint8_t>& top = image.levels[0];
        for (size_t at : {size_t(0), top.size() - 4})
            EXPECT_TRUE(nearRgba(&top[at], c.grey, c.grey, c.grey, 255, 0)) << c.name;
    }
}

// Child side: decodes with 32 MiB more address space than the process has now (the top level of
// every lying header below would take 64 MiB). Exits 0 when the file is refused before decoding,
// 1 when it is decoded, 2 when the decoder refuses it (an allocation of its may have failed).
[[noreturn]] void decodeWithLittleRoom(const std::vector<uint8_t>& bytes)
{
    long pages = 0;
    FILE* statm = std::fopen("/proc/self/statm", "r");
    if (!statm || std::fscanf(statm, "%ld", &pages) != 1)
        std::_Exit(3);
    std::fclose(statm);
    const rlim_t limit = rlim_t(pages) * 4096 + (rlim_t(32) << 20);
    const rlimit r = {limit, limit};
    if (setrlimit(RLIMIT_AS, &r) != 0)
        std::_Exit(4);
    gfx::DdsImage image;
    if (gfx::decodeImageFile(bytes.data(), bytes.size(), image))
        std::_Exit(1);
    std::_Exit(gfx::lastImageFileError().rfind("image data broken", 0) == 0 ? 2 : 0);
}

// A header that promises far more than the file holds is refused before any pixel memory is taken:
// checked in a child process whose address space leaves no room for the promised top level.
TEST(GfxImageFile, LyingHeadersAreRefusedWithoutAllocating)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the address space limit does not work with AddressSanitizer's shadow memory";
#else
    struct Case
    {
        std::string name;
        std::vector<uint8_t> bytes;
    };
    std::vector<Case> cases = {
        {"DDS DXT1 8192x2048, 14 levels, 64 bytes of data", ddsHeader(8192, 2048, 14, "DXT1")},
        {"DDS DXT5 4096x4096, 15 levels, 64 bytes of data", ddsHeader(4096, 4096, 15, "DXT5")},
        {"DDS RGBA 4096x4096, 1 level, 64 bytes of data", ddsHeader(4096, 4096, 1, nullptr)},
        {"DDS DXT1 16384x16384, 15 levels, 64 bytes of data", ddsHeader(16384, 16384, 15, "DXT1")},
    };
    for (Case& c : cases)
        c.bytes.resize(c.bytes.size() + 64, 0x55);
    // Small files whose headers claim 16384x16384, and 4096x4096 (which the decoders would fill).
    std::vector<uint8_t> png = encodedPng(2, 2, 4, kQuad), jpeg, bmp, tga;
    stbi_write_jpg_to_func(pngWriter, &jpeg, 2, 2, 4, kQuad, 90);
    stbi_write_bmp_to_func(pngWriter, &bmp, 2, 2, 3, kQuad);
    stbi_write_tga_to_func(pngWriter, &tga, 2, 2, 4, kQuad);
    const size_t sof = bytesOf(jpeg).find("\xFF\xC0");
    ASSERT_NE(std::string::npos, sof);
    for (uint32_t side : {16384u, 4096u})
    {
        const std::string size = std::to_string(side) + "x" + std::to_string(side);
        std::vector<uint8_t> p = png, j = jpeg, b = bmp, t = tga;
        putBe32(p, 16, side), putBe32(p, 20, side);
        j[sof + 5] = j[sof + 7] = uint8_t(side >> 8), j[sof + 6] = j[sof + 8] = uint8_t(side);
        put32(b, 18, side), put32(b, 22, side);
        t[12] = t[14] = uint8_t(side), t[13] = t[15] = uint8_t(side >> 8);
        std::vector<uint8_t> rawTga = t;
        rawTga[2] = 2;  // uncompressed colour
        cases.push_back({"PNG RGBA " + size + ", the data of 2x2", p});
        cases.push_back({"JPEG baseline " + size + ", the data of 2x2", j});
        cases.push_back({"JPEG progressive " + size + ", 64 bytes of data", densestJpeg(side, side, 64)});
        cases.push_back({"BMP 24-bit " + size + ", the data of 2x2", b});
        cases.push_back({"BMP 1-bit " + size + ", one row", densestBmp(side, side, 1)});
        cases.push_back({"TGA run-length coded " + size + ", the data of 2x2", t});
        cases.push_back({"TGA run-length coded grey " + size + ", 16 runs", densestTga(side, side, 7, 16)});
        cases.push_back({"TGA uncompressed " + size + ", the data of 2x2", rawTga});
    }
    for (const Case& c : cases)
    {
        EXPECT_EXIT(decodeWithLittleRoom(c.bytes), testing::ExitedWithCode(0), "") << c.name;
    }
#endif
}

// The DDS reader never reads past its input: mutated and truncated files
// either decode or are refused. (Run under a sanitizer build to catch reads.)
TEST(GfxDds, MutatedInputs)
{
    std::mt19937 rng(12345);
    const std::vector<uint8_t> seeds[] = {ddsUncompressed(), ddsBc1(), ddsBc3()};
    int decoded = 0;
    for (int round = 0; round < 20000; ++round)
    {
        std::vector<uint8_t> d = seeds[round % 3];
        const int edits = 1 + int(rng() % 6);
        for (int e = 0; e < edits; ++e)
        {
            const size_t at = rng() % d.size();
            switch (rng() % 4)
            {
            case 0: d[at] = uint8_t(rng()); break;
            case 1: d[at] ^= uint8_t(1u << (rng() % 8)); break;
            case 2: d.resize(at); break;
            default: d.insert(d.begin() + long(at), uint8_t(rng())); break;
            }
            if (d.empty())
                break;
        }
        // An exact-size heap copy, so that an over-read leaves the allocation.
        std::unique_ptr<uint8_t[]> copy(new uint8_t[d.size() + 1]);
        std::memcpy(copy.get(), d.data(), d.size());
        gfx::DdsImage image;
        if (gfx::decodeDds(copy.get(), d.size(), image))
        {
            ++decoded;
            ASSERT_FALSE(image.levels.empty());
            ASSERT_EQ(size_t(image.width) * image.height * 4, image.levels[0].size());
        }
    }
    EXPECT_GT(decoded, 0);
}
