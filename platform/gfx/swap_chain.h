#pragma once
// The swap chain: one R8G8B8A8 back buffer that Present copies to the window
// (headless: nothing to show), capturing frames to PNG files on the way when
// the recording settings ask for them.
//
// A window's back buffer keeps its bytes in the window's order (B, G, R, A):
// llvmpipe then does Present's copy as a plain copy of rows instead of drawing
// a textured quad over the whole window, which costs as much as drawing the
// frame's largest quad again. Pixel values do not depend on the byte order
// (every channel is 8-bit unorm either way), and read-back still returns
// R, G, B, A; tests/platform_gfx/window_frame_test compares the two orders.
#include <cstdint>
#include <vector>

#include "platform/gfx/device.h"
#include "platform/gfx/ref_counted.h"

namespace gfx {

class Texture;

// A new back buffer of width x height, black, in the window's byte order when
// window_order is set (see above), else R8G8B8A8 storage. NULL when GL refuses.
Texture* createBackBuffer(Device* device, UINT width, UINT height, bool window_order);

class SwapChain final : public RefCounted<IDXGISwapChain>
{
public:
    // Takes over the creation reference of `back`.
    SwapChain(Device* device, const DXGI_SWAP_CHAIN_DESC& desc, Texture* back);
    HRESULT GetBuffer(UINT index, REFIID riid, void** out) override;
    HRESULT Present(UINT, UINT) override;
    HRESULT GetDesc(DXGI_SWAP_CHAIN_DESC* out) override;
    // The back buffer as R8G8B8A8 rows, top row first.
    void readBack(std::vector<uint8_t>& rgba);
    Texture* back() { return m_back; }

private:
    ~SwapChain() override = default;
    void released() override;
    void capture();

    Device* m_device;
    DXGI_SWAP_CHAIN_DESC m_desc;
    Texture* m_back;
    uint64_t m_frame = 0;
};

}  // namespace gfx
