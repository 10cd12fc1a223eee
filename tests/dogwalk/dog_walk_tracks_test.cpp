// The dog-walk scene as its constructor leaves it: tracks, variants' cameras and links, world matrices.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstring>
#include <map>
#include <memory>
#include <set>
#include <utility>
#include <vector>

#include "model/animated_float.h"
#include "model/model.h"
#include "scenes/scene_dog_walk3.h"
#include "scenes/scene_dog_walk3_data.h"
#include "tests/dogwalk/dog_walk_expect.h"

using namespace dogwalktest;

// Each case names a variant, a model slot, one of its six tracks, a time and the value the track
// should give there. Scenes are built on first use and reused by later cases of the same variant.
TEST(DogWalkTracks, ValuesAtChosenTimes)
{
    struct Case
    {
        // Passed to the SceneDogWalk3 constructor; 0 is the scene as built, and the others are
        // compared against it below.
        int variant;
        // Index into m_models, below kSlots.
        unsigned slot;
        // Track index as trackOf takes it; members from RX on are rotations.
        int member;
        // In milliseconds, as the tables write it.
        float time;
        // In table units: degrees for rotations, plain values for positions.
        float expected;
    };
    // Times and rotation values as the tables write them: milliseconds and degrees. The tracks run
    // in seconds and radians.
    const Case cases[] = {
        // The dog walks along y over 16000 and stops; x and z hold.
        {0, 0, Y, 0, 7.5014f}, {0, 0, Y, 8000, (7.5014f - 6.88381f) / 2}, {0, 0, Y, 16000, -6.88381f},
        {0, 0, Y, 20000, -6.88381f}, {0, 0, X, 8000, -0.138634f}, {0, 0, Z, 3000, 1.06919f},
        // A leg loop of 1600: the wrap gives the first value again.
        {0, 1, RX, 0, 42}, {0, 1, RX, 400, (42 - 25.8729f) / 2}, {0, 1, RX, 800, -25.8729f},
        {0, 1, RX, 1600, 42}, {0, 1, RX, 2000, (42 - 25.8729f) / 2},
        // Two keys 0, 800 on dogLegRB's y and z rotations: 0 throughout.
        {0, 4, RY, 5000, 0}, {0, 4, RZ, 400, 0},
        {0, 18, RZ, 4000, -32.6709f / 2}, {0, 18, RZ, 8800, -100}, {0, 18, RZ, 10400, -145}, {0, 18, RZ, 12000, -145},
        // The tail's z loop of 960 restarts at its first value, not its last.
        {0, 9, RZ, 0, 37.9819f}, {0, 9, RZ, 480, -18.5503f}, {0, 9, RZ, 720, (-18.5503f + 37.7991f) / 2},
        {0, 9, RZ, 960, 37.9819f},
        {0, 21, X, 5000, -4.37147f}, {0, 21, Y, 0, -4.53538f}, {0, 21, Y, 8000, (-4.53538f + 12) / 2},
        {0, 21, Y, 30000, 12}, {0, 21, RZ, 100, -181.097f},
        {0, 23, RX, 3200, -15.1444f}, {0, 23, RX, 800, (-15.1444f + 34.8632f) / 2},
        {0, 23, RY, 1600, 0.905646f}, {0, 23, RY, 4000, 0.905646f}, {0, 29, RZ, 1000, -0.0169115f},
        {0, 29, RY, 3200, -9.99814f},
        {0, 49, RY, 0, 0}, {0, 58, RZ, 800, 0}, {0, 55, RY, 1600, 0}, {0, 52, RZ, 9000, 0},
        {0, 40, RZ, 0, 0.0000273208f}, {0, 41, X, 0, -2.43502f}, {0, 42, Y, 0, -20.2518f}, {0, 43, RZ, 0, -50},
        {0, 68, RZ, 0, 40}, {0, 74, RZ, 0, 55}, {0, 57, RX, 0, 0.383051f}, {0, 47, RX, 0, 7.87041f},
        {0, 20, RZ, 4800, 35.5551f}, {0, 34, RZ, 15200, 60.3582f}, {0, 34, RY, 99, 1.70755e-6f},
        {0, 79, RZ, 0, -178.903f}, {0, 78, Y, 0, -14.0319f},
        // Cameras looking level: an x rotation of 90 is a quarter turn.
        {0, 76, RX, 0, 90}, {0, 77, RZ, 5000, 90}, {0, 33, RZ, 8800, 350.921f},
        // Variants.
        {2, 18, RZ, 9000, 0},
        {5, 8, RX, 0, 0.81329f + (39.9762f - 0.81329f) / 6}, {5, 8, RX, 1600, 0.81329f + (39.9762f - 0.81329f) / 6},
        {5, 10, X, 0, -0.472221f}, {5, 21, Y, 16000, 7}, {5, 59, RX, 8640, 16.0032f},
        {6, 40, Y, 0, 8}, {6, 41, Y, 0, 12}, {6, 42, Y, 0, 16}, {6, 43, Y, 0, 20}, {6, 43, RZ, 0, 2.73208e-5f},
        {6, 55, RX, 0, 60.3831f}, {6, 58, RX, 400, (60.3831f - 34.617f) / 2}, {6, 56, RX, 800, 60.3831f},
        {6, 62, RX, 800, -50}, {6, 65, RX, 1600, 85}, {6, 45, RX, 400, (-37.1296f + 92.8704f) / 2},
        {6, 36, RY, 800, 180}, {6, 36, RY, 1600, 0}, {6, 39, RY, 400, 450}, {6, 35, Y, 16000, (-36.3285f + 34) / 2},
        {6, 11, Y, 16000, 47.2937f}, {6, 0, RZ, 0, -180},
    };
    // Keyed by variant, so each scene is constructed once, however many cases use it.
    std::map<int, std::unique_ptr<SceneDogWalk3>> scenes;
    for (const Case& c : cases)
    {
        auto& scene = scenes[c.variant];
        if (!scene)
            scene = std::make_unique<SceneDogWalk3>(c.variant);
        // For example, 8000 ms becomes 8.0 s and 400 ms becomes 0.4 s.
        const float seconds = float(c.time / 1000.0);
        // Only rotation members are converted. For example, 90 degrees becomes about 1.5708
        // radians and -145 degrees becomes about -2.5307.
        const float expected = c.member >= RX ? float(c.expected * kPi / 180.0) : c.expected;
        const float v = valueAt(trackOf(scene->m_models[c.slot], c.member), seconds);
        // The tolerance is relative once the value passes 1. At -2.5307 rad it is about 2.53e-5,
        // and near 0 it stays 1e-5.
        EXPECT_NEAR(v, expected, 1e-5f * std::fmax(1.0f, std::fabs(expected)))
            << "variant " << c.variant << " slot " << c.slot << " track " << c.member << " at " << c.time;
    }
}

TEST(DogWalkTracks, LoopingTracksAsBuilt)
{
    SceneDogWalk3 scene(0);
    std::set<std::pair<unsigned, int>> looping;
    // Every slot's six tracks are checked, so any looping track that is not listed fails as well
    // as a listed one that does not loop.
    for (unsigned i = 0; i < kSlots; i++)
        for (int t = 0; t < 6; t++)
            if (trackOf(scene.m_models[i], t)->m_loop)
                looping.insert({i, t});
    const std::set<std::pair<unsigned, int>> expected = {
        {1, RX}, {2, RX}, {3, RX}, {4, RX}, {6, RX}, {12, RX}, {13, RX}, {7, RZ}, {8, RZ}, {9, RZ},  // dog, man
        {23, RX}, {25, RX}, {27, RX}, {28, RX}, {29, RY},                                            // girl
    };
    EXPECT_EQ(looping, expected);
}

TEST(DogWalkVariants, CameraHiddenModelsAndLinks)
{
    const std::set<unsigned> police = range(40, 75);
    struct Case
    {
        int variant;
        unsigned camera;
        std::set<unsigned> hidden;
        // Counts models that are not hidden and have at least one vertex. Empty models never
        // count, even when shown.
        unsigned visibleMeshes;
    };
    const Case cases[] = {
        {1, 34, range(10, 19) + range(21, 32) + range(35, 75) + std::set<unsigned>{78, 79}, 10},
        {2, 20, range(21, 32) + range(35, 75) + std::set<unsigned>{78, 79}, 20},
        {3, 33, range(0, 19) + range(35, 75) + std::set<unsigned>{78}, 13},
        {4, 20, range(35, 75) + std::set<unsigned>{78}, 33},
        {5, 76, {}, 75},
        {6, 77, range(21, 32) + std::set<unsigned>{10, 78, 79}, 60},
    };
    // A variant 0 scene serves as the reference for meshes and vertices.
    SceneDogWalk3 built(0);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.variant);
        SceneDogWalk3 scene(c.variant);
        EXPECT_EQ(scene.m_camera, scene.m_models[c.camera]);
        unsigned visible = 0;
        for (unsigned i = 0; i < kSlots; i++)
        {
            Model* m = scene.m_models[i];
            EXPECT_EQ(m->m_hidden, c.hidden.count(i) == 1) << i;
            // A model with zero vertices is left out here whatever its hidden flag.
            if (!m->m_hidden && m->getVertexCount() != 0)
                visible++;
            // Parents as built, except the variants' relinks.
            Model* parent = m->m_parent;
            // Starts from the table's parent index, where -1 means no parent. The variants'
            // changes follow.
            int expected = kSlotTable[i].parent;
            // Variant 5 detaches slot 10, and variant 6 detaches slot 11 and hangs slots 40 to 43
            // under slot 35.
            if (c.variant == 5 && i == 10)
                expected = -1;
            if (c.variant == 6 && i == 11)
                expected = -1;
            if (c.variant == 6 && i >= 40 && i <= 43)
                expected = 35;
            EXPECT_EQ(parent, expected < 0 ? nullptr : scene.m_models[expected]) << i;
        }
        EXPECT_EQ(visible, c.visibleMeshes);
        // The camera slots must stay shown in every variant, even though they are absent from the
        // hidden sets.
        for (unsigned cam : kCameraSlots)
            EXPECT_FALSE(scene.m_models[cam]->m_hidden);
        // Shapes end as built, "shape again" of variant 6 included.
        for (unsigned i = 0; i < kSlots; i++)
        {
            EXPECT_TRUE(sameMesh(scene.m_models[i], built.m_models[i])) << i;
            // Vertices are compared byte by byte, so even a tiny float change counts. ASSERT ends
            // the test at the first mismatching vertex.
            for (unsigned v = 0; v < scene.m_models[i]->getVertexCount(); v++)
                ASSERT_EQ(std::memcmp(&scene.m_models[i]->m_vertices[v], &built.m_models[i]->m_vertices[v],
                                      sizeof(SimpleVertex)), 0) << i;
        }
    }
}

TEST(DogWalkVariants, ReplacedTracksCountAndLoop)
{
    SceneDogWalk3 built(0);
    // Pairs of a variant and how many of its tracks should differ from variant 0. Variant 2
    // replaces exactly one.
    const std::pair<int, unsigned> counts[] = {{1, 0}, {2, 1}, {3, 0}, {4, 0}};
    for (const auto& [variant, replaced] : counts)
    {
        SceneDogWalk3 scene(variant);
        unsigned changed = 0;
        for (unsigned i = 0; i < kSlots; i++)
            for (int t = 0; t < 6; t++)
                changed += !sameTrack(trackOf(scene.m_models[i], t), trackOf(built.m_models[i], t));
        EXPECT_EQ(changed, replaced) << variant;
    }
    // Variant 6: police legs loop over 0 and 800, police hands over three keys, a wheel over 0 and 1600.
    SceneDogWalk3 six(6);
    for (unsigned s : {49, 50, 51, 52, 55, 56, 57, 58})
    {
        // The cast checks that the track is a linear one; any other type gives null and stops this
        // slot.
        auto* rx = dynamic_cast<AnimatedFloatLinear*>(trackOf(six.m_models[s], RX));
        ASSERT_NE(rx, nullptr) << s;
        EXPECT_TRUE(rx->m_loop);
        EXPECT_EQ(rx->m_keys_num, 2u);
        EXPECT_FALSE(trackOf(six.m_models[s], RY)->m_loop);
    }
    // The four models of a run have equal but separate tracks.
    EXPECT_NE(trackOf(six.m_models[55], RX), trackOf(six.m_models[56], RX));
    EXPECT_TRUE(sameTrack(trackOf(six.m_models[55], RX), trackOf(six.m_models[58], RX)));
    EXPECT_TRUE(trackOf(six.m_models[36], RY)->m_loop);
    EXPECT_TRUE(trackOf(six.m_models[39], RX)->m_loop);
}

TEST(DogWalkWorld, HeatHangsOnHeadBodyLeashAndDog)
{
    SceneDogWalk3 scene(0);
    // Advances the clock from 0 by one second before the matrices are read.
    scene.update(1.0f);
    Model** m = scene.m_models;
    // Multiplies each local matrix on the left of its parent's: slot 19, then 18, 11, 10 and 0,
    // which is the chain from the heat model up to the root.
    const XMMATRIX expected = XMMatrixMultiply(
        XMMatrixMultiply(XMMatrixMultiply(XMMatrixMultiply(localMatrix(m[19]), localMatrix(m[18])), localMatrix(m[11])),
                         localMatrix(m[10])),
        localMatrix(m[0]));
    expectMatrixNear(m[19]->getWorldMatrix(), expected, 1e-4f);
    // The head's z track runs linearly from 0 at 0 ms to -32.6709 degrees at 8000 ms, so at 1000
    // ms it reads -32.6709/8 degrees.
    EXPECT_NEAR(m[18]->m_z_rotation->getValue(), -32.6709 / 8 * kPi / 180, 1e-5);  // the head has turned

    // Variant 6: a police part ends with the car's matrix.
    SceneDogWalk3 six(6);
    six.update(0.7f);
    Model** p = six.m_models;
    // The chain runs 57, then 42, then 35, which relies on variant 6 relinking 42 under 35.
    expectMatrixNear(p[57]->getWorldMatrix(),
                     XMMatrixMultiply(XMMatrixMultiply(localMatrix(p[57]), localMatrix(p[42])), localMatrix(p[35])),
                     1e-4f);
}

TEST(DogWalkWorld, TheMansLegFollowsTheDogsWalk)
{
    SceneDogWalk3 scene(0);
    Model* leg = scene.m_models[12];
    const XMMATRIX start = leg->getWorldMatrix();
    // The leg loop lasts 1600 ms, so at 1.6 s the leg's own tracks give their starting values
    // again.
    scene.update(1.6f);  // a whole leg cycle: the leg's own pose is back where it started
    EXPECT_FLOAT_EQ(scene.m_time, 1.6f);
    const XMMATRIX later = leg->getWorldMatrix();
    // The dog covers y from 7.5014 to -6.88381 over 16 s, so in 1.6 s it moves a tenth of that:
    // -1.438521.
    const float dy = (-6.88381f - 7.5014f) * 0.1f;
    EXPECT_NEAR(later.m[3][0] - start.m[3][0], 0.0f, 1e-4f);
    EXPECT_NEAR(later.m[3][1] - start.m[3][1], dy, 1e-4f);
    EXPECT_NEAR(later.m[3][2] - start.m[3][2], 0.0f, 1e-4f);
    // The upper 3x3 block must match the start, so only the translation row has moved.
    for (int r = 0; r < 3; r++)
        for (int c = 0; c < 3; c++)
            EXPECT_NEAR(later.m[r][c], start.m[r][c], 1e-4f);
}
