/*
 * Builds and maintains a triangle mesh whose vertices are set from flat position arrays and whose
 * faces are index triples; normals, per-corner vertex copies, texture coordinates and a bounding
 * box are then derived from them. The six animation tracks feed getWorldMatrix, which chains
 * through m_parent, and update advances them. computeNormals, splitSharedVertices and applyUVs
 * index vertices through m_faces, so each first runs checkFaces and throws Exception* when faces
 * and vertices disagree. The free set*Tracks helpers install the six tracks through the
 * kModelTracks member-pointer table in its fixed order.
 */
#include "model/model.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <vector>

#include "model/animated_float.h"
#include "model/exception.h"

// The value m below is |u|^2 |w|^2 - (u . w)^2 expanded, which equals the squared cross-product
// length.
XMFLOAT3 faceNormal(SimpleVertex A, SimpleVertex B, SimpleVertex C)
{
    const float ux = B.Pos.x - A.Pos.x;
    const float uy = B.Pos.y - A.Pos.y;
    const float uz = B.Pos.z - A.Pos.z;
    const float wx = C.Pos.x - A.Pos.x;
    const float wy = C.Pos.y - A.Pos.y;
    const float wz = C.Pos.z - A.Pos.z;

    // |u x w|^2 written out in components, evaluated left to right.
    const float m = ux * ux * wy * wy + ux * ux * wz * wz + uy * uy * wx * wx + uy * uy * wz * wz +
                    uz * uz * wy * wy + uz * uz * wx * wx -
                    2.0f * (uy * wy * uz * wz + ux * wx * uz * wz + ux * wx * uy * wy);
    // Only an exact zero is caught, for collinear or coincident corners; a tiny nonzero m still
    // divides and gives a very long vector.
    if (m == 0.0f)
        return XMFLOAT3{0.0f, 0.0f, 0.0f};

    const float cx = uy * wz - uz * wy;
    const float cy = uz * wx - ux * wz;
    const float cz = ux * wy - uy * wx;
    // Example: u = (1, 0, 0), w = (0, 2, 0) gives the cross product (0, 0, 2) and m = 4, so the
    // result is (0, 0, 0.5), of length 1/2 = 1 / (2 * area 1).
    return XMFLOAT3{cx / m, cy / m, cz / m};
}

Model::Model()
{
    Array<SimpleVertex> empty(0);
    m_vertices = empty;
}

Model::~Model()
{
    // m_faces is nullptr or an array from setFaces, and delete[] of nullptr does nothing.
    delete[] m_faces;
    AnimatedFloat* tracks[6] = {m_x_position, m_y_position, m_z_position,
                                m_x_rotation, m_y_rotation, m_z_rotation};
    // A track may sit in more than one member of the same model: delete it once.
    for (int i = 0; i < 6; ++i) {
        // Example: if x and y position hold the same track, then at i = 1 tracks[0] matches, so
        // that track is deleted only at i = 0.
        bool seen = false;
        for (int j = 0; j < i; ++j)
            seen = seen || tracks[j] == tracks[i];
        if (!seen)
            delete tracks[i];
    }
}

void Model::update(float dt)
{
    // All six tracks must be set before the first update, because each is dereferenced without a
    // test.
    m_x_position->update(dt);
    m_y_position->update(dt);
    m_z_position->update(dt);
    m_x_rotation->update(dt);
    m_y_rotation->update(dt);
    m_z_rotation->update(dt);
}

XMMATRIX Model::getWorldMatrix()
{
    // With row vectors the leftmost factor acts first: scale, then rotation about X, Y and Z, then
    // translation, then the parent's transform.
    XMMATRIX m_world = XMMatrixIdentity();
    m_world = XMMatrixMultiply(m_world, XMMatrixScaling(m_scale[0], m_scale[1], m_scale[2]));
    m_world = XMMatrixMultiply(m_world, XMMatrixRotationX(m_x_rotation->getValue()));
    m_world = XMMatrixMultiply(m_world, XMMatrixRotationY(m_y_rotation->getValue()));
    m_world = XMMatrixMultiply(m_world, XMMatrixRotationZ(m_z_rotation->getValue()));
    const float z = m_z_position->getValue();
    const float y = m_y_position->getValue();
    const float x = m_x_position->getValue();
    m_world = XMMatrixMultiply(m_world, XMMatrixTranslation(x, y, z));
    // Each call recomputes the whole ancestor chain, so the chain of m_parent must end at a model
    // without a parent.
    if (m_parent != nullptr)
        m_world = XMMatrixMultiply(m_world, m_parent->getWorldMatrix());
    return m_world;
}

float Model::getExplodeTime()
{
    return 0.0f;
}

void Model::setVertices(const float* positions, unsigned n)
{
    // positions must hold 3n floats, and every vertex below n is overwritten, which resets its
    // colour, normal and texture coordinate.
    m_vertices.m_count = n;
    for (unsigned i = 0; i < n; ++i) {
        const std::size_t p = 3 * static_cast<std::size_t>(i);
        m_vertices[i] = SimpleVertex(XMFLOAT3{positions[p], positions[p + 1], positions[p + 2]});
    }
}

void Model::setFaces(const int* indices, unsigned n)
{
    const std::size_t corners = 3 * static_cast<std::size_t>(n);
    // The copy is made before the old array is freed, so indices may point into the current
    // m_faces.
    int* faces = new int[corners];
    // For n = 0 the array is empty and nothing is copied.
    if (corners != 0)
        std::memcpy(faces, indices, corners * sizeof(int));
    delete[] m_faces;
    m_faces = faces;
    m_faces_num = n;
}

void Model::setColor(float r, float g, float b)
{
    for (unsigned i = 0; i < m_vertices.m_count; ++i)
        m_vertices[i].Color = XMFLOAT4{r, g, b, 1.0f};
}

long firstFaceIndexOutside(const int* faces, uint32_t triangles, uint32_t vertices)
{
    const std::size_t corners = 3 * static_cast<std::size_t>(triangles);
    for (std::size_t c = 0; c < corners; ++c)
        if (static_cast<uint32_t>(faces[c]) >= vertices)
            return static_cast<long>(c);
    return -1;
}

void Model::checkFaces() const
{
    // A model without triangles passes even when m_faces is null, since the other tests are
    // skipped.
    if (m_faces_num == 0)
        return;
    if (m_faces == nullptr)
        throw new Exception("model has triangles but no face array");
    // Every vertex below the count lies inside the block, so the checked
    // indices can be used without further tests.
    if (m_vertices.m_count > m_vertices.m_capacity)
        throw new Exception("model vertex count exceeds its storage");
    if (firstFaceIndexOutside(m_faces, m_faces_num, m_vertices.m_count) >= 0)
        throw new Exception("face index outside the model's vertices");
}

void Model::computeNormals()
{
    checkFaces();
    SimpleVertex* v = m_vertices.getData();
    const unsigned n = m_vertices.m_count;

    // Every normal is cleared first so that only the sums of this call remain.
    for (unsigned i = 0; i < n; ++i)
        v[i].Normal = XMFLOAT3{0.0f, 0.0f, 0.0f};

    for (uint32_t t = 0; t < m_faces_num; ++t) {
        const int* corner = m_faces + 3 * static_cast<std::size_t>(t);
        // Because faceNormal has length 1 / (2 * area), a smaller triangle adds a longer vector to
        // its corners than a larger one.
        const XMFLOAT3 fn = faceNormal(v[corner[0]], v[corner[1]], v[corner[2]]);
        for (int k = 0; k < 3; ++k) {
            XMFLOAT3& sum = v[corner[k]].Normal;
            sum.x += fn.x;
            sum.y += fn.y;
            sum.z += fn.z;
        }
    }

    for (unsigned i = 0; i < n; ++i) {
        XMFLOAT3& nv = v[i].Normal;
        // Dividing by the sum of absolute components gives an L1-normalised vector, not a unit
        // one; for example, a sum of (0, 3, 4) gives s = 7 and (0, 3/7, 4/7).
        const float s = (std::fabs(nv.x) + std::fabs(nv.y)) + std::fabs(nv.z);
        // A vertex no triangle gives a direction (unused, degenerate only, or
        // exactly cancelling sums) keeps the zero normal instead of 0 / 0.
        if (s == 0.0f)
            continue;
        nv.x /= s;
        nv.y /= s;
        nv.z /= s;
    }
}

void Model::splitSharedVertices()
{
    checkFaces();
    const unsigned n = m_vertices.m_count;
    const std::size_t corners = 3 * static_cast<std::size_t>(m_faces_num);

    // Corner lists of all vertices in one block: vertex i owns the entries
    // first[i] .. first[i + 1] - 1, in ascending corner order.
    std::vector<uint32_t> first(static_cast<std::size_t>(n) + 1, 0);
    // Counting goes into first[index + 1] so that the prefix sum below leaves first[i] at the
    // start of vertex i's entries.
    for (std::size_t c = 0; c < corners; ++c)
        ++first[static_cast<std::size_t>(m_faces[c]) + 1];
    for (unsigned i = 0; i < n; ++i)
        first[i + 1] += first[i];
    std::vector<uint32_t> list(corners);
    {
        // fill starts as a copy of the start offsets and advances one slot per corner placed, so
        // the corners of each vertex keep ascending order.
        std::vector<uint32_t> fill(first.begin(), first.end() - 1);
        for (std::size_t c = 0; c < corners; ++c)
            list[fill[m_faces[c]]++] = static_cast<uint32_t>(c);
    }

    for (unsigned i = 0; i < n; ++i) {
        // Example: faces {0, 1, 2, 0, 2, 3} with n = 4 give first = {0, 2, 3, 5, 6} and list = {0,
        // 3, 1, 2, 4, 5}; corner 3 gets the new vertex 4 (a copy of 0), and corner 4 gets vertex 5
        // (a copy of 2).
        for (uint32_t e = first[i] + 1; e < first[i + 1]; ++e) {
            const SimpleVertex nv = m_vertices[i];
            const uint32_t c = list[e];
            m_faces[c] = static_cast<int>(m_vertices.m_count);
            // Each appended vertex takes the next index, so the final count is n plus the number
            // of corners beyond the first of each used vertex.
            m_vertices.m_count = m_vertices.m_count + 1;
            m_vertices[m_vertices.m_count - 1] = nv;
        }
    }
}

void Model::applyUVs(const float* uv)
{
    checkFaces();
    const std::size_t corners = 3 * static_cast<std::size_t>(m_faces_num);
    SimpleVertex* v = m_vertices.getData();
    // uv must hold two floats per corner; when corners share a vertex, the last corner's pair
    // wins.
    for (std::size_t c = 0; c < corners; ++c)
        v[m_faces[c]].Tex = XMFLOAT2{uv[2 * c], uv[2 * c + 1]};
}

AnimatedFloat* Model::* const kModelTracks[6] = {
    &Model::m_x_position, &Model::m_y_position, &Model::m_z_position,
    &Model::m_x_rotation, &Model::m_y_rotation, &Model::m_z_rotation,
};

void setConstantTracks(Model* model, float x, float y, float z, float rx, float ry, float rz)
{
    const float values[6] = {x, y, z, rx, ry, rz};
    setConstantTracks(model, values);
}

void setConstantTracks(Model* model, const float (&values)[6])
{
    // The lambda captures values by reference, which holds because setTracks calls it before this
    // function returns.
    setTracks(model, [&](unsigned t) { return new AnimatedFloatConst(values[t]); });
}

void setLinearTracks(Model* model, const TrackKey* keys, unsigned count)
{
    std::vector<float> times(count), values(count);
    // times is the same for every track, while values takes component t of each key; both buffers
    // are refilled for each track.
    setTracks(model, [&](unsigned t) {
        for (unsigned k = 0; k < count; ++k) {
            times[k] = keys[k].time;
            values[k] = keys[k].value[t];
        }
        return new AnimatedFloatLinear(times.data(), values.data(), count);
    });
}

void Model::computeBounds()
{
    m_has_bounds = false;
    const unsigned n = m_vertices.m_count;
    if (n == 0)
        return;
    const SimpleVertex* v = m_vertices.getData();
    XMFLOAT3 lo = v[0].Pos;
    XMFLOAT3 hi = v[0].Pos;
    // The loop starts at 0 so that vertex 0 is also checked for finiteness.
    for (unsigned i = 0; i < n; ++i)
    {
        const XMFLOAT3& p = v[i].Pos;
        if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z))
            return;
        lo.x = std::min(lo.x, p.x);
        lo.y = std::min(lo.y, p.y);
        lo.z = std::min(lo.z, p.z);
        hi.x = std::max(hi.x, p.x);
        hi.y = std::max(hi.y, p.y);
        hi.z = std::max(hi.z, p.z);
    }
    m_bounds_min = lo;
    m_bounds_max = hi;
    m_has_bounds = true;
}
