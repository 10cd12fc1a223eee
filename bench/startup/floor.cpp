// The floor of the demo's start-up on this machine: what any program that shows the same loading
// frames must do. It opens a borderless window of the desktop's size with a GL 4.5 core context,
// reads every file of the content pack (the working directory's data/ and shader.fx), compiles one
// shader pair, draws and swaps one full-screen quad 721 times, writes the frames that
// DEMO_CAPTURE_FRAMES lists (default: 721) as DEMO_CAPTURE_DIR/frame-NNNNNN.png like the demo's capture
// (so that both pay for the same PNGs), and exits after frame 721, the demo's first timeline frame.
#include <SDL.h>
#include <epoxy/gl.h>
#include <stb_image_write.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/startup/loading_bar_gl.h"

namespace {

// Every byte of the content pack, read whole the way a loader would.
size_t readContentPack() {
    size_t total = 0;
    std::vector<char> bytes;
    std::vector<std::filesystem::path> files = {"shader.fx"};
    for (const auto& entry : std::filesystem::recursive_directory_iterator("data"))
        if (entry.is_regular_file())
            files.push_back(entry.path());
    for (const auto& path : files) {
        std::ifstream in(path, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        total += bytes.size();
    }
    return total;
}

}  // namespace

int main() {
    SDL_Window* window = loading_bar::openWindow("floor");
    if (!window)
        return 1;
    SDL_ShowCursor(SDL_DISABLE);

    const size_t pack_bytes = readContentPack();

    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window, &w, &h);
    glViewport(0, 0, w, h);
    const GLint progress = loading_bar::useProgram(w, h);

    const char* dir = std::getenv("DEMO_CAPTURE_DIR");
    const int kFrames = 721;
    std::vector<int> captured;
    if (const char* list = std::getenv("DEMO_CAPTURE_FRAMES"))
        for (const char* p = list; *p;) {
            char* end = nullptr;
            const long n = std::strtol(p, &end, 10);
            if (end == p)
                ++p;
            else {
                captured.push_back(int(n));
                p = end;
            }
        }
    if (captured.empty())
        captured.push_back(kFrames);
    stbi_flip_vertically_on_write(1);
    for (int frame = 0; frame <= kFrames; ++frame) {
        SDL_Event event;
        while (SDL_PollEvent(&event)) {
        }
        glUniform1f(progress, float(frame) / float(kFrames));
        glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
        if (dir && std::find(captured.begin(), captured.end(), frame) != captured.end()) {
            std::vector<unsigned char> rgba(size_t(w) * h * 4);
            glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
            char name[32];
            std::snprintf(name, sizeof name, "/frame-%06d.png", frame);
            const std::string path = std::string(dir) + name;
            stbi_write_png(path.c_str(), w, h, 4, rgba.data(), w * 4);
        }
        if (frame == kFrames)
            break;
        SDL_GL_SwapWindow(window);
    }
    std::printf("floor: %zu bytes of content read, %d frames\n", pack_bytes, kFrames);
    SDL_GL_DeleteContext(SDL_GL_GetCurrentContext());
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
