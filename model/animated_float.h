#pragma once
// Animated scalar tracks. Every track keeps its own clock in seconds, moved
// only by update (negative steps included) and by the wrap of a looping
// linear track.
#include <cstdint>

class AnimatedFloat
{
public:
    AnimatedFloat() = default;
    virtual ~AnimatedFloat();

    AnimatedFloat(const AnimatedFloat&) = delete;
    AnimatedFloat& operator=(const AnimatedFloat&) = delete;

    // Advances the clock by dt seconds.
    virtual void update(float dt);

    // The value at the clock.
    virtual float getValue() = 0;

    bool m_loop = false;  // read by AnimatedFloatLinear only
    float m_time = 0.0f;
};

class AnimatedFloatConst : public AnimatedFloat
{
public:
    explicit AnimatedFloatConst(float value);
    ~AnimatedFloatConst() override;

    float getValue() override;

    float m_value;
};

// Piecewise-linear over key times in seconds; holds the first value before the
// first key and the last value from the last key on, or, with m_loop set, wraps
// its clock at the last key time (which must then be above 0).
class AnimatedFloatLinear : public AnimatedFloat
{
public:
    // Copies the keys and values. Throws Exception* "2 <= new_keys_num" when
    // fewer than two keys are given.
    AnimatedFloatLinear(const float* keys, const float* values, unsigned new_keys_num);
    ~AnimatedFloatLinear() override;

    // May store a wrapped clock back (looping tracks).
    float getValue() override;

    float* m_keys = nullptr;
    float* m_values = nullptr;
    uint32_t m_keys_num = 0;
};

// One key of a model's six linear tracks: the key time in seconds and the values of the tracks
// x, y, z (position) and rx, ry, rz (rotation) at that key.
struct TrackKey
{
    float time;
    float value[6];
};
