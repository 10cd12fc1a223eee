#pragma once
// The renderer on the headless device, behind a hidden window of the given size (SDL's offscreen
// driver), with the working directory's shader.fx and skybox. Once per process.
bool startHeadlessRenderer(int width, int height);
