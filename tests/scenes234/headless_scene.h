#pragma once
// Set-up shared by the scene tests: the renderer on the headless device, created in the working
// directory (the content pack: shader.fx, the skybox faces, "data\white.dds"), and a timeline that
// holds only the loading scene, so that a scene's load can report its loading steps without the
// whole timeline being built.
#include <cstdint>
#include <string>
#include <vector>

constexpr unsigned kFrameWidth = 640;
constexpr unsigned kFrameHeight = 360;

// Once per process.
void startHeadlessRenderer();

// The back buffer as R, G, B, A bytes, top row first.
struct Frame {
    unsigned width = 0, height = 0;
    std::vector<uint8_t> rgba;
};
Frame readFrame();

// Writes the frame as a PNG when the environment names a folder in SCENES234_FRAME_DIR (for looking
// at what the tests draw); does nothing otherwise.
void keepFrame(const Frame& frame, const std::string& name);
