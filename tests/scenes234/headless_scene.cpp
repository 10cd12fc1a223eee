#include "tests/scenes234/headless_scene.h"

#include <stb_image_write.h>

#include <cstdlib>
#include <stdexcept>

#include "platform/gfx/headless.h"
#include "platform/win/win32.h"
#include "runtime/frame.h"
#include "runtime/picture_scenes.h"
#include "runtime/renderer.h"
#include "runtime/scene_timeline.h"

namespace {

LRESULT CALLBACK windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return DefWindowProcA(window, message, wParam, lParam);
}

}  // namespace

void startHeadlessRenderer() {
    static bool started = false;
    if (started)
        return;
    started = true;

    // No display is needed: SDL's offscreen video driver unless the caller chose another.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);

    WNDCLASSEXA wcex = {};
    wcex.cbSize = sizeof(WNDCLASSEXA);
    wcex.lpfnWndProc = windowProc;
    wcex.lpszClassName = "scenes234_tests";
    if (!RegisterClassExA(&wcex))
        throw std::runtime_error("RegisterClassExA failed");
    g_window = CreateWindowExA(0, "scenes234_tests", "scenes234 tests", WS_POPUP, 0, 0, kFrameWidth, kFrameHeight,
                               NULL, NULL, NULL, NULL);
    if (!g_window)
        throw std::runtime_error("CreateWindowExA failed (SDL_VIDEODRIVER=offscreen?)");
    gfxUseHeadless(true);
    if (FAILED(createRenderer()))
        throw std::runtime_error("createRenderer failed");

    // A timeline of the loading scene alone: loading steps draw the bar and advance nothing.
    g_timeline = new SceneTimeline();
    Scene* loading = new SceneLoading();
    g_timeline->addScene(loading, 1e-05f);
    loading->load();
    loading->loadShaders();
    // Its first frame puts its own picture into the texture cache, before any scene is loaded.
    renderFrame(loading);
}

Frame readFrame() {
    Frame frame;
    UINT w = 0, h = 0;
    if (!gfxReadBackBuffer(g_swapChain, frame.rgba, &w, &h))
        throw std::runtime_error("gfxReadBackBuffer failed");
    frame.width = w;
    frame.height = h;
    return frame;
}

void keepFrame(const Frame& frame, const std::string& name) {
    const char* dir = std::getenv("SCENES234_FRAME_DIR");
    if (!dir || !*dir)
        return;
    const std::string path = std::string(dir) + "/" + name + ".png";
    stbi_write_png(path.c_str(), int(frame.width), int(frame.height), 4, frame.rgba.data(), int(frame.width) * 4);
}
