// Textures from image files: the format is told from the content.
#include <stb_image.h>

#include <algorithm>
#include <cstdio>
#include <vector>

#include "platform/gfx/d3dx11.h"
#include "platform/gfx/dds.h"
#include "platform/path.h"

namespace {

constexpr long kMaxFileBytes = 512L << 20;
constexpr int kMaxSize = 16384;

bool readFile(const char* path, std::vector<uint8_t>& bytes)
{
    FILE* file = openFile(path, "rb");
    if (!file)
        return false;
    bool ok = std::fseek(file, 0, SEEK_END) == 0;
    const long size = ok ? std::ftell(file) : -1;
    ok = ok && size >= 0 && size <= kMaxFileBytes && std::fseek(file, 0, SEEK_SET) == 0;
    if (ok)
    {
        bytes.resize(size_t(size));
        ok = std::fread(bytes.data(), 1, bytes.size(), file) == bytes.size();
    }
    std::fclose(file);
    return ok;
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

HRESULT D3DX11CreateShaderResourceViewFromFileA(ID3D11Device* pDevice, LPCSTR pSrcFile, D3DX11_IMAGE_LOAD_INFO*,
                                                ID3DX11ThreadPump*, ID3D11ShaderResourceView** ppView,
                                                HRESULT* pHResult)
{
    if (ppView)
        *ppView = nullptr;
    if (!pDevice || !pSrcFile || !ppView)
        return finish(E_INVALIDARG, pHResult);
    std::vector<uint8_t> bytes;
    if (!readFile(pSrcFile, bytes))
        return finish(E_FAIL, pHResult);

    gfx::DdsImage image;
    if (gfx::isDds(bytes.data(), bytes.size()))
    {
        if (!gfx::decodeDds(bytes.data(), bytes.size(), image))
            return finish(E_FAIL, pHResult);
    }
    else
    {
        int w = 0, h = 0, n = 0;
        if (bytes.size() > 0x7fffffff ||
            !stbi_info_from_memory(bytes.data(), int(bytes.size()), &w, &h, &n) || w <= 0 || h <= 0 ||
            w > kMaxSize || h > kMaxSize)
            return finish(E_FAIL, pHResult);
        stbi_uc* pixels = stbi_load_from_memory(bytes.data(), int(bytes.size()), &w, &h, &n, 4);
        if (!pixels)
            return finish(E_FAIL, pHResult);
        image.width = unsigned(w);
        image.height = unsigned(h);
        image.levels.emplace_back(pixels, pixels + size_t(w) * h * 4);
        stbi_image_free(pixels);
    }
    // Complete the mip chain below the levels the file holds.
    unsigned w = image.width, h = image.height;
    for (size_t i = 1; i < image.levels.size(); ++i)
        w = std::max(1u, w / 2), h = std::max(1u, h / 2);
    while (w > 1 || h > 1)
    {
        image.levels.push_back(halve(image.levels.back(), w, h));
        w = std::max(1u, w / 2), h = std::max(1u, h / 2);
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
        return finish(hr, pHResult);
    hr = pDevice->CreateShaderResourceView(texture, nullptr, ppView);
    texture->Release();  // the view keeps the texture
    return finish(hr, pHResult);
}
