#pragma once
// The swap chain: one R8G8B8A8 back buffer that Present copies to the window
// (headless: nothing to show), capturing frames to PNG files on the way when
// the recording settings ask for them.
#include <cstdint>
#include <vector>

#include "platform/gfx/device.h"
#include "platform/gfx/ref_counted.h"

namespace gfx {

class Texture;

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
