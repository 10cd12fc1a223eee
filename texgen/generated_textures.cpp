// Generated-texture slots: an image computed into the scratch buffer on the first request of a
// slot, uploaded once and kept as the slot's view for the life of the process.
#include <cstring>

#include "platform/gfx/d3d11.h"
#include "platform/gfx/d3dx11.h"
#include "runtime/renderer.h"
#include "runtime/texture_cache.h"
#include "texgen/texgen.h"

namespace {

// Owns the scratch image for one generation: m_pixels from allocation (all words 0) until the
// upload, on every path out, including throws; m_pixels is NULL between generations. The generators may replace the buffer
// (blobField); whatever m_pixels holds at the end is released.
class ScratchImage
{
public:
    explicit ScratchImage(unsigned*& pixels) : m_pixels(pixels) { m_pixels = new unsigned[kGeneratedPixels](); }
    ~ScratchImage() { release(); }
    void release()
    {
        delete[] m_pixels;
        m_pixels = nullptr;
    }

private:
    unsigned*& m_pixels;
};

// A slot's view, once handed out, may be held or still bound by its callers (binding takes no
// reference), so a view that regeneration replaces is not released: it stays valid, with its
// texture, for the life of the process, like every other view of the cache.
void setSlot(ID3D11ShaderResourceView*& slot, ID3D11ShaderResourceView* view) { slot = view; }

}  // namespace

ID3D11ShaderResourceView* TextureCache::getGeneratedTexture(int index)
{
    if (index < 0 || index >= kSlots)
        return NULL;
    if (m_generated_views[index] == NULL)
        generateTexture(index);
    return m_generated_views[index];
}

void TextureCache::generateTexture(int index)
{
    if (index < 0 || index >= kSlots)
        return;
    ID3D11Device* device = g_device;

    if (index == 6)
    {
        // No image: the slot's view is read from the file. A missing or unreadable file leaves the
        // slot NULL, and the next request tries again.
        ID3D11ShaderResourceView* view = NULL;
        D3DX11CreateShaderResourceViewFromFileA(device, "data\\rusted2.jpg", NULL, NULL, &view, NULL);
        setSlot(m_generated_views[index], view);
        return;
    }

    // Without a device no texture can be made: fail before drawing any random number.
    if (device == NULL)
        throw "can not create texture";
    ScratchImage scratch(m_pixels);
    switch (index)
    {
    case 0:
        texgen::noiseImage(m_pixels);
        break;
    case 1:
        texgen::fractalImage(m_pixels);
        break;
    case 2:
        valueNoise(8, 3);
        break;
    case 3:
        fill(0);
        blobField();
        break;
    case 4:
        renderText(m_pixels, 4);
        break;
    case 32:
        fill(0);
        texgen::mandelbrotImage(m_pixels);
        break;
    default:  // no generator: the image stays transparent black
        break;
    }

    D3D11_TEXTURE2D_DESC tdesc;
    std::memset(&tdesc, 0, sizeof(tdesc));
    tdesc.Width = kGeneratedSize;
    tdesc.Height = kGeneratedSize;
    tdesc.MipLevels = 1;
    tdesc.ArraySize = 1;
    tdesc.Format = DXGI_FORMAT_R8G8B8A8_UNORM;
    tdesc.SampleDesc.Count = 1;
    tdesc.SampleDesc.Quality = 0;
    tdesc.Usage = D3D11_USAGE_DEFAULT;
    tdesc.BindFlags = D3D11_BIND_SHADER_RESOURCE;
    tdesc.CPUAccessFlags = 0;
    tdesc.MiscFlags = 0;
    D3D11_SUBRESOURCE_DATA tbsd;
    tbsd.pSysMem = m_pixels;
    tbsd.SysMemPitch = kGeneratedSize * 4;
    tbsd.SysMemSlicePitch = UINT(kGeneratedPixels * 4);

    ID3D11Texture2D* tex = NULL;
    if (FAILED(device->CreateTexture2D(&tdesc, &tbsd, &tex)))
        throw "can not create texture";  // the scratch buffer goes with the throw
    scratch.release();

    // The view holds its own reference to the texture, so the texture lives exactly as long as the
    // view; when no view can be made the texture goes at once and the slot stays NULL.
    ID3D11ShaderResourceView* view = NULL;
    if (FAILED(device->CreateShaderResourceView(tex, NULL, &view)))
        view = NULL;
    tex->Release();
    setSlot(m_generated_views[index], view);
}

void TextureCache::generateNothing(int, int, int, int, int, int, int) {}
