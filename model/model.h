#pragma once
// The vertex record and the triangle-mesh model of a scene.
#include <cstdint>

#include "model/animated_float.h"
#include "model/array.h"
#include "platform/xnamath.h"

struct ID3D11Buffer;

// 48 bytes, the element of every vertex buffer.
struct SimpleVertex
{
    XMFLOAT3 Pos;     // offset 0
    XMFLOAT4 Color;   // offset 12
    XMFLOAT3 Normal;  // offset 28
    XMFLOAT2 Tex;     // offset 40

    // Every field zero.
    SimpleVertex() : Pos{0, 0, 0}, Color{0, 0, 0, 0}, Normal{0, 0, 0}, Tex{0, 0} {}

    // Position p, colour (1, 0.5, 0.5, 1), normal (0, 0, 1), texture coordinate zero.
    explicit SimpleVertex(const XMFLOAT3& p)
        : Pos(p), Color{1.0f, 0.5f, 0.5f, 1.0f}, Normal{0, 0, 1.0f}, Tex{0, 0}
    {
    }
};

static_assert(sizeof(SimpleVertex) == 48, "vertex buffers are arrays of 48-byte records");

// Normal of the triangle A, B, C: the cross product (B - A) x (C - A) divided
// by its squared length, so its length is 1 / (2 * area); (0, 0, 0) for a
// degenerate triangle. Only Pos is read.
XMFLOAT3 faceNormal(SimpleVertex A, SimpleVertex B, SimpleVertex C);

// The first corner of a triangle list (3 indices per triangle) whose index names no vertex below
// `vertices`, negative indices included; -1 when every index is inside.
long firstFaceIndexOutside(const int* faces, uint32_t triangles, uint32_t vertices);

class Model
{
public:
    Model();
    virtual ~Model();

    Model(const Model&) = delete;
    Model& operator=(const Model&) = delete;

    // Advances the six tracks by dt seconds, x, y, z position then x, y, z rotation.
    virtual void update(float dt);

    // Normal of every vertex: the sum of the face normals of the triangles
    // naming it, scaled so that |x| + |y| + |z| = 1.
    // Throws Exception* when a face index lies outside the vertices.
    virtual void computeNormals();

    // Scaling * RotationX * RotationY * RotationZ * Translation, then the
    // parent's world matrix (row vectors).
    virtual XMMATRIX getWorldMatrix();

    // Seconds since the model's explosion started; 0 for an ordinary model.
    virtual float getExplodeTime();

    // Vertex count n, vertex i at (positions[3i], positions[3i + 1], positions[3i + 2])
    // with colour (1, 0.5, 0.5, 1) and normal (0, 0, 1). The positions are copied.
    void setVertices(const float* positions, unsigned n);

    // A copy of the 3n indices as m_faces; m_faces_num = n.
    void setFaces(const int* indices, unsigned n);

    // Colour (r, g, b, 1) for every vertex present.
    void setColor(float r, float g, float b);

    unsigned getVertexCount() const { return m_vertices.m_count; }

    // Gives every corner (entry of m_faces) a vertex of its own: the lowest
    // corner of a vertex keeps it, every further corner gets a copy appended
    // in order of vertex index, then of corner index.
    // Throws Exception* when a face index lies outside the vertices.
    void splitSharedVertices();

    // Tex of the vertex of corner c = (uv[2c], uv[2c + 1]) for every corner.
    // Throws Exception* when a face index lies outside the vertices.
    void applyUVs(const float* uv);

    // Sets m_bounds_min and m_bounds_max to the smallest box holding every vertex position (model
    // space). m_has_bounds stays false for a model without vertices or with a position that is not
    // finite; such a model has no box to test against the view and is always drawn.
    void computeBounds();

    Array<SimpleVertex> m_vertices;
    bool m_shader_flag = false;
    uint32_t m_faces_num = 0;
    int* m_faces = nullptr;
    bool m_smooth = false;
    bool m_wireframe = false;
    AnimatedFloat* m_x_position = nullptr;
    AnimatedFloat* m_y_position = nullptr;
    AnimatedFloat* m_z_position = nullptr;
    AnimatedFloat* m_x_rotation = nullptr;
    AnimatedFloat* m_y_rotation = nullptr;
    AnimatedFloat* m_z_rotation = nullptr;
    float m_scale[3] = {1.0f, 1.0f, 1.0f};
    const char* m_texture = nullptr;  // not owned; compared by identity
    float* m_uv = nullptr;            // 6 floats per triangle; not owned
    Model* m_parent = nullptr;        // not owned
    bool m_hidden = false;
    ID3D11Buffer* m_vertex_buffer = nullptr;
    ID3D11Buffer* m_index_buffer = nullptr;
    bool m_has_bounds = false;
    XMFLOAT3 m_bounds_min{0.0f, 0.0f, 0.0f};
    XMFLOAT3 m_bounds_max{0.0f, 0.0f, 0.0f};

private:
    // Throws Exception* unless every corner names a vertex below the vertex count.
    void checkFaces() const;
};

// A model's six tracks in the order they are made and stored: position x, y, z, then rotation
// x, y, z (radians).
extern AnimatedFloat* Model::* const kModelTracks[6];

// Gives a model its six tracks in that order: track t is make(t), for t from 0 to 5.
template <class MakeTrack>
void setTracks(Model* model, MakeTrack make)
{
    for (unsigned t = 0; t < 6; ++t)
        model->*kModelTracks[t] = make(t);
}

// Gives a model six constant tracks.
void setConstantTracks(Model* model, float x, float y, float z, float rx, float ry, float rz);
void setConstantTracks(Model* model, const float (&values)[6]);

// Gives a model six linear tracks through the same count keys (each track copies its keys).
// Throws Exception* "2 <= new_keys_num" when count is below 2.
void setLinearTracks(Model* model, const TrackKey* keys, unsigned count);
