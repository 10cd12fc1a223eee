// Buffers: creation and destruction.
#include <cstring>

#include "platform/gfx/resources.h"
#include "platform/gfx/validate.h"

namespace gfx {

// Only buffers with a GL name own a GL buffer; constant buffers are made with name 0 and skip both
// steps. The context drops its records of the name before the name is deleted, because GL may hand
// the same name to a new buffer.
Buffer::~Buffer()
{
    if (m_name)
    {
        m_device->context().forgetBuffer(m_name);
        glDeleteBuffers(1, &m_name);
    }
}

HRESULT Device::CreateBuffer(const D3D11_BUFFER_DESC* desc, const D3D11_SUBRESOURCE_DATA* data, ID3D11Buffer** out)
{
    // Emptied first, so that every failure leaves *out NULL.
    if (out)
        *out = nullptr;
    if (HRESULT hr = checkBuffer(desc, data); FAILED(hr))
        return hr;
    // A valid description with no out pointer returns S_FALSE and creates nothing.
    if (!out)
        return S_FALSE;
    makeCurrent();
    // A constant buffer gets no GL buffer: its bytes live in m_shadow (zeros without initial data)
    // and are copied into the constant ring.
    if (desc->BindFlags == D3D11_BIND_CONSTANT_BUFFER)
    {
        Buffer* b = new Buffer(this, *desc, 0);
        b->m_shadow.assign(desc->ByteWidth, 0);
        if (data)
            std::memcpy(b->m_shadow.data(), data->pSysMem, desc->ByteWidth);
        m_context.uploadConstants(b);
        *out = b;
        return S_OK;
    }
    // Clears earlier errors, so the check below sees only a failed storage allocation.
    clearGlErrors();
    GLuint name = 0;
    glCreateBuffers(1, &name);
    glNamedBufferStorage(name, GLsizeiptr(desc->ByteWidth), data ? data->pSysMem : nullptr,
                         desc->Usage == D3D11_USAGE_IMMUTABLE ? 0 : GL_DYNAMIC_STORAGE_BIT);
    if (glGetError() != GL_NO_ERROR)
    {
        glDeleteBuffers(1, &name);
        return E_OUTOFMEMORY;
    }
    *out = new Buffer(this, *desc, name);
    return S_OK;
}

}  // namespace gfx
