#include "tests/scenes/headless_scene.h"

#include <cstdlib>
#include <stdexcept>

#include "runtime/frame.h"
#include "runtime/picture_scenes.h"
#include "runtime/scene_timeline.h"
#include "tests/support/headless_renderer.h"

void startHeadlessRenderer() {
    static bool started = false;
    if (started)
        return;
    started = true;

    // No display is needed: SDL's offscreen video driver unless the caller chose another.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);

    testsupport::startHeadlessRenderer(kFrameWidth, kFrameHeight);

    // A timeline of the loading scene alone: loading steps draw the bar and advance nothing.
    g_timeline = new SceneTimeline();
    Scene* loading = new SceneLoading();
    g_timeline->addScene(loading, 1e-05f);
    loading->load();
    loading->loadShaders();
    // Its first frame puts its own picture into the texture cache, before any scene is loaded.
    renderFrame(loading);
}

Image readFrame() {
    return testsupport::readBackBuffer();
}

void keepFrame(const Image& frame, const std::string& name) {
    const char* dir = std::getenv("SCENES_FRAME_DIR");
    if (!dir || !*dir)
        return;
    const std::string path = std::string(dir) + "/" + name + ".png";
    testsupport::savePng(path, frame);
}
