#pragma once
// The constant ring: one persistently mapped GL buffer that every constant
// buffer upload goes to, written front to back, so that an upload never waits
// for draws that read the previous content. A fence per quarter keeps a slice
// from being overwritten while draws of the previous lap may still read it.
#include <epoxy/gl.h>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace gfx {

// Where one constant buffer's content was uploaded last.
struct RingSlice
{
    GLintptr offset = -1;  // in the ring,
    uint64_t lap = 0;      // in which lap of the ring,
    uint64_t upload = 0;   // and a number that no other upload has
};

class ConstantRing
{
public:
    // Needs the device's GL context current.
    void setUp();
    void destroy();
    // Copies the bytes to a new slice and records it in *slice.
    void upload(const std::vector<uint8_t>& bytes, RingSlice& slice);
    // False once the ring has come round and overwritten the slice.
    bool valid(const RingSlice& s) const
    {
        return s.lap == m_lap || (s.lap + 1 == m_lap && size_t(s.offset) >= m_head);
    }
    GLuint name() const { return m_ring; }

private:
    static constexpr size_t kBytes = 4u << 20;
    GLuint m_ring = 0;
    uint8_t* m_memory = nullptr;
    size_t m_head = 0;
    size_t m_align = 256;
    unsigned m_quarter = 0;
    uint64_t m_lap = 1;
    uint64_t m_uploads = 0;
    GLsync m_fences[4] = {};
};

}  // namespace gfx
