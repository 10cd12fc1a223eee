/*
 * Tests for keyed float tracks: each case sets the clock m_time directly, reads getValue, and
 * checks the value and the clock the read leaves, since a looping track stores its wrapped clock.
 */
#include "model/animated_float.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "model/exception.h"

namespace {

struct ValueCase
{
    float clock;
    float value;
    float clock_after;  // the clock once the value has been read
};

void expectValues(AnimatedFloat& track, const std::vector<ValueCase>& cases)
{
    for (const ValueCase& c : cases) {
        track.m_time = c.clock;
        EXPECT_EQ(track.getValue(), c.value) << "clock " << c.clock;
        EXPECT_EQ(track.m_time, c.clock_after) << "clock " << c.clock;
    }
}

TEST(AnimatedFloatLinear, HoldsEndsAndInterpolates)
{
    const float keys[] = {0, 10};
    const float values[] = {2, 4};
    AnimatedFloatLinear track(keys, values, 2);
    // Keys 0 and 10 with values 2 and 4: clock 5 is halfway, giving 3, and clocks -5 and 25 hold
    // the end values without being moved.
    expectValues(track, {{-5, 2, -5}, {0, 2, 0}, {5, 3, 5}, {10, 4, 10}, {25, 4, 25}, {2.5f, 2.5f, 2.5f}});
}

TEST(AnimatedFloatLinear, InnerKeysAreHitExactly)
{
    const float keys[] = {0, 10, 20, 20, 30};
    const float values[] = {0, 1, 0, 5, 6};
    AnimatedFloatLinear track(keys, values, 5);
    // Key 20 appears twice, a step from 0 to 5: at exactly 20 the value is the earlier 0, and 25
    // interpolates from 5 to 6, giving 5.5.
    expectValues(track, {{10, 1, 10}, {15, 0.5f, 15}, {20, 0, 20}, {25, 5.5f, 25}, {30, 6, 30}});
    // Just above the step the interpolation starts from the value after it.
    track.m_time = std::nextafter(20.0f, 30.0f);
    EXPECT_NEAR(track.getValue(), 5.0f, 1e-5f);
}

TEST(AnimatedFloatLinear, InterpolationIsInTheTwoWeightsForm)
{
    // At a third of the way from 0.1 to 0.2, (1 - f) * a + f * b gives
    // 0.133333325 while a + f * (b - a) would give 0.13333334.
    const float keys[] = {0, 3};
    const float values[] = {0.1f, 0.2f};
    AnimatedFloatLinear track(keys, values, 2);
    track.m_time = 1.0f;
    EXPECT_EQ(track.getValue(), 0.133333325f);
}

TEST(AnimatedFloatLinear, LoopWrapsAndStoresTheClock)
{
    const float keys[] = {0, 800, 1600};
    const float values[] = {0, 8, 0};
    AnimatedFloatLinear track(keys, values, 3);
    track.m_loop = true;
    // Period 1600: clock 2000 wraps to 400, halfway up to 8, giving 4; 4000 wraps to 800; 1600
    // wraps to 0; a negative clock is not wrapped and holds the first value.
    expectValues(track, {{2000, 4, 400}, {1600, 0, 0}, {4000, 8, 800}, {1200, 4, 1200}, {-3, 0, -3}});
    // Far beyond the period: the exact remainder, no endless subtraction.
    track.m_time = 1.6e12f;
    track.getValue();
    EXPECT_GE(track.m_time, 0.0f);
    EXPECT_LT(track.m_time, 1600.0f);
    EXPECT_EQ(track.m_time, std::fmod(1.6e12f, 1600.0f));
}

TEST(AnimatedFloatLinear, LoopWithoutAPositivePeriodHoldsTheLastValue)
{
    const float keys[] = {-20, 0};
    const float values[] = {1, 7};
    AnimatedFloatLinear track(keys, values, 2);
    track.m_loop = true;
    // With the last key at 0, looping does not wrap: clock 5 holds 7 and stays 5, while -10,
    // halfway between the keys, gives 4.
    expectValues(track, {{5, 7, 5}, {0, 7, 0}, {-10, 4, -10}});
}

TEST(AnimatedFloatLinear, FewerThanTwoKeysThrow)
{
    const float keys[] = {1};
    for (unsigned n : {0u, 1u}) {
        try {
            AnimatedFloatLinear track(keys, keys, n);
            ADD_FAILURE() << "no exception for " << n << " keys";
        } catch (Exception* e) {
            EXPECT_STREQ(e->getMessage(), "2 <= new_keys_num");
            delete e;
        }
    }
}

TEST(AnimatedFloatLinear, KeepsItsOwnCopies)
{
    float keys[] = {0, 10};
    float values[] = {2, 4};
    AnimatedFloatLinear track(keys, values, 2);
    // Changing the caller's arrays after construction still leaves clock 5 at 3, halfway between
    // the original 2 and 4.
    keys[1] = 100;
    values[1] = 400;
    track.m_time = 5;
    EXPECT_EQ(track.getValue(), 3.0f);
}

TEST(AnimatedFloat, UpdateMovesTheClockBothWays)
{
    const float keys[] = {0, 10};
    const float values[] = {2, 4};
    AnimatedFloatLinear track(keys, values, 2);
    track.update(7.5f);
    EXPECT_EQ(track.getValue(), 3.5f);
    // update adds its argument to the clock, so a negative step runs it backwards: 7.5 minus 9 is
    // -1.5, before the first key, which holds 2.
    track.update(-9.0f);
    EXPECT_EQ(track.m_time, -1.5f);
    EXPECT_EQ(track.getValue(), 2.0f);

    AnimatedFloatConst constant(-3.25f);
    EXPECT_FALSE(constant.m_loop);
    EXPECT_EQ(constant.m_time, 0.0f);
    constant.update(12.0f);
    EXPECT_EQ(constant.m_time, 12.0f);
    EXPECT_EQ(constant.getValue(), -3.25f);
}

}  // namespace
