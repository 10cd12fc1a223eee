// Textures from image files: the format is told from the content.
#include <stb_image.h>

#include <algorithm>
#include <cerrno>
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

bool withinLimits(int w, int h, uint64_t maxPixels)
{
    return w > 0 && h > 0 && unsigned(w) <= gfx::kMaxImageSide && unsigned(h) <= gfx::kMaxImageSide &&
           uint64_t(w) * uint64_t(h) <= maxPixels;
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
        // The size from the header first: pixels beyond the limits are never decoded.
        int w = 0, h = 0, n = 0;
        if (size > 0x7fffffff ||
            !stbi_info_from_memory(bytes, int(size), &w, &h, &n))
        {
            t_lastError = "not an image this program reads";
            return false;
        }
        if (!withinLimits(w, h, maxPixels))
        {
            t_lastError = "image of " + sizeText(w, h) + " pixels, beyond the limit of " +
                          std::to_string(kMaxImageSide) + " a side and " +
                          std::to_string(maxPixels) + " in all";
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
