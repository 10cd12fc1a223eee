// The record of the caller's bindings: forgetting an object, clearing all.
#include "platform/gfx/bound_state.h"

#include <cstring>

namespace gfx {

// Compares every slot, in both stages, by address against the object and empties each one that
// holds it; only when at least one slot changed is the whole state marked dirty, so forgetting an
// object that was never bound costs no rebinding.
void BoundState::forget(const void* object)
{
    bool any = false;
    // A generic lambda, so one body serves the slot of every pointer type, taken by reference so
    // it can be emptied.
    auto drop = [&](auto*& slot) {
        if (static_cast<const void*>(slot) == object)
        {
            slot = nullptr;
            any = true;
        }
    };
    drop(layout);
    drop(indexBuffer);
    drop(vs);
    drop(ps);
    drop(raster);
    drop(rtv);
    drop(dsv);
    drop(blend);
    for (auto& v : vertexBuffers)
        drop(v.buffer);
    for (int s = 0; s < 2; ++s)
    {
        for (auto& c : constants[s])
            drop(c);
        for (auto& c : samplers[s])
            drop(c);
        for (auto& c : views[s])
            drop(c);
    }
    if (any)
        dirty = kDirtyAll;
}

void BoundState::clear()
{
    layout = nullptr;
    topology = D3D11_PRIMITIVE_TOPOLOGY_UNDEFINED;
    vertexBuffers = {};
    indexBuffer = nullptr;
    indexFormat = DXGI_FORMAT_UNKNOWN;
    indexOffset = 0;
    vs = nullptr;
    ps = nullptr;
    std::memset(constants, 0, sizeof constants);
    std::memset(samplers, 0, sizeof samplers);
    std::memset(views, 0, sizeof views);
    raster = nullptr;
    hasViewport = false;
    rtv = nullptr;
    dsv = nullptr;
    blend = nullptr;
    // Back to 1, 1, 1, 1, the same value the member starts with.
    for (float& f : blendFactor)
        f = 1.0f;
    // All bits, so the next draw sends every part of the state to GL again.
    dirty = kDirtyAll;
}

}  // namespace gfx
