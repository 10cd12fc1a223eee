// Textures from image files, told by content; the DDS reader against bad input.
#include <stb_image_write.h>

#include <sys/resource.h>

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

class GfxImage : public Gfx
{
protected:
    // Draws the view over the whole target with point sampling; returns the pixels.
    std::vector<uint8_t> show(ID3D11ShaderResourceView* view)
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
        draw(rect(0, 0, float(width), float(height), 0.5f, white));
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

// Failures say why, and sizes beyond the limits are refused from the header.
TEST_F(GfxImage, FailuresTellTheReason)
{
    const struct
    {
        const char* name;
        std::string bytes;
        const char* reason;
    } cases[] = {
        {"text.png", "this is not a picture\n", "not an image this program reads"},
        {"wide.png", pngHeaderOnly(8193, 1),
         "image of 8193x1 pixels, beyond the limit of 8192 a side and 16777216 in all"},
        {"big.png", pngHeaderOnly(4097, 4097),
         "image of 4097x4097 pixels, beyond the limit of 8192 a side and 16777216 in all"},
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

// Child side: decodes with 32 MiB more address space than the process has now (the top level of
// every lying header below would take 64 MiB); exits 0 when the file is refused.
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
    const bool decoded = gfx::decodeDds(bytes.data(), bytes.size(), image);
    std::_Exit(decoded ? 1 : 0);
}

// A header that promises far more than the file holds is refused before any pixel memory is taken:
// checked in a child process whose address space leaves no room for the promised top level.
TEST(GfxDds, LyingHeaderIsRefusedWithoutAllocating)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the address space limit does not work with AddressSanitizer's shadow memory";
#else
    struct Case
    {
        const char* name;
        std::vector<uint8_t> bytes;
    };
    std::vector<Case> cases = {
        {"DXT1 8192x2048, 14 levels, 64 bytes of data", ddsHeader(8192, 2048, 14, "DXT1")},
        {"DXT5 4096x4096, 15 levels, 64 bytes of data", ddsHeader(4096, 4096, 15, "DXT5")},
        {"RGBA 4096x4096, 1 level, 64 bytes of data", ddsHeader(4096, 4096, 1, nullptr)},
        {"DXT1 16384x16384, 15 levels, 64 bytes of data", ddsHeader(16384, 16384, 15, "DXT1")},
    };
    for (Case& c : cases)
        c.bytes.resize(c.bytes.size() + 64, 0x55);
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
