#pragma once
// Growable array: a heap block of m_capacity elements and a count of elements
// in use that belongs to the owner. Element access grows the block to the next
// power of two at or above the index + 1; it never reads or changes m_count.
#include <cstdint>
#include <new>

template <class T>
class Array
{
public:
    // Count 0, one fresh slot.
    Array() : m_data(new T[1]()), m_capacity(1), m_count(0) {}

    // Count 0, n fresh slots (n = 0 gives a valid empty block).
    explicit Array(unsigned n) : m_data(new T[n]()), m_capacity(n), m_count(0) {}

    virtual ~Array()
    {
        delete[] m_data;
        m_data = nullptr;
        m_capacity = 0;
    }

    Array(const Array&) = delete;

    // Count and elements of the source; the block ends with one slot more than
    // the source's capacity, the last slot keeping what reallocate left there.
    void operator=(const Array& source)
    {
        const unsigned source_capacity = source.m_capacity;
        m_count = source.m_count;
        reallocate(source_capacity + 1);
        for (unsigned i = 0; i < source_capacity; ++i)
            m_data[i] = source.m_data[i];
    }

    T& operator[](unsigned i)
    {
        if (i >= m_capacity) [[unlikely]]
            growFor(i);
        return m_data[i];
    }

    // Grows to the smallest power of two at least n; never shrinks.
    void grow(unsigned n)
    {
        if (n > kMaxCapacity)
            throw std::bad_alloc();
        unsigned p = 1;
        while (p < n)
            p *= 2;
        if (m_capacity < p)
            reallocate(p);
    }

    // Exactly n fresh slots; the first min(n, capacity) elements are kept.
    // The old block is freed only after the copy, so a failed allocation
    // leaves the array as it was.
    void reallocate(unsigned n)
    {
        T* block = new T[n]();
        const unsigned keep = n < m_capacity ? n : m_capacity;
        for (unsigned i = 0; i < keep; ++i)
            block[i] = m_data[i];
        delete[] m_data;
        m_data = block;
        m_capacity = n;
    }

    unsigned getCapacity() const { return m_capacity; }
    T* getData() { return m_data; }
    const T* getData() const { return m_data; }

    T* m_data;
    uint32_t m_capacity;
    uint32_t m_count;

private:
    // The largest power of two an unsigned 32-bit capacity can hold.
    static constexpr unsigned kMaxCapacity = 0x80000000u;

    // Cold path of element access. Indexes of 2^31 and above have no power
    // of two in range: they fail like any other impossible allocation.
    [[gnu::noinline]] void growFor(unsigned i)
    {
        if (i >= kMaxCapacity)
            throw std::bad_alloc();
        grow(i + 1);
    }
};
