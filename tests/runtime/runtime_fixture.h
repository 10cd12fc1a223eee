#pragma once
// Shared set-up of the runtime tests: a private working directory with tiny fixture files, the
// renderer on the headless device, small scenes built in code, and reading pixels back.
#include <cstdint>
#include <string>
#include <vector>

#include "model/animated_float.h"
#include "model/model.h"
#include "runtime/renderer.h"
#include "runtime/scene.h"
#include "tests/support/image.h"

namespace fixture {

constexpr UINT kWidth = 1280;
constexpr UINT kHeight = 720;

// Colours of the six skybox face pictures, in face order back, down, front, left, right, up.
extern const uint8_t kFaceColors[6][3];

// Makes a fresh temporary directory and enters it. Returns its path.
std::string enterTempDir();

// Files of the working directory.
void writeShaderFx();                                                     // the real content/shader.fx
void writeWhiteDds(const char* path);                                     // 4x4 white, uncompressed
void writePng(const char* path, int w, int h, uint8_t r, uint8_t g, uint8_t b);
void writeText(const char* path, const std::string& text);
void writeSkyboxFaces();                                                  // data/skybox/*.png, kFaceColors
void writeTestCubeFiles();                                                // data/s/_Cube_*.dat

// Once per process: a working directory with shader.fx, data/white.dds, the skybox faces and the
// test cube's files; a hidden window of kWidth x kHeight; createRenderer on the headless device.
void createRendererOnce();

// A hidden window of kWidth x kHeight in g_window (createRendererOnce makes one).
void createWindow();

// The back buffer (tests/support/image.h: Image, and near() with its tolerance of 3). With
// RUNTIME_TESTS_DUMP=FILE.png every picture read is also written there, to look at a failing one.
using testsupport::Image;
using testsupport::near;
Image readBack();

// Builders of models with constant tracks (setConstantTracks is model/model.h's).
Model* newCamera(float x, float y, float z, float rx, float ry, float rz);
// A square in the plane y = at_y spanning [x0, x1] x [z0, z1]; counter-clockwise seen from -y
// (the side that faces a camera at the origin looking along +y) unless clockwise is set.
Model* newQuadFacingMinusY(float x0, float x1, float z0, float z1, float at_y, float r, float g, float b,
                           bool clockwise = false);

// A scene filled from a list of models (the first is the camera).
class ListScene : public Scene
{
public:
    explicit ListScene(std::vector<Model*> models, const char* shader_mode = nullptr);
};

// The camera of the tests: at the origin, turned a quarter turn about x, looking along +y, up +z.
constexpr float kQuarterTurn = 1.570796f;

}  // namespace fixture
