/*
 * Tests the scene timeline on a six-scene fake and on hand-built timelines. It checks scene lookup
 * by time at boundaries and at negative, infinite and NaN times. It checks that advance caps
 * forward steps at 0.1 and hands each whole step to one scene, and that restart rewinds every
 * scene clock but the first. It also covers unloadAll and getInstance. Expected starts are
 * single-precision running sums, so boundaries are compared exactly.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "tests/timeline/fake_timeline.h"

namespace
{

TEST(SceneTimeline, AddSceneKeepsScenesAndDurationsInStep)
{
    FakeTimeline f;
    EXPECT_EQ(f.timeline.m_scenes.m_count, 6u);
    EXPECT_EQ(f.timeline.m_durations.m_count, 6u);
    EXPECT_EQ(f.timeline.m_scenes[4], &f.scenes[4]);
    EXPECT_EQ(f.timeline.m_durations[2], 100.0f);
    EXPECT_EQ(f.timeline.getFirstScene(), &f.scenes[0]);
    EXPECT_EQ(f.timeline.m_time, 0.0f);
}

TEST(SceneTimeline, SingleSceneIsAlwaysCurrent)
{
    RecordingScene only;
    SceneTimeline timeline;
    timeline.addScene(&only, 5.0f);
    // Negative and past-the-end times are included: with one scene there is no other to choose.
    for (float t : {0.0f, 4.0f, 5.0f, 1e9f, -3.0f})
    {
        timeline.m_time = t;
        EXPECT_EQ(timeline.getCurrentScene(), &only) << t;
    }
}

TEST(SceneTimeline, StartsAreSinglePrecisionSums)
{
    // Each start is the float sum of the durations before it, so 1e-05f + 60.0f rounds to
    // 60.0000114f rather than 60.00001.
    EXPECT_EQ(FakeTimeline::start(1), 1e-05f);
    EXPECT_EQ(FakeTimeline::start(2), 60.0000114f);
    EXPECT_EQ(FakeTimeline::start(3), 160.000015f);
    EXPECT_EQ(FakeTimeline::start(4), 228.000015f);
    EXPECT_EQ(FakeTimeline::start(5), 231.000015f);
}

TEST(SceneTimeline, CurrentSceneAtAndAroundEveryBoundary)
{
    struct Case
    {
        float time;
        int scene;
    };
    const float inf = std::numeric_limits<float>::infinity();
    // Each start is tried at itself and at below() of it, which still maps to the earlier scene.
    // -0.0f equals 0 and so lies in the first interval, unlike -1e-30f.
    const Case cases[] = {
        {0.0f, 0},
        {-0.0f, 0},
        {FakeTimeline::below(1e-05f), 0},
        {1e-05f, 1},  // a start belongs to the scene that starts there
        {30.0f, 1},
        {FakeTimeline::below(60.0000114f), 1},
        {60.0000114f, 2},
        {FakeTimeline::below(160.000015f), 2},
        {160.000015f, 3},
        {FakeTimeline::below(228.000015f), 3},
        {228.000015f, 4},
        {229.5f, 4},
        {FakeTimeline::below(231.000015f), 4},
        {231.000015f, 5},  // the last scene is open-ended: its stored 1 s is never read
        {232.5f, 5},
        {1e7f, 5},
        {inf, 5},
        {-1e-30f, 5},  // a time in no interval goes to the last scene
        {-0.51f, 5},
        {-inf, 5},
        {std::numeric_limits<float>::quiet_NaN(), 5},
    };
    FakeTimeline f;
    for (const Case& c : cases)
    {
        f.timeline.m_time = c.time;
        EXPECT_EQ(f.current(), c.scene) << "t = " << c.time;
    }
}

TEST(SceneTimeline, AdvanceCapsForwardStepsOnly)
{
    struct Case
    {
        float from, dt, to;
        int scene;  // the one scene updated, by the (capped) step
        float step;
    };
    // Only positive steps are capped at 0.1: from 10, a step of 5 moves to 10.1 and the scene sees
    // 0.1, while a step of -3 is applied in full.
    const Case cases[] = {
        {10.0f, 5.0f, 10.1f, 1, 0.1f},
        {10.0f, 0.1f, 10.1f, 1, 0.1f},
        {10.0f, 0.04f, 10.04f, 1, 0.04f},
        {10.0f, 0.0f, 10.0f, 1, 0.0f},  // a zero step still updates the current scene
        {50.0f, -3.0f, 47.0f, 1, -3.0f},
        {0.5f, -1.01f, -0.51f, 5, -1.01f},  // Left just after the start: negative time, Scene4
        {0.0f, 1e-05f, 1e-05f, 1, 1e-05f},
    };
    for (const Case& c : cases)
    {
        FakeTimeline f;
        f.timeline.m_time = c.from;
        f.timeline.advance(c.dt);
        EXPECT_FLOAT_EQ(f.timeline.m_time, c.to) << c.from << " + " << c.dt;
        for (int i = 0; i < 6; ++i)
        {
            if (i == c.scene)
            {
                ASSERT_EQ(f.scenes[i].updates.size(), 1u) << c.from << " + " << c.dt;
                EXPECT_EQ(f.scenes[i].updates[0], c.step);
            }
            else
            {
                EXPECT_TRUE(f.scenes[i].updates.empty()) << "scene " << i << " at " << c.from << " + " << c.dt;
            }
        }
    }
}

TEST(SceneTimeline, StepAcrossABoundaryGoesWholeToTheNextScene)
{
    FakeTimeline f;
    // Starting 0.05 before scene 2's start and stepping 0.1 ends past that start, so scene 2, not
    // scene 1, receives the full 0.1 and its clock reads 0.1.
    f.timeline.m_time = FakeTimeline::start(2) - 0.05f;
    f.timeline.advance(0.1f);
    EXPECT_GT(f.timeline.m_time, FakeTimeline::start(2));
    EXPECT_TRUE(f.scenes[1].updates.empty());
    ASSERT_EQ(f.scenes[2].updates.size(), 1u);
    EXPECT_EQ(f.scenes[2].updates[0], 0.1f);
    EXPECT_EQ(f.scenes[2].m_time, 0.1f);

    // Reaching a start exactly also hands the step to the scene that starts there.
    f.timeline.m_time = 0.0f;
    f.timeline.advance(1e-05f);
    ASSERT_EQ(f.scenes[1].updates.size(), 1u);
    EXPECT_TRUE(f.scenes[0].updates.empty());
}

TEST(SceneTimeline, RestartRewindsEveryClockButTheLoadingScenes)
{
    FakeTimeline f;
    const float clocks[6] = {0.04f, 61.5f, 3.25f, -2.0f, 0.5f, 7.0f};
    for (int i = 0; i < 6; ++i)
        f.scenes[i].m_time = clocks[i];
    f.timeline.m_time = 123.0f;
    // restart rewinds by updating each scene with minus its clock, so scene 3 at -2 gets +2; scene
    // 0 is left untouched.
    f.timeline.restart();

    EXPECT_EQ(f.timeline.m_time, 0.0f);
    EXPECT_EQ(f.scenes[0].m_time, 0.04f);
    EXPECT_TRUE(f.scenes[0].updates.empty());
    for (int i = 1; i < 6; ++i)
    {
        EXPECT_EQ(f.scenes[i].m_time, 0.0f) << "scene " << i;
        ASSERT_EQ(f.scenes[i].updates.size(), 1u) << "scene " << i;
        EXPECT_EQ(f.scenes[i].updates[0], -clocks[i]) << "scene " << i;
    }
    EXPECT_EQ(f.current(), 0);  // time 0 lies in the loading scene's interval
}

TEST(SceneTimeline, UnloadAllReachesEveryScene)
{
    struct UnloadCounter : RecordingScene
    {
        // Each unload call bumps the shared counter, so a count of three means every scene was
        // reached once.
        void unload() override { ++*count; }
        int* count;
    };
    int count = 0;
    UnloadCounter scenes[3];
    SceneTimeline timeline;
    for (UnloadCounter& s : scenes)
    {
        s.count = &count;
        timeline.addScene(&s, 1.0f);
    }
    timeline.unloadAll();
    EXPECT_EQ(count, 3);
}

TEST(SceneTimeline, GetInstanceReturnsTheStoredTimelineAndBuildsNothing)
{
    FakeTimeline f;
    // The global is saved and put back so the other tests in the process keep their timeline.
    SceneTimeline* saved = g_timeline;
    g_timeline = &f.timeline;
    EXPECT_EQ(SceneTimeline::getInstance(), &f.timeline);
    EXPECT_EQ(SceneTimeline::getInstance(), &f.timeline);
    EXPECT_EQ(f.timeline.m_scenes.m_count, 6u);
    g_timeline = saved;
}

}  // namespace
