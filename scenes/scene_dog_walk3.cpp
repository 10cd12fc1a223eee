#include "scenes/scene_dog_walk3.h"

#include "model/animated_float.h"
#include "model/model.h"
#include "scenes/scene_dog_walk3_data.h"

using namespace dogwalk;

namespace {

// The tables hold the numbers as the scene was authored: key times in milliseconds (a leg cycle
// of 1600 lasts 1.6 s, the dog's walk of 16000 lasts 16 s) and rotation values in degrees (a
// wheel turn is 360, a camera looking level has an x rotation of 90). The tracks take seconds and
// the world matrix radians, so every key and every rotation value, of the build and of the
// variants alike, goes through these factors; positions are world units already.
constexpr double kKeyTimeFactor = 0.001;                         // milliseconds to seconds
constexpr double kAngleFactor = 3.14159265358979323846 / 180.0;  // degrees to radians

// Scaled in double, so that a key lands on the float nearest to its time in seconds (1600 gives
// 1.6f, not a neighbour of it).
float keyTime(float written) { return float(double(written) * kKeyTimeFactor); }
float trackValue(float written, bool rotation) { return rotation ? float(double(written) * kAngleFactor) : written; }

bool isRotation(unsigned member) { return member >= 3; }

AnimatedFloat* newTrack(const TrackSpec& spec, unsigned member)
{
    const bool rotation = isRotation(member);
    if (spec.kind == TrackKind::Constant)
        return new AnimatedFloatConst(trackValue(spec.values[0], rotation));
    float keys[4], values[4];
    for (unsigned i = 0; i < spec.keys_num; ++i)
    {
        keys[i] = keyTime(spec.keys[i]);
        values[i] = trackValue(spec.values[i], rotation);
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
    delete (model->*kModelTracks[member]);
    model->*kModelTracks[member] = track;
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
        setTracks(model, [&](unsigned t) { return newTrack(spec.tracks[t], t); });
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
