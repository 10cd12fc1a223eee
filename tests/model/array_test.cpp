/*
 * Tests for Array's growth rules: indexing past the capacity grows it to the next power of two
 * above the index, zeroing new slots and keeping old ones, while m_count is left to the owner and
 * never changes on access.
 */
#include "model/array.h"

#include <gtest/gtest.h>

#include <new>

#include "model/model.h"

namespace {

struct GrowthCase
{
    unsigned capacity_before;
    unsigned index;
    unsigned capacity_after;
};

TEST(Array, AccessGrowsToTheNextPowerOfTwo)
{
    // Index 5 on capacity 1 grows to 8, the smallest power of two above 5; an index already
    // inside, as 0 on capacity 1, changes nothing.
    const GrowthCase cases[] = {
        {0, 0, 1}, {1, 0, 1}, {1, 1, 2}, {2, 2, 4}, {3, 3, 4}, {4, 4, 8}, {1, 5, 8}, {8, 1000, 1024},
    };
    for (const GrowthCase& c : cases) {
        Array<float> a;
        a.reallocate(c.capacity_before);
        for (unsigned i = 0; i < c.capacity_before; ++i)
            a[i] = 10.0f + i;
        a.m_count = 77;
        a[c.index] = -1.0f;
        EXPECT_EQ(a.getCapacity(), c.capacity_after) << c.capacity_before << " / " << c.index;
        EXPECT_EQ(a.m_count, 77u);
        for (unsigned i = 0; i < c.capacity_before; ++i) {
            if (i != c.index) {
                EXPECT_EQ(a[i], 10.0f + i);
            }
        }
        EXPECT_EQ(a[c.index], -1.0f);
        // Slots the owner never wrote are zero.
        for (unsigned i = c.capacity_before; i < a.getCapacity(); ++i) {
            if (i != c.index) {
                EXPECT_EQ(a[i], 0.0f);
            }
        }
    }
}

TEST(Array, FillingInOrderEndsAtTheSmallestPowerOfTwo)
{
    for (unsigned n : {1u, 2u, 3u, 5u, 64u, 65u, 1000u}) {
        Array<Array<float>*> a;
        for (unsigned i = 0; i < n; ++i)
            a[i] = nullptr;
        unsigned p = 1;
        while (p < n)
            p *= 2;
        EXPECT_EQ(a.getCapacity(), p);
    }
}

TEST(Array, VertexSlotsAreZero)
{
    Array<SimpleVertex> a(0);
    EXPECT_EQ(a.getCapacity(), 0u);
    // Capacity 0 still has a non-null data pointer; writing index 4 grows it to 8.
    EXPECT_NE(a.getData(), nullptr);
    for (unsigned i = 0; i < 5; ++i)
        a[i].Pos.x = 1.0f + i;
    EXPECT_EQ(a.getCapacity(), 8u);
    EXPECT_EQ(a.m_count, 0u);
    const SimpleVertex& fresh = a[6];
    EXPECT_EQ(fresh.Pos.x, 0.0f);
    EXPECT_EQ(fresh.Color.w, 0.0f);
    EXPECT_EQ(fresh.Normal.z, 0.0f);
    EXPECT_EQ(fresh.Tex.y, 0.0f);
    EXPECT_EQ(a[4].Pos.x, 5.0f);
}

TEST(Array, ReallocateSmallerKeepsTheHeadAndTheCount)
{
    Array<float> a;
    for (unsigned i = 0; i < 8; ++i)
        a[i] = static_cast<float>(i);
    a.m_count = 8;
    a.reallocate(3);
    EXPECT_EQ(a.getCapacity(), 3u);
    // Shrinking keeps the first elements and leaves m_count at 8, above the new capacity.
    EXPECT_EQ(a.m_count, 8u);
    EXPECT_EQ(a[0], 0.0f);
    EXPECT_EQ(a[2], 2.0f);
}

TEST(Array, AssignmentAddsOneSlotAndKeepsTheOldOneThere)
{
    Array<SimpleVertex> target;
    target[0].Pos = XMFLOAT3{1, 2, 3};
    Array<SimpleVertex> empty(0);
    target = empty;
    EXPECT_EQ(target.m_count, 0u);
    // The new capacity is the source's plus one: the empty source gives 1, and copying no elements
    // leaves the target's old slot 0 in place; the source below, grown to 4 by index 2, gives 5.
    EXPECT_EQ(target.getCapacity(), 1u);
    EXPECT_EQ(target[0].Pos.y, 2.0f);

    Array<SimpleVertex> source;
    source[2].Pos.x = 9.0f;
    source.m_count = 3;
    Array<SimpleVertex> copy;
    copy = source;
    EXPECT_EQ(copy.m_count, 3u);
    EXPECT_EQ(copy.getCapacity(), 5u);
    EXPECT_EQ(copy[2].Pos.x, 9.0f);
    EXPECT_EQ(copy[4].Pos.x, 0.0f);
}

TEST(Array, HugeIndexFailsInsteadOfHanging)
{
    Array<float> a;
    // An index of 2^31 or more has no 32-bit power of two above it, so access throws bad_alloc and
    // leaves the capacity at 1.
    EXPECT_THROW(a[0x80000000u], std::bad_alloc);
    EXPECT_THROW(a[0xFFFFFFFFu], std::bad_alloc);
    EXPECT_THROW(a.grow(0x80000001u), std::bad_alloc);
    EXPECT_EQ(a.getCapacity(), 1u);
}

}  // namespace
