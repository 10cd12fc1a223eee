#pragma once
// The reference count and IUnknown's QueryInterface shared by every object of
// the graphics layer (device, its children, swap chain, blobs).
#include <atomic>
#include <cstring>

#include "platform/gfx/d3d11.h"

namespace gfx {

inline bool sameGuid(const GUID& a, const GUID& b) { return std::memcmp(&a, &b, sizeof(GUID)) == 0; }

// Implements interface I's IUnknown part. An object starts with one reference;
// when the last one goes, released() runs (by default it deletes the object).
// QueryInterface answers IUnknown; a class that implements more interfaces
// answers those first and passes the rest on.
template <class I> class RefCounted : public I
{
public:
    UINT AddRef() override { return ++m_refs; }
    UINT Release() override
    {
        const UINT left = --m_refs;
        if (left == 0)
            released();
        return left;
    }
    HRESULT QueryInterface(REFIID riid, void** out) override
    {
        if (!out)
            return E_INVALIDARG;
        if (sameGuid(riid, IID_IUnknown))
        {
            AddRef();
            *out = static_cast<IUnknown*>(this);
            return S_OK;
        }
        *out = nullptr;
        return E_NOTIMPL;
    }

protected:
    ~RefCounted() override = default;
    virtual void released() { delete this; }

private:
    std::atomic<UINT> m_refs{1};
};

}  // namespace gfx
