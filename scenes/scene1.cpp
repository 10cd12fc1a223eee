/*
 * Builds Scene1's models from the catalogue rows, in row order, and then hands them to
 * Scene::load. For each row, vertex positions and texture coordinates come from files named by the
 * row's stem. Triangles come from the kScene1Meshes entry of the same index, and colour, texture,
 * smoothing, placement and scale come from the row. The camera row gets no geometry. The camera
 * and sphere rows take linear tracks from key tables and every other row takes constant tracks.
 * One loading step is reported after each model is appended, so the bar advances once per row.
 */
#include "scenes/scene1.h"

#include "content_tables.h"
#include "model/animated_float.h"
#include "model/data_file.h"
#include "model/model.h"
#include "runtime/scene_timeline.h"
#include "scenes/scene1_catalogue.h"

#include <memory>
#include <string>

namespace {

// The six linear tracks of a key table of Scene1: key time, then the six track values at that key.
template <unsigned N>
void setTableTracks(Model* model, const float (&table)[N][7])
{
    // N is deduced from the table's type, so the key count always matches the table.
    TrackKey keys[N];
    for (unsigned i = 0; i < N; ++i) {
        keys[i].time = table[i][0];
        for (int t = 0; t < 6; ++t) keys[i].value[t] = table[i][1 + t];
    }
    setLinearTracks(model, keys, N);
}

}  // namespace

Scene1::Scene1() = default;

Scene1::~Scene1() = default;

void Scene1::load()
{
    m_models = new Model*[kScene1ModelSlots];
    m_models_num = 0;

    const auto& catalogue = scene1Catalogue();
    for (unsigned k = 0; k < kScene1Rows; ++k) {
        const Scene1Row& row = catalogue[k];
        const MeshTable& mesh = kScene1Meshes[k];
        // Held here until it is appended, so that a data file that does not open leaks nothing.
        auto model = std::make_unique<Model>();

        if (k == kScene1CameraRow) {
            model->setVertices(nullptr, 0);
            model->setFaces(nullptr, 0);
        } else {
            const std::unique_ptr<float[]> positions(
                loadFloatArray((row.stem + "_vertices.dat").c_str(), int(3 * mesh.vertices)));
            model->setVertices(positions.get(), mesh.vertices);  // copies them
            model->setFaces(mesh.indices, mesh.triangles);
            model->setColor(row.colour.r, row.colour.g, row.colour.b);
            // Six numbers per triangle: a u, v pair for each of its three corners.
            model->m_uv = loadFloatArray((row.stem + "_uv.dat").c_str(), int(6 * mesh.triangles));
        }
        if (row.texture) model->m_texture = row.texture;
        if (row.smooth) model->m_smooth = true;

        if (k == kScene1CameraRow)
            setTableTracks(model.get(), kScene1CameraFlight);
        else if (k == kScene1SphereRow)
            setTableTracks(model.get(), kScene1SphereTurn);
        else
            setConstantTracks(model.get(), row.placement.track);

        if (row.placement.scaled) {
            model->m_scale[0] = row.placement.scale[0];
            model->m_scale[1] = row.placement.scale[1];
            model->m_scale[2] = row.placement.scale[2];
        }

        m_models[m_models_num] = model.release();
        m_models_num++;
        // Each row appends exactly one model, so index k is the model just appended.
        if (k == kScene1CameraRow) m_camera = m_models[k];
        reportLoadingStep();
    }

    Scene::load();
}
