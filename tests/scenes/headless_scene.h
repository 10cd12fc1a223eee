#pragma once
// Set-up shared by the scene tests: the renderer on the headless device, created in the working
// directory (the content pack: shader.fx, the skybox faces, "data\white.dds"), and a timeline that
// holds only the loading scene, so that a scene's load can report its loading steps without the
// whole timeline being built.
#include <string>

#include "tests/support/image.h"

constexpr unsigned kFrameWidth = 640;
constexpr unsigned kFrameHeight = 360;

// Once per process.
void startHeadlessRenderer();

using testsupport::Image;

// The back buffer as last drawn.
Image readFrame();

// Writes the frame as a PNG when the environment names a folder in SCENES_FRAME_DIR (for looking
// at what the tests draw); does nothing otherwise.
void keepFrame(const Image& frame, const std::string& name);
