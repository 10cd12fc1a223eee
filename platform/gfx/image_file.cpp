// Textures from image files: the format is told from the content.
#include <stb_image.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/gfx/d3dx11.h"
#include "platform/gfx/dds.h"
#include "platform/gfx/image_file.h"
#include "platform/path.h"

namespace {

thread_local std::string t_lastError;

// The whole file, or false with t_lastError saying why.
bool readFile(const char* path, std::vector<uint8_t>& bytes)
{
    FILE* file = openFile(path, "rb");
    if (!file)
    {
        t_lastError = std::strerror(errno);
        return false;
    }
    bool ok = std::fseek(file, 0, SEEK_END) == 0;
    const long size = ok ? std::ftell(file) : -1;
    ok = ok && size >= 0 && std::fseek(file, 0, SEEK_SET) == 0;
    if (!ok)
        t_lastError = std::strerror(errno ? errno : EIO);  // a directory, for one
    else if (size > gfx::kMaxImageFileBytes)
    {
        t_lastError = "file larger than the limit of " + std::to_string(gfx::kMaxImageFileBytes >> 20) + " MiB";
        ok = false;
    }
    else
    {
        bytes.resize(size_t(size));
        ok = std::fread(bytes.data(), 1, bytes.size(), file) == bytes.size();
        if (!ok)
            t_lastError = std::ferror(file) ? std::strerror(errno ? errno : EIO) : "file shorter than its size";
    }
    std::fclose(file);
    return ok;
}

// The formats stb_image reads, told as it tells them: a TGA file has no signature, but its second
// byte (the colour-map type) is 0 or 1, which the signature of no other format has.
enum class Format { Png, Jpeg, Bmp, Tga, Other };  // Other: GIF, PSD, PIC, PNM, HDR

uint8_t byteAt(const uint8_t* bytes, size_t size, size_t at) { return at < size ? bytes[at] : 0; }
uint32_t be32(const uint8_t* bytes, size_t size, size_t at)
{
    return uint32_t(byteAt(bytes, size, at)) << 24 | uint32_t(byteAt(bytes, size, at + 1)) << 16 |
           uint32_t(byteAt(bytes, size, at + 2)) << 8 | byteAt(bytes, size, at + 3);
}
unsigned le16(const uint8_t* bytes, size_t size, size_t at)
{
    return unsigned(byteAt(bytes, size, at)) | unsigned(byteAt(bytes, size, at + 1)) << 8;
}

Format formatOf(const uint8_t* bytes, size_t size)
{
    if (byteAt(bytes, size, 1) <= 1)
        return Format::Tga;
    if (size >= 8 && std::memcmp(bytes, "\x89PNG\r\n\x1a\n", 8) == 0)
        return Format::Png;
    if (byteAt(bytes, size, 0) == 0xFF)  // SOI, after any fill bytes
        return Format::Jpeg;
    if (byteAt(bytes, size, 0) == 'B' && byteAt(bytes, size, 1) == 'M')
        return Format::Bmp;
    return Format::Other;
}

const char* formatName(Format format)
{
    switch (format)
    {
    case Format::Png: return "PNG";
    case Format::Jpeg: return "JPEG";
    case Format::Bmp: return "BMP";
    case Format::Tga: return "TGA";
    default: return "image";
    }
}

uint64_t ceilDiv(uint64_t a, uint64_t b) { return (a + b - 1) / b; }

// PNG: bits per pixel from the header (IHDR, first but for an iPhone's CgBI chunk); 1 if not found.
uint64_t pngBitsPerPixel(const uint8_t* bytes, size_t size)
{
    for (size_t at = 8; at + 8 + 13 <= size;)
    {
        const uint32_t length = be32(bytes, size, at);
        if (std::memcmp(bytes + at + 4, "IHDR", 4) == 0)
        {
            const unsigned depth = bytes[at + 16], colour = bytes[at + 17];
            const unsigned channels = colour == 2 ? 3 : colour == 4 ? 2 : colour == 6 ? 4 : 1;
            return std::max(1u, depth * channels);
        }
        if (length > size - at - 12)
            break;
        at += 12 + size_t(length);
    }
    return 1;
}

// JPEG: of the frame header's sampling factors, the largest H*V of a component, and Hmax*Vmax (each
// factor 1 to 4). Without a frame header found here, the least their ratio can be: 1/4 (see below).
void jpegSampling(const uint8_t* bytes, size_t size, unsigned& largest, unsigned& whole)
{
    largest = 1;
    whole = 4;
    size_t at = 0;
    while (at < size && bytes[at] == 0xFF)
        ++at;
    if (byteAt(bytes, size, at) != 0xD8)
        return;
    for (++at; at < size;)
    {
        if (bytes[at] != 0xFF)  // stray bytes between segments, which the decoder skips too
        {
            ++at;
            continue;
        }
        while (at < size && bytes[at] == 0xFF)
            ++at;
        const uint8_t marker = byteAt(bytes, size, at++);
        if (marker == 0xC0 || marker == 0xC1 || marker == 0xC2)  // baseline, extended, progressive
        {
            const unsigned components = byteAt(bytes, size, at + 7);
            unsigned hMax = 0, vMax = 0, most = 0;
            for (unsigned i = 0; i < components; ++i)
            {
                const unsigned factors = byteAt(bytes, size, at + 9 + 3 * size_t(i));
                const unsigned h = factors >> 4, v = factors & 15;
                if (h < 1 || h > 4 || v < 1 || v > 4)
                    return;
                hMax = std::max(hMax, h);
                vMax = std::max(vMax, v);
                most = std::max(most, h * v);
            }
            if (most)
                largest = most, whole = hMax * vMax;
            return;
        }
        if (marker == 0xD9 || marker == 0xDA)  // the end, or a scan, before any frame header
            return;
        if (marker != 0x01 && (marker < 0xD0 || marker > 0xD7))  // not one without a segment
            at += (size_t(byteAt(bytes, size, at)) << 8) | byteAt(bytes, size, at + 1);
    }
}

// The fewest bytes a file of the format can hold a w x h image in, at the densest coding the format
// has for what its header says of the pixels; 0 for the other formats. The decoders allocate the
// whole image from the header before reading any pixel, and those of JPEG, BMP and TGA then fill it
// from nothing where the data runs out: a file smaller than this claims an image it does not hold.
uint64_t leastFileBytes(Format format, const uint8_t* bytes, size_t size, uint64_t w, uint64_t h)
{
    const uint64_t pixels = w * h;
    switch (format)
    {
    case Format::Png:
    {
        // The deflated rows, each a filter byte and its pixels packed at the header's bits per
        // pixel. Interlaced rows are no fewer: every image row starts a row of one pass. Deflate's
        // densest code is a copy of 258 bytes in two bits (a one-bit length code and a one-bit
        // distance code), so a stream of n bytes inflates to at most 1032 n bytes.
        const uint64_t raw = h + ceilDiv(pixels * pngBitsPerPixel(bytes, size), 8);
        return ceilDiv(raw, 1032);
    }
    case Format::Jpeg:
    {
        // Huffman-coded JPEG (baseline or progressive; stb_image reads no arithmetic coding): every
        // 8x8 block of a component costs at least one bit, its DC code, as no code is shorter (a
        // baseline block spends a second bit on its end, a progressive file may leave out its AC
        // scans). A component sampled at H x V of the largest factors Hmax x Vmax has at least
        // w*h/64 * H*V/(Hmax*Vmax) blocks. Only the component with the most is counted, which is
        // at least a quarter of w*h/64: the one with H = Hmax has V/Vmax >= 1/4.
        unsigned largest = 1, whole = 4;
        jpegSampling(bytes, size, largest, whole);
        return ceilDiv(pixels * largest, uint64_t(64) * 8 * whole);
    }
    case Format::Bmp:
    {
        // stb_image reads uncompressed BMP only (not RLE): every row holds its pixels at the header's
        // bits per pixel (and pads to 4 bytes, not counted here).
        const unsigned headerSize = le16(bytes, size, 14);
        const uint64_t bits = std::max(1u, le16(bytes, size, headerSize == 12 ? 24 : 28));
        return h * ceilDiv(w * bits, 8);
    }
    case Format::Tga:
    {
        // Every pixel in its bytes (a colour, or an index into the palette); run-length coded
        // (types 9 to 11), at best a run of 128 pixels in a count byte and one pixel.
        const uint64_t pixelBytes = std::max(1u, (unsigned(byteAt(bytes, size, 16)) + 7) / 8);
        if (byteAt(bytes, size, 2) >= 8)
            return ceilDiv(pixels, 128) * (1 + pixelBytes);
        return pixels * pixelBytes;
    }
    default:
        return 0;
    }
}

std::string sizeText(int w, int h)
{
    return std::to_string(w) + "x" + std::to_string(h);
}

// The next mip level: each pixel the mean of the (up to) 2x2 pixels above it.
std::vector<uint8_t> halve(const std::vector<uint8_t>& src, unsigned w, unsigned h)
{
    const unsigned nw = std::max(1u, w / 2), nh = std::max(1u, h / 2);
    std::vector<uint8_t> dst(size_t(nw) * nh * 4);
    for (unsigned y = 0; y < nh; ++y)
        for (unsigned x = 0; x < nw; ++x)
        {
            const unsigned x0 = std::min(2 * x, w - 1), x1 = std::min(2 * x + 1, w - 1);
            const unsigned y0 = std::min(2 * y, h - 1), y1 = std::min(2 * y + 1, h - 1);
            for (unsigned c = 0; c < 4; ++c)
            {
                const unsigned sum = src[(size_t(y0) * w + x0) * 4 + c] + src[(size_t(y0) * w + x1) * 4 + c] +
                                     src[(size_t(y1) * w + x0) * 4 + c] + src[(size_t(y1) * w + x1) * 4 + c];
                dst[(size_t(y) * nw + x) * 4 + c] = uint8_t((sum + 2) / 4);
            }
        }
    return dst;
}

HRESULT finish(HRESULT hr, HRESULT* pHResult)
{
    if (pHResult)
        *pHResult = hr;
    return hr;
}

}  // namespace

const std::string& gfx::lastImageFileError()
{
    return t_lastError;
}

bool gfx::decodeImageFile(const uint8_t* bytes, size_t size, DdsImage& out, uint64_t maxPixels)
{
    t_lastError.clear();
    out = DdsImage();
    if (isDds(bytes, size))
    {
        if (!decodeDds(bytes, size, out))
        {
            t_lastError = "a DDS file this program does not read (kind, size or data)";
            return false;
        }
    }
    else
    {
        // The size from the header first: pixels beyond the limits, or beyond what the file can
        // hold, are never decoded.
        int w = 0, h = 0, n = 0;
        if (size > 0x7fffffff ||
            !stbi_info_from_memory(bytes, int(size), &w, &h, &n))
        {
            t_lastError = "not an image this program reads";
            return false;
        }
        const Format format = formatOf(bytes, size);
        if (format == Format::Bmp && h < 0 && h > INT_MIN)
            h = -h;  // rows stored top down
        const unsigned maxSide = format == Format::Other ? kMaxOtherImageSide : kMaxImageSide;
        maxPixels = std::min(maxPixels, format == Format::Other ? kMaxOtherImagePixels : kMaxImagePixels);
        if (w <= 0 || h <= 0 || unsigned(w) > maxSide || unsigned(h) > maxSide ||
            uint64_t(w) * uint64_t(h) > maxPixels)
        {
            t_lastError = "image of " + sizeText(w, h) + " pixels, beyond the limit of " + std::to_string(maxSide) +
                          " a side";
            if (maxPixels < uint64_t(maxSide) * maxSide)
                t_lastError += " and " + std::to_string(maxPixels) + " in all";
            return false;
        }
        const uint64_t least = leastFileBytes(format, bytes, size, uint64_t(w), uint64_t(h));
        if (size < least)
        {
            t_lastError = "header claims " + sizeText(w, h) + " pixels, more than a " + formatName(format) +
                          " file of " + std::to_string(size) + " bytes can hold (it needs at least " +
                          std::to_string(least) + " bytes)";
            return false;
        }
        stbi_uc* pixels = stbi_load_from_memory(bytes, int(size), &w, &h, &n, 4);
        if (!pixels)
        {
            const char* reason = stbi_failure_reason();
            t_lastError = std::string("image data broken (") + (reason ? reason : "no reason given") + ")";
            return false;
        }
        out.width = unsigned(w);
        out.height = unsigned(h);
        out.levels.emplace_back(pixels, pixels + size_t(w) * h * 4);
        stbi_image_free(pixels);
    }
    // Complete the mip chain below the levels the file holds.
    unsigned w = out.width, h = out.height;
    for (size_t i = 1; i < out.levels.size(); ++i)
        w = std::max(1u, w / 2), h = std::max(1u, h / 2);
    while (w > 1 || h > 1)
    {
        out.levels.push_back(halve(out.levels.back(), w, h));
        w = std::max(1u, w / 2), h = std::max(1u, h / 2);
    }

    return true;
}

HRESULT D3DX11CreateShaderResourceViewFromFileA(ID3D11Device* pDevice, LPCSTR pSrcFile, D3DX11_IMAGE_LOAD_INFO*,
                                                ID3DX11ThreadPump*, ID3D11ShaderResourceView** ppView,
                                                HRESULT* pHResult)
{
    if (ppView)
        *ppView = nullptr;
    if (!pDevice || !pSrcFile || !ppView)
        return finish(E_INVALIDARG, pHResult);
    t_lastError.clear();
    gfx::DdsImage image;
    {
        std::vector<uint8_t> bytes;
        if (!readFile(pSrcFile, bytes) || !gfx::decodeImageFile(bytes.data(), bytes.size(), image))
            return finish(E_FAIL, pHResult);
    }

    D3D11_TEXTURE2D_DESC desc = {};
    desc.Width = image.width;
    desc.Height = image.height;
    desc.MipLevels = UINT(image.levels.size());
    desc.ArraySize = 1;
    desc.Format = DXGI_FORMAT_R8G8B8A8_UNORM;
    desc.SampleDesc.Count = 1;
    desc.Usage = D3D11_USAGE_DEFAULT;
    desc.BindFlags = D3D11_BIND_SHADER_RESOURCE;
    std::vector<D3D11_SUBRESOURCE_DATA> data(image.levels.size());
    for (size_t i = 0; i < data.size(); ++i)
    {
        data[i].pSysMem = image.levels[i].data();
        data[i].SysMemPitch = std::max(1u, image.width >> i) * 4;
    }
    ID3D11Texture2D* texture = nullptr;
    HRESULT hr = pDevice->CreateTexture2D(&desc, data.data(), &texture);
    if (FAILED(hr))
    {
        t_lastError = "the device refused a texture of " + sizeText(int(image.width), int(image.height)) + " pixels";
        return finish(hr, pHResult);
    }
    hr = pDevice->CreateShaderResourceView(texture, nullptr, ppView);
    texture->Release();  // the view keeps the texture
    return finish(hr, pHResult);
}
