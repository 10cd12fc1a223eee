// The constant ring: slices, laps and the fences of its quarters.
#include "platform/gfx/constant_ring.h"

#include <algorithm>
#include <cstring>

namespace gfx {

void ConstantRing::setUp()
{
    // Stays 256 if the query leaves it untouched; the max below keeps the alignment at 16 or more.
    GLint align = 256;
    glGetIntegerv(GL_UNIFORM_BUFFER_OFFSET_ALIGNMENT, &align);
    m_align = size_t(std::max(align, 16));
    // A persistent, coherent mapping: writes through m_memory reach the GPU without flushing, and
    // the pointer stays valid until destroy.
    const GLbitfield flags = GL_MAP_WRITE_BIT | GL_MAP_PERSISTENT_BIT | GL_MAP_COHERENT_BIT;
    glCreateBuffers(1, &m_ring);
    glNamedBufferStorage(m_ring, GLsizeiptr(kBytes), nullptr, flags);
    m_memory = static_cast<uint8_t*>(glMapNamedBufferRange(m_ring, 0, GLsizeiptr(kBytes), flags));
}

void ConstantRing::destroy()
{
    for (GLsync& fence : m_fences)
        if (fence)
        {
            glDeleteSync(fence);
            fence = nullptr;
        }
    if (m_ring)
    {
        glUnmapNamedBuffer(m_ring);
        glDeleteBuffers(1, &m_ring);
        m_ring = 0;
    }
}

void ConstantRing::upload(const std::vector<uint8_t>& bytes, RingSlice& slice)
{
    // Rounded up to the alignment so the next slice starts aligned: 100 bytes with an alignment of
    // 256 takes 256.
    const size_t size = (bytes.size() + m_align - 1) / m_align * m_align;
    // A slice that does not fit restarts at 0 in a new lap; valid() then rejects slices of the
    // previous lap that lie below the new head.
    if (m_head + size > kBytes)
    {
        m_head = 0;
        ++m_lap;
    }
    const size_t quarterBytes = kBytes / 4;
    // The quarter holding the slice's last byte: with 1 MiB quarters, head 0xFFF00 and size 0x200
    // end at 0x1000FF, quarter 1.
    const unsigned last = unsigned((m_head + size - 1) / quarterBytes);
    // After a wrap m_quarter may be 3 with last 0; the modulo takes it round through each quarter
    // in between.
    while (m_quarter != last)
    {
        // Leaving a quarter: fence it; entering the next: wait for its fence of the previous lap.
        m_fences[m_quarter] = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
        m_quarter = (m_quarter + 1) % 4;
        if (GLsync fence = m_fences[m_quarter])
        {
            glClientWaitSync(fence, GL_SYNC_FLUSH_COMMANDS_BIT, ~GLuint64(0));
            glDeleteSync(fence);
            m_fences[m_quarter] = nullptr;
        }
    }
    // Only the real bytes are copied; the padding up to size keeps whatever it held.
    std::memcpy(m_memory + m_head, bytes.data(), bytes.size());
    slice.offset = GLintptr(m_head);
    slice.lap = m_lap;
    // Incremented first, so the first upload is 1 and never matches the default 0.
    slice.upload = ++m_uploads;
    m_head += size;
}

}  // namespace gfx
