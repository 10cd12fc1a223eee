#pragma once
// Everything the demo opens from its working directory: the numeric data files of the
// scenes (with the counts each is read with), the pictures and the music. The generator
// writes exactly this list and the tests check the written pack against it.
#include <string>
#include <vector>

#include "content/gen/mesh.h"

namespace content {

// One model's data files: stem + "_vertices.dat", stem + "_uv.dat" and, where the scene
// reads faces from a file, stem + "_faces.dat".
struct MeshFiles {
    std::string stem;     // as the program spells it, backslashes included
    int scene = 0;        // 0 = test scene, 1..4 = Scene1..Scene4
    int row = 0;          // model index in its scene
    unsigned V = 0, F = 0;
    bool facesFile = false;  // Scene2 and Scene4
    Mesh mesh;
};

enum class ImageKind { Png, Jpeg, Dds };

struct ImageFile {
    std::string path;  // as the program spells it
    ImageKind kind;
    int width, height;
};

// Every mesh of every scene, built deterministically; the Scene1 rows follow the
// catalogue order, camera excluded (it has no files).
std::vector<MeshFiles> buildAllMeshes();

// Every picture the program can open.
std::vector<ImageFile> imageManifest();

constexpr const char* kMusicPath = "reroduru.mp3";
constexpr double kMusicSeconds = 250.0;  // 60 + 100 + 68 + 3 s of timeline and some of Scene4

// Scene1 catalogue facts used by the generator and the tests.
struct Scene1Row {
    int piece;         // piece number, or -1 for the named models and the camera
    std::string stem;  // empty for the camera
    int colour;        // index into kScene1Colours, -1 for the camera
    bool smooth;
};
std::vector<Scene1Row> scene1Catalogue();  // 549 rows
extern const char* const kScene1ColourNames[6];

// Path on this file system of a program path: backslashes become '/'.
std::string nativeRelative(const std::string& programPath);

}  // namespace content

namespace content {

// Counts fixed by the program for the meshes whose size it states: every mesh of Scene2 to
// Scene4, the test cube and Scene1's named models and telling pieces.
struct FixedCount {
    const char* stem;
    unsigned V, F;
};
const std::vector<FixedCount>& fixedCounts();

// A picture plane or a camera: linear key tracks (time, x, y, z, rx, ry, rz), or constant values.
struct PicturePlacement {
    const double (*keys)[7] = nullptr;
    int n = 0;
    double constant[6] = {0, 0, 0, 0, 0, 0};
    double scale[3] = {1, 1, 1};
};
// Samples (30 a second from `from` to `seconds`) at which the camera sees a picture plane at a tenth of the
// view's height or more, from the side
// its first triangle faces and from the other. `corners` are the plane's four positions (corner
// 0 at (-1,-1), 1 at (1,-1), 2 at (-1,1), 3 at (1,1) of the quad), `tri` its first triangle.
struct PictureSight {
    int front = 0, back = 0;
    double closest = -1, closestSize = 0;  // when the picture is largest in view, and that size
};
PictureSight pictureSight(const PicturePlacement& plane, const PicturePlacement& camera, const float* corners,
                          const int* tri, double seconds, double from = 0);

}  // namespace content
