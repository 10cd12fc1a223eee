#pragma once
// The program's renderer on the headless device, for the tests that draw in their own process.
#include "tests/support/image.h"

namespace testsupport {

// A hidden window of width x height in g_window (SDL_VIDEODRIVER=offscreen needs no display).
// Throws std::runtime_error when it can not be made.
void createHiddenWindow(unsigned width, unsigned height);

// A hidden window of width x height, then createRenderer on the headless device (EGL, no display).
// The working directory must hold what createRenderer reads (shader.fx, data/white.dds, ...).
// Throws std::runtime_error on failure.
void startHeadlessRenderer(unsigned width, unsigned height);

// The back buffer as last drawn. Throws std::runtime_error when it can not be read.
Image readBackBuffer();

}  // namespace testsupport
