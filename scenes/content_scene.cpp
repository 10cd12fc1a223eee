#include "scenes/content_scene.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "content_tables.h"
#include "model/animated_float.h"
#include "model/data_file.h"
#include "model/exception.h"
#include "model/model.h"
#include "model/model_exploding.h"
#include "platform/diagnostics.h"
#include "runtime/scene.h"
#include "runtime/scene_timeline.h"
#include "runtime/texture_cache.h"

namespace {

// The texture coordinates of a row: 6 numbers per triangle. A short file (kShortUV) covers only the
// first third of the corners; the rest get (0, 0), so preparing the mesh never reads past the array.
float* loadTextureCoordinates(const std::string& path, const ContentModel& row) {
    const unsigned count = 6 * row.triangles;
    if (!(row.flags & kShortUV))
        return loadFloatArray(path.c_str(), int(count));
    const unsigned short_count = 2 * row.triangles;
    const std::unique_ptr<float[]> read(loadFloatArray(path.c_str(), int(short_count)));
    float* uv = new float[count]();
    std::copy(read.get(), read.get() + short_count, uv);
    return uv;
}

// A face file must name the model's own vertices. The first index that does not is named here,
// with its file, and the load fails at that file with the failure the mesh preparation would give
// later on, when the file could no longer be told.
void checkFaceFile(const std::string& path, const int* faces, const ContentModel& row) {
    const long corner = firstFaceIndexOutside(faces, row.triangles, row.vertices);
    if (corner < 0)
        return;
    reportFileError(path.c_str(), "face index " + std::to_string(faces[corner]) + " (number " +
                                      std::to_string(corner + 1) + " of " + std::to_string(3 * row.triangles) +
                                      ") outside the model's " + std::to_string(row.vertices) + " vertices");
    throw new Exception("face index outside the model's vertices");
}

// Held until it is complete, so that a data file that does not open leaks nothing.
std::unique_ptr<Model> buildModel(const ContentScene& content, unsigned index) {
    const ContentModel& row = content.models[index];
    std::unique_ptr<Model> model(row.flags & kExploding ? static_cast<Model*>(new ModelExploding(row.explode_start))
                                                        : new Model());

    if (row.object) {
        const std::string stem = std::string(content.prefix) + row.object;
        const std::unique_ptr<float[]> vertices(
            loadFloatArray((stem + "_vertices.dat").c_str(), int(3 * row.vertices)));
        model->setVertices(vertices.get(), row.vertices);
        if (content.triangle_lists) {
            const MeshTable& list = content.triangle_lists[index];
            model->setFaces(list.indices, list.triangles);
        } else {
            const std::string path = stem + "_faces.dat";
            const std::unique_ptr<int[]> faces(loadIntArray(path.c_str(), int(3 * row.triangles)));
            checkFaceFile(path, faces.get(), row);
            model->setFaces(faces.get(), row.triangles);
        }
        model->setColor(row.color[0], row.color[1], row.color[2]);
        model->m_uv = loadTextureCoordinates(stem + "_uv.dat", row);
        if (row.texture) {
            model->m_texture = *row.texture;
            if (content.fetch_textures)
                TextureCache::getInstance()->getFileTexture(model->m_texture);
        }
    } else {
        model->setVertices(nullptr, 0);
        model->setFaces(nullptr, 0);
    }

    if (row.flags & kSmooth)
        model->m_smooth = true;
    if (row.keys)
        setLinearTracks(model.get(), row.keys, row.keys_num);
    else
        setConstantTracks(model.get(), row.place);
    if (row.flags & kScaled) {
        model->m_scale[0] = row.scale[0];
        model->m_scale[1] = row.scale[1];
        model->m_scale[2] = row.scale[2];
    }
    if (row.flags & kShaderFlag)
        model->m_shader_flag = true;
    if (row.flags & kWireframe)
        model->m_wireframe = true;
    return model;
}

}  // namespace

void loadContentScene(Scene& scene, const ContentScene& content) {
    scene.m_models = new Model*[content.capacity];
    scene.m_models_num = 0;
    for (unsigned i = 0; i < content.models_num; ++i) {
        Model* model = buildModel(content, i).release();
        scene.m_models[scene.m_models_num] = model;
        scene.m_models_num = scene.m_models_num + 1;
        if (i == 0)
            scene.m_camera = model;
        reportLoadingStep();
    }
    scene.Scene::load();
}
