// The device: its own life, the GL context it makes current, and
// D3D11CreateDeviceAndSwapChain with the helpers of headless.h.
#include "platform/gfx/device.h"

#include <epoxy/gl.h>

#include "platform/gfx/headless.h"
#include "platform/gfx/refusal.h"
#include "platform/gfx/resources.h"
#include "platform/gfx/swap_chain.h"

const GUID IID_IUnknown = {0x00000000, 0x0000, 0x0000, {0xc0, 0, 0, 0, 0, 0, 0, 0x46}};
const GUID IID_ID3D11Resource = {0xdc8e63f3, 0xd12b, 0x4952, {0xb4, 0x7b, 0x5e, 0x45, 0x02, 0x6a, 0x86, 0x2d}};
const GUID IID_ID3D11Texture2D = {0x6f15aaf2, 0xd208, 0x4e89, {0x9a, 0xb4, 0x48, 0x95, 0x35, 0xd3, 0x4f, 0x9c}};

namespace gfx {

// Counters the graphics layer updates; gfxStats returns a copy.
GfxStats g_stats = {};
// The device whose GL context was last made current, so makeCurrent can skip a switch that is not
// needed.
Device* Device::s_current = nullptr;

namespace {
// Set by gfxUseHeadless. When true, device creation ignores OutputWindow and makes a headless
// device.
bool g_forceHeadless = false;
}  // namespace

// Numbers start at 1 and rise by one per call, so 0 never names an object.
uint64_t nextObjectId()
{
    static uint64_t id = 0;
    return ++id;
}

// The context lives inside the device, so handing it out takes a reference on the device.
// Releasing the context later must drop that reference.
void Device::GetImmediateContext(ID3D11DeviceContext** out)
{
    if (!out)
        return;
    AddRef();
    *out = &m_context;
}

// Records this device as current because the version query that follows runs on the context just
// made. Below GL 4.5 it fails without a message.
bool Device::createHeadless()
{
    if (!m_gl.createHeadless())
        return false;
    s_current = this;
    return epoxy_gl_version() >= 45;
}

bool Device::createWindowed(SDL_Window* window)
{
    if (!m_gl.createWindowed(window))
        return false;
    s_current = this;
    if (epoxy_gl_version() < 45)
    {
        // The windowed path reports the missing GL 4.5 before failing.
        reportNoGl45(window, nullptr);
        return false;
    }
    return true;
}

void Device::makeCurrent()
{
    if (s_current == this)
        return;
    m_gl.makeCurrent();
    s_current = this;
}

// GL objects of the context are destroyed while this device's context is current, before the
// context itself goes. After this the object is deleted, so no pointer to it may be used.
void Device::released()
{
    if (m_gl.exists())
    {
        makeCurrent();
        m_context.destroyGl();
    }
    m_gl.destroy();
    if (s_current == this)
        s_current = nullptr;
    delete this;
}

namespace {

// The swap chain's back buffer: a render target that starts black, as a new swap chain's does.
HRESULT createSwapChain(Device* device, const DXGI_SWAP_CHAIN_DESC& desc, UINT width, UINT height,
                        IDXGISwapChain** out)
{
    // The last argument tells whether the device has an SDL context, that is, whether it was
    // created for a window.
    Texture* backTexture = createBackBuffer(device, width, height, device->gl().sdlContext != nullptr);
    if (!backTexture)
        return E_OUTOFMEMORY;
    // Keeps the size actually used, which may have come from the window rather than the caller's
    // description.
    DXGI_SWAP_CHAIN_DESC d = desc;
    d.BufferDesc.Width = width;
    d.BufferDesc.Height = height;
    *out = new SwapChain(device, d, backTexture);
    return S_OK;
}

}  // namespace
}  // namespace gfx

using namespace gfx;

HRESULT D3D11CreateDeviceAndSwapChain(IDXGIAdapter*, D3D_DRIVER_TYPE driverType, HMODULE, UINT,
                                      const D3D_FEATURE_LEVEL* pFeatureLevels, UINT featureLevels, UINT,
                                      const DXGI_SWAP_CHAIN_DESC* desc, IDXGISwapChain** ppSwapChain,
                                      ID3D11Device** ppDevice, D3D_FEATURE_LEVEL* pFeatureLevel,
                                      ID3D11DeviceContext** ppImmediateContext)
{
    const char* call = "D3D11CreateDeviceAndSwapChain";
    // Outputs are cleared first, so every failure return leaves them null.
    if (ppSwapChain)
        *ppSwapChain = nullptr;
    if (ppDevice)
        *ppDevice = nullptr;
    if (ppImmediateContext)
        *ppImmediateContext = nullptr;
    if (driverType == D3D_DRIVER_TYPE_NULL || driverType == D3D_DRIVER_TYPE_SOFTWARE)
        return refuse(call, "DriverType %d is not a hardware or reference driver", int(driverType));
    if (ppSwapChain && !desc)
        return refuse(call, "pSwapChainDesc is NULL but ppSwapChain is given");
    // The first requested level this device offers (all up to 11_0).
    D3D_FEATURE_LEVEL level = D3D_FEATURE_LEVEL_11_0;
    // For example, a list {0xc000, 0xb000} skips the first entry and picks 11_0. A null or empty
    // list gives 11_0.
    if (pFeatureLevels && featureLevels > 0)
    {
        bool found = false;
        for (UINT i = 0; i < featureLevels && !found; ++i)
            if (pFeatureLevels[i] <= D3D_FEATURE_LEVEL_11_0)
            {
                level = pFeatureLevels[i];
                found = true;
            }
        if (!found)
            return refuse(call, "pFeatureLevels names no level up to 11_0");
    }
    UINT width = 0, height = 0;
    SDL_Window* window = nullptr;
    if (desc)
    {
        if (desc->BufferDesc.Format != DXGI_FORMAT_R8G8B8A8_UNORM)
            return refuse(call, "BufferDesc.Format %d is not R8G8B8A8_UNORM", int(desc->BufferDesc.Format));
        if (desc->SampleDesc.Count != 1)
            return refuse(call, "SampleDesc.Count %u is not 1", desc->SampleDesc.Count);
        if (desc->BufferCount < 1)
            return refuse(call, "BufferCount is 0");
        width = desc->BufferDesc.Width;
        height = desc->BufferDesc.Height;
        if (!g_forceHeadless && desc->OutputWindow)
        {
            window = windowOf(desc->OutputWindow);
            if (!window)
                return refuse(call, "OutputWindow has no SDL window");
            // A zero size in the description takes the window's client size.
            if (width == 0 || height == 0)
                windowSize(window, width, height);
        }
        if (width == 0 || height == 0)
            return refuse(call, "BufferDesc is %u x %u and no window gives a size", width, height);
    }

    Device* device = new Device();
    device->m_featureLevel = level;
    // A description without a window, or any description while headless is forced, gives a
    // headless device.
    const bool made = window ? device->createWindowed(window) : device->createHeadless();
    if (!made)
    {
        device->Release();
        return E_FAIL;
    }
    device->context().setUpGl();
    // Setting up the context's GL state must leave no GL error, or the whole creation fails.
    if (glGetError() != GL_NO_ERROR)
    {
        device->Release();
        return E_FAIL;
    }
    // A swap chain is made only when both the description and ppSwapChain are given. Any failure
    // there is reported as E_OUTOFMEMORY.
    if (desc && ppSwapChain && FAILED(createSwapChain(device, *desc, width, height, ppSwapChain)))
    {
        device->Release();
        return E_OUTOFMEMORY;
    }
    if (pFeatureLevel)
        *pFeatureLevel = level;
    if (ppImmediateContext)
        device->GetImmediateContext(ppImmediateContext);
    if (ppDevice)
    {
        device->AddRef();
        *ppDevice = device;
    }
    device->Release();  // the creation reference; the outputs hold theirs
    return S_OK;
}

void gfxUseHeadless(bool headless) { g_forceHeadless = headless; }

// The swap chain must be one this layer created, since it is cast to SwapChain. The reported size
// is the back texture's.
bool gfxReadBackBuffer(IDXGISwapChain* swapChain, std::vector<uint8_t>& rgba, UINT* width, UINT* height)
{
    if (!swapChain)
        return false;
    SwapChain* s = static_cast<SwapChain*>(swapChain);
    s->readBack(rgba);
    if (width)
        *width = s->back()->m_desc.Width;
    if (height)
        *height = s->back()->m_desc.Height;
    return true;
}

GfxStats gfxStats() { return g_stats; }

void gfxFinish(ID3D11Device* device)
{
    if (!device)
        return;
    // glFinish acts on the current GL context, so this device's context is made current first.
    static_cast<Device*>(device)->makeCurrent();
    glFinish();
}
