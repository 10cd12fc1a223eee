/*
 * Keeps the scenes in playing order with their durations and one playing clock. The current scene
 * is found by summing durations from zero, and advance updates only that scene, so every other
 * scene keeps its own clock.
 */
#include "runtime/scene_timeline.h"

#include "runtime/scene.h"

SceneTimeline* g_timeline = nullptr;

SceneTimeline::SceneTimeline() : m_time(0.0f) {}

SceneTimeline::~SceneTimeline() {}

void SceneTimeline::addScene(Scene* scene, float seconds)
{
    const unsigned i = m_scenes.m_count;
    m_scenes.m_count = i + 1;
    m_scenes[i] = scene;
    m_durations[i] = seconds;
    m_durations.m_count = m_scenes.m_count;
}

Scene* SceneTimeline::getCurrentScene()
{
    const unsigned n = m_scenes.m_count;
    if (n == 0)
        return nullptr;
    const float t = m_time;
    float sum = 0.0f;
    unsigned i = 0;
    // Example with durations 10, 5 and 20: t = 12 fails [0, 10), matches [10, 15) and returns
    // scene 1. t = 40 matches no interval and ends at the last scene.
    while (i < n - 1)
    {
        const float end = sum + m_durations[i];
        if (sum <= t && t < end)
            break;
        sum = end;
        ++i;
    }
    return m_scenes[i];
}

void SceneTimeline::advance(float dt)
{
    if (dt > 0.1f)
        dt = 0.1f;
    m_time += dt;
    if (Scene* scene = getCurrentScene())
        scene->update(dt);
}

void SceneTimeline::restart()
{
    m_time = 0.0f;
    for (unsigned i = 1; i < m_scenes.m_count; ++i)
    {
        Scene* scene = m_scenes[i];
        scene->update(-scene->m_time);
    }
}

void SceneTimeline::unloadAll()
{
    for (unsigned i = 0; i < m_scenes.m_count; ++i)
        m_scenes[i]->unload();
}

Scene* SceneTimeline::getFirstScene()
{
    return m_scenes[0];
}
