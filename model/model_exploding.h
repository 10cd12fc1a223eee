#pragma once
// A model whose explosion starts at a given time of its scene; the effect file
// receives the seconds since that start through getExplodeTime.
#include "model/model.h"

class ModelExploding : public Model
{
public:
    explicit ModelExploding(float explode_start);
    ~ModelExploding() override;

    // Running time first, then the tracks.
    void update(float dt) override;

    // m_time - m_explode_start, never below 0.
    float getExplodeTime() override;

    float m_time = 0.0f;
    float m_explode_start;
};
