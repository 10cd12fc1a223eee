// Present, back buffer read-back and frame capture.
#include "platform/gfx/swap_chain.h"

#include <stb_image_write.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/gfx/resources.h"

namespace gfx {
namespace {

// Recording aid: DEMO_CAPTURE_DIR=DIR with DEMO_CAPTURE_FRAMES=a,b,c and/or
// DEMO_CAPTURE_EVERY=K writes those frames (0 = the first Present) as
// DIR/frame-NNNNNN.png, top row first. Read once per process.
struct CaptureSettings
{
    // Empty when DEMO_CAPTURE_DIR is unset, which turns capture off whatever the other two
    // variables say.
    std::string dir;
    // Frame numbers in the order listed; duplicates are kept and simply match the same frame.
    std::vector<uint64_t> frames;
    // 0, when unset or not a number, means no periodic capture.
    uint64_t every = 0;
    static const CaptureSettings& get()
    {
        // The function-local static is built once, on the first call, and the language makes that
        // initialisation thread-safe; later changes to the environment are not seen.
        static const CaptureSettings settings = [] {
            CaptureSettings s;
            if (const char* dir = std::getenv("DEMO_CAPTURE_DIR"))
                s.dir = dir;
            if (const char* list = std::getenv("DEMO_CAPTURE_FRAMES"))
                for (const char* p = list; *p;)
                {
                    char* end = nullptr;
                    const unsigned long long n = std::strtoull(p, &end, 10);
                    // strtoull found no digits at p, so one character, a comma or any other
                    // separator, is skipped. For "3,10" the loop pushes 3, skips the comma, then
                    // pushes 10.
                    if (end == p)
                        ++p;
                    else
                    {
                        s.frames.push_back(n);
                        p = end;
                    }
                }
            if (const char* every = std::getenv("DEMO_CAPTURE_EVERY"))
                s.every = std::strtoull(every, nullptr, 10);
            return s;
        }();
        return settings;
    }
    bool wants(uint64_t frame) const
    {
        if (dir.empty())
            return false;
        // With every = 30, frames 0, 30, 60 and so on are captured, as well as any listed ones.
        if (every > 0 && frame % every == 0)
            return true;
        return std::find(frames.begin(), frames.end(), frame) != frames.end();
    }
};

}  // namespace

Texture* createBackBuffer(Device* device, UINT width, UINT height, bool window_order)
{
    D3D11_TEXTURE2D_DESC t = {};
    t.Width = width;
    t.Height = height;
    t.MipLevels = 1;
    t.ArraySize = 1;
    t.Format = DXGI_FORMAT_R8G8B8A8_UNORM;
    t.SampleDesc.Count = 1;
    t.Usage = D3D11_USAGE_DEFAULT;
    t.BindFlags = D3D11_BIND_RENDER_TARGET | D3D11_BIND_SHADER_RESOURCE;
    Texture* back = nullptr;
    // The R8G8B8A8 path goes through CreateTexture2D, so the description is checked and the
    // storage zero-cleared like any other texture's.
    if (!window_order)
    {
        ID3D11Texture2D* created = nullptr;
        if (FAILED(device->CreateTexture2D(&t, nullptr, &created)))
            return nullptr;
        back = static_cast<Texture*>(created);
    }
    else
    {
        // Mesa picks the storage from the pixel format of the upload only for the unsized
        // GL_RGBA: B8G8R8A8, the layout of a window's pixels.
        device->makeCurrent();
        clearGlErrors();
        GLuint name = 0;
        glCreateTextures(GL_TEXTURE_2D, 1, &name);
        // MAX_LEVEL 0 makes the single level a complete texture; otherwise GL's default mipmap min
        // filter would expect a full chain.
        glTextureParameteri(name, GL_TEXTURE_MAX_LEVEL, 0);
        GLint bound = 0;  // the context binds by unit; what the active unit holds stays as it was
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
        glBindTexture(GL_TEXTURE_2D, name);
        // A NULL pointer reserves the storage without uploading, so the texels are undefined until
        // the clear below.
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, GLsizei(width), GLsizei(height), 0, GL_BGRA, GL_UNSIGNED_BYTE,
                     nullptr);
        glBindTexture(GL_TEXTURE_2D, GLuint(bound));
        // On an error the new name is deleted before returning NULL, so a failed call leaves no
        // texture behind.
        if (glGetError() != GL_NO_ERROR)
        {
            glDeleteTextures(1, &name);
            return nullptr;
        }
        // The Texture keeps the R8G8B8A8 description t, so the rest of the layer treats both
        // storages as that format.
        back = new Texture(device, t, name);
    }
    // Both paths are cleared to opaque black here; the R8G8B8A8 path was transparent black, alpha
    // 0, until now.
    const float black[4] = {0, 0, 0, 1};
    glClearNamedFramebufferfv(device->context().framebufferFor(back->m_name, 0), GL_COLOR, 0, black);
    return back;
}

SwapChain::SwapChain(Device* device, const DXGI_SWAP_CHAIN_DESC& desc, Texture* back)
    : m_device(device), m_desc(desc), m_back(back)
{
    // The device reference taken here is dropped in released(), after the swap chain itself is
    // gone.
    m_device->AddRef();
}

void SwapChain::released()
{
    // The device pointer is copied out because delete this ends m_device; the device is released
    // last, so it is still alive while the back buffer reference and the swap chain are taken
    // down.
    Device* device = m_device;
    m_back->Release();
    delete this;
    device->Release();
}

HRESULT SwapChain::GetBuffer(UINT index, REFIID riid, void** out)
{
    if (!out)
        return E_INVALIDARG;
    *out = nullptr;
    // There is a single buffer, index 0; QueryInterface gives the caller its own reference to the
    // back buffer.
    if (index != 0)
        return E_INVALIDARG;
    return m_back->QueryInterface(riid, out);
}

HRESULT SwapChain::GetDesc(DXGI_SWAP_CHAIN_DESC* out)
{
    if (!out)
        return E_INVALIDARG;
    *out = m_desc;
    return S_OK;
}

void SwapChain::readBack(std::vector<uint8_t>& rgba)
{
    m_device->makeCurrent();
    const D3D11_TEXTURE2D_DESC& d = m_back->m_desc;
    // Four bytes per pixel with no row padding: 3 x 2 pixels give 24 bytes.
    rgba.resize(size_t(d.Width) * d.Height * 4);
    // Packing alignment 1 keeps GL from padding rows, matching the size reserved above.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTextureImage(m_back->m_name, 0, GL_RGBA, GL_UNSIGNED_BYTE, GLsizei(rgba.size()), rgba.data());
}

void SwapChain::capture()
{
    const CaptureSettings& settings = CaptureSettings::get();
    if (!settings.wants(m_frame))
        return;
    std::vector<uint8_t> rgba;
    readBack(rgba);
    char name[32];
    // The buffer fits the longest number: 7 characters of "/frame-", up to 20 digits of a 64-bit
    // value, 4 of ".png" and the NUL make 32. Frame 42 gives "/frame-000042.png".
    std::snprintf(name, sizeof name, "/frame-%06llu.png", static_cast<unsigned long long>(m_frame));
    const std::string path = settings.dir + name;
    const int w = int(m_back->m_desc.Width), h = int(m_back->m_desc.Height);
    // A failed write is only reported on stderr; Present goes on regardless.
    if (!stbi_write_png(path.c_str(), w, h, 4, rgba.data(), w * 4))
        std::fprintf(stderr, "capture: cannot write %s\n", path.c_str());
}

HRESULT SwapChain::Present(UINT, UINT)
{
    m_device->makeCurrent();
    // Capture runs before the increment, so the first Present captures frame 0.
    capture();
    ++m_frame;
    GlContext& gl = m_device->gl();
    // Headless there is no window to show: the frame is only flushed, and m_frame has still
    // advanced.
    if (!gl.sdlContext)
    {
        glFlush();
        return S_OK;
    }
    int w = 0, h = 0;
    // The drawable's size is read on each Present, so the copy follows a resized window.
    gl.drawableSize(w, h);
    m_device->context().blitToWindow(m_back, w, h);
    gl.swap();
    return S_OK;
}

}  // namespace gfx
