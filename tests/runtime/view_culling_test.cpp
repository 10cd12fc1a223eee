// Which models a frame may leave out: a table of boxes around a camera at the origin looking along +y
// (the fixture's camera), with the demo's projection at 16:9.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "model/model.h"
#include "model/model_exploding.h"
#include "runtime/frame.h"
#include "runtime/scene.h"
#include "runtime/view_culling.h"
#include "runtime_fixture.h"

namespace {

constexpr float kQuarterTurn = 1.570796f;

// A cube of half-size 1 around the model's origin.
Model* newBox(float x, float y, float z) {
    const float p[8 * 3] = {-1, -1, -1, 1, -1, -1, -1, 1, -1, 1, 1, -1, -1, -1, 1, 1, -1, 1, -1, 1, 1, 1, 1, 1};
    const int f[3] = {0, 1, 2};
    Model* m = new Model();
    m->setVertices(p, 8);
    m->setFaces(f, 1);
    setConstantTracks(m, x, y, z, 0, 0, 0);
    m->computeBounds();
    return m;
}

XMMATRIX view() {
    return XMMatrixMultiply(XMMatrixTranslation(0, 0, 0), XMMatrixRotationX(-kQuarterTurn));
}

XMMATRIX projection() {
    return XMMatrixPerspectiveFovRH(XM_PIDIV4, 1280.0f / 720.0f, 0.1f, 20000.0f);
}

struct Case {
    const char* what;
    float x, y, z;      // box centre
    float explode_time;
    bool outside;
};

// At 10 units ahead the view reaches 7.36 units to each side and 4.14 up and down.
const Case kCases[] = {
    {"ahead", 0, 10, 0, 0, false},
    {"behind the eye", 0, -10, 0, 0, true},
    {"around the eye, across the near plane", 0, 0, 0, 0, false},
    {"beyond the far plane: kept, depth rounding cannot prove it", 0, 20010, 0, 0, false},
    {"left of the view", -10, 10, 0, 0, true},
    {"right of the view", 10, 10, 0, 0, true},
    {"above the view", 0, 10, 7, 0, true},
    {"below the view", 0, 10, -7, 0, true},
    {"across the left edge", -7.5f, 10, 0, 0, false},
    {"left of the view, pieces flying in", -10, 10, 0, 0.3f, false},
    {"left of the view, before its explosion", -10, 10, 0, -2.0f, true},
    {"far left, pieces flying not far enough", -100, 10, 0, 1.0f, true},
    {"above the view, pieces falling in", 0, 10, 30, 3.0f, false},
    {"explode time not a number", 0, -10, 0, std::numeric_limits<float>::quiet_NaN(), false},
};

TEST(ViewCulling, BoxesAroundTheView) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        Model* m = newBox(c.x, c.y, c.z);
        EXPECT_EQ(modelOutsideView(*m, m->getWorldMatrix(), view(), projection(), c.explode_time), c.outside);
        delete m;
    }
}

TEST(ViewCulling, ParentsCarryTheBoxAndModelsWithoutBoundsAreKept) {
    Model* parent = newBox(0, -20, 0);  // behind the eye
    Model* child = newBox(0, 30, 0);    // 10 ahead through its parent
    child->m_parent = parent;
    EXPECT_TRUE(modelOutsideView(*parent, parent->getWorldMatrix(), view(), projection(), 0));
    EXPECT_FALSE(modelOutsideView(*child, child->getWorldMatrix(), view(), projection(), 0));
    setConstantTracks(child, 0, 0, 0, 0, 0, 0);  // on its parent, behind the eye
    EXPECT_TRUE(modelOutsideView(*child, child->getWorldMatrix(), view(), projection(), 0));

    // A scale of 0 (Scene1's cube) collapses the box to its origin, which still counts.
    Model* flat = newBox(0, 10, 0);
    flat->m_scale[0] = flat->m_scale[1] = flat->m_scale[2] = 0.0f;
    EXPECT_FALSE(modelOutsideView(*flat, flat->getWorldMatrix(), view(), projection(), 0));

    // Without vertices, or with a position that is not finite, there is no box: always drawn.
    Model* empty = new Model();
    setConstantTracks(empty, 0, -10, 0, 0, 0, 0);
    empty->computeBounds();
    EXPECT_FALSE(empty->m_has_bounds);
    EXPECT_FALSE(modelOutsideView(*empty, empty->getWorldMatrix(), view(), projection(), 0));
    const float nan_positions[3] = {0, std::numeric_limits<float>::quiet_NaN(), 0};
    Model* nan_model = new Model();
    nan_model->setVertices(nan_positions, 1);
    setConstantTracks(nan_model, 0, -10, 0, 0, 0, 0);
    nan_model->computeBounds();
    EXPECT_FALSE(nan_model->m_has_bounds);
    delete nan_model;
    delete empty;
    delete flat;
    delete child;
    delete parent;
}

// Drawn: an exploding square that starts just outside the view and whose pieces fly (along its normal)
// and fall into it. Its box must grow with the flight, or a frame would leave out pieces that are on
// screen: at every time the frame with culling is byte-identical to the frame without, the square is
// left out while it is wholly outside, and its pieces do show at some of the times.
struct FlightCase {
    const char* what;
    float x, y, z;  // where the square stands
    float rz, rx;   // turns of its normal away from -y (towards the camera)
    float scale;    // the flight scales with the model, the fall does not
};

const FlightCase kFlights[] = {
    {"left of the view, flying right into it", -9.8f, 10, 0, 1.0f, 0, 1},
    {"above the view, flying down into it", 0, 10, 5.2f, 0, 0.35f, 1},
    {"above the view, small: falling into it faster than it flies", 0, 10, 4.75f, 0, 0, 0.05f},
};

TEST(ViewCulling, ExplodingPiecesFlyingIntoTheViewAreDrawn) {
    using namespace fixture;
    createRendererOnce();
    const float times[] = {0.0f, 0.25f, 0.5f, 0.75f, 1.0f, 1.5f, 2.0f, 3.0f};
    for (const FlightCase& c : kFlights) {
        SCOPED_TRACE(c.what);
        // A square of side 1 around the model's origin, facing -y, so that its pieces leave along -y
        // turned by the model's rotation.
        ModelExploding* square = new ModelExploding(0.0f);
        const float positions[12] = {-0.5f, 0, -0.5f, 0.5f, 0, -0.5f, 0.5f, 0, 0.5f, -0.5f, 0, 0.5f};
        const int faces[6] = {0, 1, 2, 0, 2, 3};
        square->setVertices(positions, 4);
        square->setFaces(faces, 2);
        square->setColor(1, 1, 1);
        setConstantTracks(square, c.x, c.y, c.z, c.rx, 0, c.rz);
        square->m_scale[0] = square->m_scale[1] = square->m_scale[2] = c.scale;
        Scene* scene = new ListScene({newCamera(0, 0, 0, kQuarterTurn, 0, 0), square});
        scene->load();
        scene->loadShaders();

        int shown = 0;
        for (float t : times) {
            SCOPED_TRACE(t);
            scene->update(t - scene->m_time);
            auto draw = [&](bool culling, bool hidden) {
                g_frustumCulling = culling;
                square->m_hidden = hidden;
                renderFrame(scene);  // twice: the skybox pass is tested against the previous depths
                renderFrame(scene);
                return readBack().rgba;
            };
            const std::vector<uint8_t> without = draw(false, false);
            const std::vector<uint8_t> with = draw(true, false);
            const unsigned culled = g_modelsCulled;
            const std::vector<uint8_t> background = draw(false, true);
            g_frustumCulling = true;
            square->m_hidden = false;
            EXPECT_TRUE(with == without) << "culling changed the picture";
            if (t == 0.0f) {
                EXPECT_EQ(culled, 1u) << "the square starts wholly outside the view";
            }
            if (without != background)
                ++shown;
        }
        EXPECT_GE(shown, 2) << "the pieces never came into the view";
        delete scene;
    }
}

}  // namespace
