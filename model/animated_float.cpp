#include "model/animated_float.h"

#include <cmath>
#include <cstring>

#include "model/exception.h"

AnimatedFloat::~AnimatedFloat() = default;

void AnimatedFloat::update(float dt)
{
    m_time = m_time + dt;
}

AnimatedFloatConst::AnimatedFloatConst(float value) : m_value(value) {}

AnimatedFloatConst::~AnimatedFloatConst() = default;

float AnimatedFloatConst::getValue()
{
    return m_value;
}

AnimatedFloatLinear::AnimatedFloatLinear(const float* keys, const float* values, unsigned new_keys_num)
{
    if (new_keys_num < 2)
        throw new Exception("2 <= new_keys_num");
    m_keys_num = new_keys_num;
    m_keys = new float[new_keys_num];
    try {
        m_values = new float[new_keys_num];
    } catch (...) {
        delete[] m_keys;
        throw;
    }
    std::memcpy(m_keys, keys, sizeof(float) * new_keys_num);
    std::memcpy(m_values, values, sizeof(float) * new_keys_num);
}

AnimatedFloatLinear::~AnimatedFloatLinear()
{
    delete[] m_keys;
    delete[] m_values;
}

float AnimatedFloatLinear::getValue()
{
    const float* k = m_keys;
    const float* v = m_values;
    const unsigned last = m_keys_num - 1;
    float t = m_time;

    if (t <= k[0])
        return v[0];
    if (t >= k[last]) {
        // A loop needs a period above 0; without one the track holds its last value.
        if (!m_loop || !(k[last] > 0.0f))
            return v[last];
        // The exact remainder after whole periods; a single subtraction below
        // two periods. The wrapped clock is kept.
        t = std::fmod(t, k[last]);
        m_time = t;
    }

    // Here t < k[last] (or t is NaN), so the search ends at segment last - 1 at the latest.
    unsigned i = 0;
    while (t > k[i + 1])
        i = i + 1;
    const float f = (t - k[i]) / (k[i + 1] - k[i]);
    return (1.0f - f) * v[i] + f * v[i + 1];
}
