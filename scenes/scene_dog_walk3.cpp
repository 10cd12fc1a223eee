#include "scenes/scene_dog_walk3.h"

#include "model/animated_float.h"
#include "model/model.h"
#include "scenes/scene_dog_walk3_data.h"

using namespace dogwalk;

namespace {

AnimatedFloat* Model::* const kTrackMembers[6] = {
    &Model::m_x_position, &Model::m_y_position, &Model::m_z_position,
    &Model::m_x_rotation, &Model::m_y_rotation, &Model::m_z_rotation,
};

// The key times (0 to 32000) and rotation values (a wheel turn is 360) are the numbers the scene
// was made with. The tracks take key times as seconds and the world matrix takes rotations as
// radians; the scene feeds both through unchanged.
constexpr float kKeyTimeScale = 1.0f;
constexpr float kAngleScale = 1.0f;

bool isRotation(unsigned member) { return member >= 3; }

AnimatedFloat* newTrack(const TrackSpec& spec, unsigned member)
{
    const float value_scale = isRotation(member) ? kAngleScale : 1.0f;
    if (spec.kind == TrackKind::Constant)
        return new AnimatedFloatConst(spec.values[0] * value_scale);
    float keys[4], values[4];
    for (unsigned i = 0; i < spec.keys_num; ++i)
    {
        keys[i] = spec.keys[i] * kKeyTimeScale;
        values[i] = spec.values[i] * value_scale;
    }
    AnimatedFloatLinear* track = new AnimatedFloatLinear(keys, values, spec.keys_num);
    track->m_loop = spec.kind == TrackKind::LinearLoop;
    return track;
}

// Vertices, triangles, then the colour of the vertices present.
void setShape(Model* model, const SlotSpec& spec)
{
    const MeshSpec& mesh = kMeshes[spec.mesh];
    model->setVertices(mesh.vertices, mesh.vertices_num);
    model->setFaces(mesh.faces, mesh.faces_num);
    model->setColor(spec.color[0], spec.color[1], spec.color[2]);
}

// A model owns its tracks: the replaced one goes.
void replaceTrack(Model* model, unsigned member, const TrackSpec& spec)
{
    AnimatedFloat* track = newTrack(spec, member);
    delete (model->*kTrackMembers[member]);
    model->*kTrackMembers[member] = track;
}

}  // namespace

SceneDogWalk3::SceneDogWalk3(int variant)
{
    m_models_num = kSlotCount;
    m_models = new Model*[kSlotCount];

    for (unsigned b = 0; b < kSlotCount; ++b)
    {
        const unsigned slot = kBuildOrder[b];
        const SlotSpec& spec = kSlots[slot];
        Model* model = new Model();
        if (spec.mesh != kNoMesh)
            setShape(model, spec);
        for (unsigned t = 0; t < 6; ++t)
            model->*kTrackMembers[t] = newTrack(spec.tracks[t], t);
        m_models[slot] = model;
        if (spec.mesh == kNoMesh)
            m_camera = model;
    }

    for (const ParentLink& link : kParentLinks)
        m_models[link.child]->m_parent = m_models[link.parent];

    // Variants 1 to 6; any other value changes nothing.
    const unsigned chosen = static_cast<unsigned>(variant) - 1u;
    if (chosen < kVariantCount)
    {
        const Variant& v = kVariants[chosen];
        for (unsigned i = 0; i < v.steps_num; ++i)
        {
            const VariantStep& step = v.steps[i];
            Model* model = m_models[step.slot];
            switch (step.kind)
            {
            case StepKind::Camera:
                m_camera = model;
                break;
            case StepKind::Hide:
                model->m_hidden = true;
                break;
            case StepKind::Track:
                replaceTrack(model, step.arg, step.track);
                break;
            case StepKind::Parent:
                model->m_parent = step.arg == kNoSlot ? nullptr : m_models[step.arg];
                break;
            case StepKind::ShapeAgain:
                setShape(model, kSlots[step.slot]);
                break;
            }
        }
    }

    // Whatever hangs on a hidden model is hidden too. A child in a lower slot than its parent is
    // reached by the next pass.
    bool changed = true;
    while (changed)
    {
        changed = false;
        for (unsigned i = 0; i < m_models_num; ++i)
        {
            Model* model = m_models[i];
            if (!model->m_hidden && model->m_parent != nullptr && model->m_parent->m_hidden)
            {
                model->m_hidden = true;
                changed = true;
            }
        }
    }
}

SceneDogWalk3::~SceneDogWalk3()
{
    for (unsigned i = 0; i < m_models_num; ++i)
    {
        Model* model = m_models[i];
        if (model->m_vertex_buffer != nullptr)
            model->m_vertex_buffer->Release();
        if (model->m_index_buffer != nullptr)
            model->m_index_buffer->Release();
        delete model;
    }
    delete[] m_models;
}
