// What one loading frame costs, part by part, on this machine's GL (run under an X server, e.g.
// scripts/with-xvfb 1280x720x24 build/bench/startup/loading_frame_parts [frames]).
//
// Variants of one loading frame are drawn in turn, frame by frame, in one window and one context, so
// that load on the machine hits them all alike; each frame ends with its swap and a glFinish, and the
// median wall time of each variant is printed with its difference to the floor's frame (the loading
// bar drawn straight into the window and swapped, what bench/startup/floor.cpp does):
//   floor            bar into the window, swap
//   fbo+depth+blit   the device's frame: a back-buffer texture (RGBA8) with a depth texture, clip
//                    control upper-left, depth cleared, the bar drawn with depth test and write, the
//                    back buffer copied to the window with a vertical flip, swap
//   fbo+blit         the same without the depth buffer
//   fbo(bgra)+blit   the same with the back buffer stored as BGRA8 (the window's order)
//   fbo+depth        the device's frame without the copy to the window (the window shows garbage)
//   blit only        only the copy of an unchanged back buffer and the swap
//   swap only        only the swap of an unchanged window
//   tex copy flipped / straight   the back buffer copied into another RGBA8 texture, flipped or not,
//                    and the swap: what the copy costs when llvmpipe can do it as a plain copy
// PARTS_ALPHA=1 asks for a window with alpha bits (a BGRA window instead of BGRX).
#include <SDL.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "bench/startup/loading_bar_gl.h"

namespace {

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0.0 : v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv)
{
    const int rounds = argc > 1 ? std::atoi(argv[1]) : 200;
    SDL_Window* window = loading_bar::openWindow("parts", std::getenv("PARTS_ALPHA") != nullptr);
    if (!window)
        return 1;
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window, &w, &h);
    GLint bits[4] = {};
    glGetNamedFramebufferAttachmentParameteriv(0, GL_BACK_LEFT, GL_FRAMEBUFFER_ATTACHMENT_RED_SIZE, &bits[0]);
    glGetNamedFramebufferAttachmentParameteriv(0, GL_BACK_LEFT, GL_FRAMEBUFFER_ATTACHMENT_ALPHA_SIZE, &bits[3]);
    std::printf("window %dx%d, red %d bits, alpha %d bits, %s\n", w, h, bits[0], bits[3],
                reinterpret_cast<const char*>(glGetString(GL_RENDERER)));

    const GLint progress = loading_bar::useProgram(w, h);

    GLuint color = 0, colorBgra = 0, depth = 0;
    glCreateTextures(GL_TEXTURE_2D, 1, &color);
    glTextureStorage2D(color, 1, GL_RGBA8, w, h);
    glGenTextures(1, &colorBgra);
    glBindTexture(GL_TEXTURE_2D, colorBgra);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, w, h, 0, GL_BGRA, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    glCreateTextures(GL_TEXTURE_2D, 1, &depth);
    glTextureStorage2D(depth, 1, GL_DEPTH24_STENCIL8, w, h);
    auto makeFbo = [](GLuint c, GLuint d) {
        GLuint f = 0;
        glCreateFramebuffers(1, &f);
        glNamedFramebufferTexture(f, GL_COLOR_ATTACHMENT0, c, 0);
        if (d)
            glNamedFramebufferTexture(f, GL_DEPTH_STENCIL_ATTACHMENT, d, 0);
        return f;
    };
    const GLuint fboDepth = makeFbo(color, depth), fboPlain = makeFbo(color, 0), fboBgra = makeFbo(colorBgra, depth);
    const GLuint readRgba = makeFbo(color, 0), readBgra = makeFbo(colorBgra, 0);
    GLuint other = 0;
    glCreateTextures(GL_TEXTURE_2D, 1, &other);
    glTextureStorage2D(other, 1, GL_RGBA8, w, h);
    const GLuint fboOther = makeFbo(other, 0);
    float frame = 0.0f;

    auto bar = [&](GLuint fbo, bool depthTest) {
        glBindFramebuffer(GL_FRAMEBUFFER, fbo);
        glClipControl(fbo ? GL_UPPER_LEFT : GL_LOWER_LEFT, GL_ZERO_TO_ONE);
        glViewport(0, 0, w, h);
        if (depthTest)
        {
            glEnable(GL_DEPTH_TEST);
            glDepthMask(GL_TRUE);
            glClearNamedFramebufferfi(fbo, GL_DEPTH_STENCIL, 0, 1.0f, 0);
        }
        else
            glDisable(GL_DEPTH_TEST);
        glUniform1f(progress, frame / 721.0f);
        glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    };
    auto blit = [&](GLuint from) {
        glBlitNamedFramebuffer(from, 0, 0, 0, w, h, 0, h, w, 0, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    };
    auto swap = [&] { SDL_GL_SwapWindow(window); };

    struct Variant
    {
        const char* name;
        std::function<void()> draw;
        std::vector<double> ms;
    };
    std::vector<Variant> variants = {
        {"floor", [&] { bar(0, false); swap(); }, {}},
        {"fbo+depth+blit", [&] { bar(fboDepth, true); blit(readRgba); swap(); }, {}},
        {"fbo+blit", [&] { bar(fboPlain, false); blit(readRgba); swap(); }, {}},
        {"fbo(bgra)+blit", [&] { bar(fboBgra, true); blit(readBgra); swap(); }, {}},
        {"fbo+depth", [&] { bar(fboDepth, true); swap(); }, {}},
        {"blit only", [&] { blit(readRgba); swap(); }, {}},
        {"swap only", [&] { swap(); }, {}},
        {"tex copy flipped", [&] { glBlitNamedFramebuffer(readRgba, fboOther, 0, 0, w, h, 0, h, w, 0, GL_COLOR_BUFFER_BIT, GL_NEAREST); swap(); }, {}},
        {"tex copy straight", [&] { glBlitNamedFramebuffer(readRgba, fboOther, 0, 0, w, h, 0, 0, w, h, GL_COLOR_BUFFER_BIT, GL_NEAREST); swap(); }, {}},
    };
    for (int r = 0; r < rounds + 5; ++r)
        for (auto& v : variants)
        {
            SDL_Event event;
            while (SDL_PollEvent(&event))
            {
            }
            frame = float(r % 721);
            const auto t0 = std::chrono::steady_clock::now();
            v.draw();
            glFinish();
            const auto t1 = std::chrono::steady_clock::now();
            if (r >= 5)
                v.ms.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
        }
    const double floorMs = median(variants[0].ms);
    for (auto& v : variants)
        std::printf("  %-16s %7.3f ms  %+7.3f ms vs floor  ratio %.2f\n", v.name, median(v.ms), median(v.ms) - floorMs,
                    median(v.ms) / floorMs);
    SDL_GL_DeleteContext(SDL_GL_GetCurrentContext());
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
