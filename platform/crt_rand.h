#pragma once
// The C run-time's `rand`, with its exact sequence and never the C library's: one 32-bit state
// for the whole process, 1 at start and never reseeded by the program. Each draw sets
// state = state * 214013 + 2531011 (mod 2^32) and gives (state >> 16) & 0x7FFF, 0 to 32767.
// One thread only, like everything that draws from it.
#include <cstdint>

namespace crt {

constexpr int kRandMax = 0x7FFF;

namespace detail {
inline uint32_t g_randState = 1;
}

inline uint32_t nextRandState(uint32_t state) { return state * 214013u + 2531011u; }
inline int randValue(uint32_t state) { return int((state >> 16) & 0x7FFF); }

// One draw of the process-wide sequence.
inline int rand()
{
    detail::g_randState = nextRandState(detail::g_randState);
    return randValue(detail::g_randState);
}

// The state behind the sequence (tests and benchmarks read and set it; the program never does).
inline uint32_t randState() { return detail::g_randState; }
inline void setRandState(uint32_t state) { detail::g_randState = state; }

// The state after n more draws from state, in O(log n) steps (the map is affine mod 2^32).
inline uint32_t randStateAfter(uint32_t state, uint64_t n)
{
    uint32_t mul = 214013u, add = 2531011u;  // the map of 2^k draws: s -> mul * s + add
    while (n)
    {
        if (n & 1)
            state = state * mul + add;
        add = add * mul + add;
        mul = mul * mul;
        n >>= 1;
    }
    return state;
}

// Draws of the process-wide sequence through a local copy of the state, for loops that draw
// millions of numbers while writing memory (the global would be reloaded after every store).
// The state goes back to the sequence when the stream ends, so draws made through a stream and
// through rand() form one sequence. Nothing else may draw while a stream is alive.
class RandStream
{
public:
    RandStream() : m_state(detail::g_randState) {}
    ~RandStream() { detail::g_randState = m_state; }
    RandStream(const RandStream&) = delete;
    RandStream& operator=(const RandStream&) = delete;

    int operator()()
    {
        m_state = nextRandState(m_state);
        return randValue(m_state);
    }
    // n draws whose values are not needed.
    void skip(uint64_t n) { m_state = randStateAfter(m_state, n); }

private:
    uint32_t m_state;
};

}  // namespace crt
