#pragma once
// The base of every object a device creates: holds a reference to its device
// and an id no other object has (GL names are reused, ids are not). When its
// last reference goes, the context forgets it (with the device's GL context
// current), it is deleted and the device released.
#include <cstdint>

#include "platform/gfx/device.h"

namespace gfx {

uint64_t nextObjectId();

template <class I> class Child : public RefCounted<I>
{
public:
    explicit Child(Device* device) : m_device(device) { m_device->AddRef(); }
    void GetDevice(ID3D11Device** out) override
    {
        if (!out)
            return;
        m_device->AddRef();
        *out = m_device;
    }
    uint64_t id() const { return m_id; }
    Device* device() const { return m_device; }

protected:
    ~Child() override = default;
    void released() override
    {
        Device* device = m_device;
        device->makeCurrent();
        device->context().forget(this);
        delete this;
        device->Release();
    }
    Device* m_device;
    uint64_t m_id = nextObjectId();
};

}  // namespace gfx
