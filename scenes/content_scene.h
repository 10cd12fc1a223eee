#pragma once

// Content scenes built from a model table: Scene2, Scene3 and Scene4 each describe their models as rows
// of constant data, and loadContentScene builds them in row order with the one construction recipe.

#include "model/animated_float.h"

struct MeshTable;
class Scene;

// Row flags.
enum ContentFlag : unsigned {
    kExploding = 1u << 0,   // a ModelExploding whose explosion starts at explode_start
    kSmooth = 1u << 1,      // m_smooth
    kWireframe = 1u << 2,   // m_wireframe
    kShaderFlag = 1u << 3,  // m_shader_flag
    kScaled = 1u << 4,      // m_scale is written
    kShortUV = 1u << 5,     // the uv file holds 2 numbers per triangle, not 6
};

// One model of a scene. A row without an object (the camera, Scene4's empty) has no geometry, colour,
// texture coordinates or texture.
struct ContentModel {
    const char* object;          // object name in the data-file names, or nullptr
    float explode_start;         // seconds of the scene's clock (kExploding rows)
    unsigned vertices;           // V: the vertices file holds 3V numbers
    unsigned triangles;          // F: 3F indices, 6F texture coordinates
    float color[3];              // r, g, b
    const char* const* texture;  // the shared path constant (see texture_paths.h), or nullptr
    unsigned flags;              // ContentFlag bits
    float place[6];              // constant tracks x, y, z, rx, ry, rz, when keys is nullptr
    const TrackKey* keys;        // key table of the six linear tracks (the scene's clock), or nullptr
    unsigned keys_num;
    float scale[3];              // written when kScaled is set
};

struct ContentScene {
    const char* prefix;              // data-file prefix, e.g. "data\\s2\\_"
    unsigned capacity;               // size of the model list
    const ContentModel* models;
    unsigned models_num;
    const MeshTable* triangle_lists; // compiled-in triangle list per row; nullptr: read the faces files
    bool fetch_textures;             // create each texture in the cache while loading
};

extern const ContentScene kScene2Content;
extern const ContentScene kScene3Content;
extern const ContentScene kScene4Content;

// Builds the scene's models one after another, reporting one loading step after each, then prepares
// and uploads them with Scene::load.
void loadContentScene(Scene& scene, const ContentScene& content);
