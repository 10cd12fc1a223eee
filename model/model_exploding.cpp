/*
 * Keeps its own running time, advanced before the tracks in update, and reports how far that time
 * is past m_explode_start, clamped at zero.
 */
#include "model/model_exploding.h"

ModelExploding::ModelExploding(float explode_start) : m_explode_start(explode_start) {}

ModelExploding::~ModelExploding() = default;

void ModelExploding::update(float dt)
{
    m_time = m_time + dt;
    Model::update(dt);
}

float ModelExploding::getExplodeTime()
{
    const float d = m_time - m_explode_start;
    if (d < 0.0f)
        return 0.0f;
    return d;
}
