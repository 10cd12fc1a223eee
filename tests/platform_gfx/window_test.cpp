// The windowed device: the same code on an SDL GL 4.5 core context (run under Xvfb).
#include "tests/platform_gfx/gfx_fixture.h"

#include <SDL.h>
#include <array>

// After GoogleTest: Xlib's macros (None, Bool) would break its templates.
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

using namespace gfxtest;

// This program has no window layer: its window handles are SDL windows, and
// the device finds them through this definition (window_frame_test.cpp too).
SDL_Window* platformSdlWindow(HWND window) { return reinterpret_cast<SDL_Window*>(window); }

namespace {

SDL_Window* g_window = nullptr;

}  // namespace

// A window that cannot take a GL context gives a failure code, not a crash.
TEST(GfxWindow, WindowWithoutGlFails)
{
    ASSERT_EQ(0, SDL_Init(SDL_INIT_VIDEO)) << SDL_GetError();
    g_window = SDL_CreateWindow("no gl", 0, 0, 32, 32, SDL_WINDOW_HIDDEN);
    ASSERT_NE(nullptr, g_window) << SDL_GetError();
    gfxUseHeadless(false);
    DXGI_SWAP_CHAIN_DESC sd = {};
    sd.BufferDesc.Format = DXGI_FORMAT_R8G8B8A8_UNORM;
    sd.SampleDesc.Count = 1;
    sd.BufferCount = 1;
    sd.OutputWindow = reinterpret_cast<HWND>(g_window);
    IDXGISwapChain* swapChain = reinterpret_cast<IDXGISwapChain*>(1);
    ID3D11Device* device = reinterpret_cast<ID3D11Device*>(1);
    ID3D11DeviceContext* context = reinterpret_cast<ID3D11DeviceContext*>(1);
    EXPECT_TRUE(FAILED(D3D11CreateDeviceAndSwapChain(nullptr, D3D_DRIVER_TYPE_HARDWARE, nullptr, 0, nullptr, 0,
                                                     D3D11_SDK_VERSION, &sd, &swapChain, &device, nullptr, &context)));
    EXPECT_EQ(nullptr, swapChain);
    EXPECT_EQ(nullptr, device);
    EXPECT_EQ(nullptr, context);
    SDL_DestroyWindow(g_window);
    SDL_Quit();
}

TEST(GfxWindow, DrawsAndPresentsToTheWindow)
{
    ASSERT_EQ(0, SDL_Init(SDL_INIT_VIDEO)) << SDL_GetError();
    g_window = SDL_CreateWindow("gfx", 0, 0, 96, 64, SDL_WINDOW_OPENGL | SDL_WINDOW_SHOWN);
    ASSERT_NE(nullptr, g_window) << SDL_GetError();
    gfxUseHeadless(false);

    DXGI_SWAP_CHAIN_DESC sd = {};
    sd.BufferDesc.Width = 96;
    sd.BufferDesc.Height = 64;
    sd.BufferDesc.Format = DXGI_FORMAT_R8G8B8A8_UNORM;
    sd.SampleDesc.Count = 1;
    sd.BufferUsage = DXGI_USAGE_RENDER_TARGET_OUTPUT;
    sd.BufferCount = 1;
    sd.OutputWindow = reinterpret_cast<HWND>(g_window);  // the SDL window itself (see platformSdlWindow)
    sd.Windowed = TRUE;
    IDXGISwapChain* swapChain = nullptr;
    ID3D11Device* device = nullptr;
    ID3D11DeviceContext* context = nullptr;
    ASSERT_EQ(S_OK, D3D11CreateDeviceAndSwapChain(nullptr, D3D_DRIVER_TYPE_HARDWARE, nullptr, 0, nullptr, 0,
                                                  D3D11_SDK_VERSION, &sd, &swapChain, &device, nullptr, &context));
    ID3D11Texture2D* back = nullptr;
    ASSERT_EQ(S_OK, swapChain->GetBuffer(0, __uuidof(ID3D11Texture2D), (LPVOID*)&back));
    ID3D11RenderTargetView* rtv = nullptr;
    ASSERT_EQ(S_OK, device->CreateRenderTargetView(back, nullptr, &rtv));
    const float blue[4] = {0, 0, 1, 1};
    context->ClearRenderTargetView(rtv, blue);
    std::vector<uint8_t> rgba;
    ASSERT_TRUE(gfxReadBackBuffer(swapChain, rgba, nullptr, nullptr));
    EXPECT_TRUE(nearRgba(&rgba[0], 0, 0, 255, 255, 0));
    ASSERT_EQ(S_OK, swapChain->Present(0, 0));

    // A red band over the top 8 rows; the window shows it at its top.
    std::vector<uint32_t> band(96 * 8, 0xff0000ffu);
    const D3D11_BOX box = {0, 0, 0, 96, 8, 1};
    context->UpdateSubresource(back, 0, &box, band.data(), 96 * 4, 0);
    ASSERT_TRUE(gfxReadBackBuffer(swapChain, rgba, nullptr, nullptr));
    EXPECT_TRUE(nearRgba(&rgba[0], 255, 0, 0, 255, 0));
    EXPECT_TRUE(nearRgba(&rgba[(63 * 96) * 4], 0, 0, 255, 255, 0));
    ASSERT_EQ(S_OK, swapChain->Present(0, 0));
    // What the X server holds for the window: its top rows red, the rest blue.
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    ASSERT_TRUE(SDL_GetWindowWMInfo(g_window, &info)) << SDL_GetError() << " (driver " << SDL_GetCurrentVideoDriver() << ")";
    ASSERT_EQ(SDL_SYSWM_X11, info.subsystem);
    XSync(info.info.x11.display, False);
    XImage* image = XGetImage(info.info.x11.display, info.info.x11.window, 0, 0, 96, 64, AllPlanes, ZPixmap);
    ASSERT_NE(nullptr, image);
    auto rgb = [&](int x, int y) {
        const unsigned long p = XGetPixel(image, x, y);
        return std::array<int, 3>{int((p >> 16) & 255), int((p >> 8) & 255), int(p & 255)};
    };
    EXPECT_EQ((std::array<int, 3>{255, 0, 0}), rgb(10, 0));
    EXPECT_EQ((std::array<int, 3>{255, 0, 0}), rgb(90, 7));
    EXPECT_EQ((std::array<int, 3>{0, 0, 255}), rgb(10, 8));
    EXPECT_EQ((std::array<int, 3>{0, 0, 255}), rgb(50, 63));
    XDestroyImage(image);

    back->Release();
    rtv->Release();
    context->Release();
    swapChain->Release();
    device->Release();
    SDL_DestroyWindow(g_window);
    SDL_Quit();
}
