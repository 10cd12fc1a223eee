// The renderer's frame on the windowed device (SDL window under Xvfb).
#include <SDL.h>

#include "tests/platform_gfx/frame_flow.h"

using namespace gfxtest;

namespace {

SDL_Window* g_window = nullptr;

class WindowFrame : public FrameFlow
{
protected:
    void SetUp() override
    {
        ASSERT_EQ(0, SDL_Init(SDL_INIT_VIDEO)) << SDL_GetError();
        g_window = SDL_CreateWindow("gfx", 0, 0, int(kWidth), int(kHeight), SDL_WINDOW_OPENGL | SDL_WINDOW_SHOWN);
        ASSERT_NE(nullptr, g_window) << SDL_GetError();
        create(kWidth, kHeight, reinterpret_cast<HWND>(g_window));
    }
    void TearDown() override
    {
        FrameFlow::TearDown();
        SDL_DestroyWindow(g_window);
        SDL_Quit();
    }
};

}  // namespace

TEST_F(WindowFrame, FramesInRendererOrder)
{
    buildRenderer();
    for (int f = 0; f < 3; ++f)
    {
        frame();
        expectPicture(pixels());
    }
}
