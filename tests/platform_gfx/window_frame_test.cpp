// The renderer's frame on the windowed device (SDL window under Xvfb), and that device's pictures
// against the headless device's and the window's.
#include "tests/platform_gfx/frame_flow.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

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

namespace {

// The frames of FrameFlow outside a test of their own: on the headless device (window NULL) or on a
// window. Returns the back buffer (R, G, B, A, top row first) after three frames.
struct Frames : FrameFlow
{
    using FrameFlow::TearDown;
    using Gfx::kHeight;
    using Gfx::kWidth;
    void TestBody() override {}
    std::vector<uint8_t> draw(HWND window)
    {
        if (window)
            create(kWidth, kHeight, window);
        else
            SetUp();
        buildRenderer();
        // One more model, in the top left corner and three quarters opaque: a picture that a flip, a
        // shift or a swap of channels would change.
        const float blue[4] = {0.1f, 0.2f, 1.0f, 0.75f};
        meshes.push_back(mesh(rect(2, 3, float(width) / 3, float(height) / 4, 0.35f, blue)));
        for (int f = 0; f < 3; ++f)
        {
            wireframeSecond = f == 2;
            frame();
        }
        return pixels();
    }
};

}  // namespace

// The window's back buffer keeps its bytes in the window's order, which lets Present copy it as it is:
// the pictures must not change with that. The windowed device draws byte for byte what the headless
// device draws, and the window shows exactly its back buffer.
TEST(WindowPixels, WindowedBackBufferEqualsHeadlessAndTheWindowShowsIt)
{
    Frames headless;
    const std::vector<uint8_t> expected = headless.draw(nullptr);
    headless.TearDown();

    ASSERT_EQ(0, SDL_Init(SDL_INIT_VIDEO)) << SDL_GetError();
    SDL_Window* window = SDL_CreateWindow("gfx", 0, 0, int(Frames::kWidth), int(Frames::kHeight),
                                          SDL_WINDOW_OPENGL | SDL_WINDOW_SHOWN);
    ASSERT_NE(nullptr, window) << SDL_GetError();
    Frames windowed;
    const std::vector<uint8_t> drawn = windowed.draw(reinterpret_cast<HWND>(window));
    EXPECT_TRUE(drawn == expected) << "the windowed device's back buffer differs from the headless one";

    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    ASSERT_TRUE(SDL_GetWindowWMInfo(window, &info)) << SDL_GetError();
    ASSERT_EQ(SDL_SYSWM_X11, info.subsystem);
    XSync(info.info.x11.display, False);
    const int w = int(Frames::kWidth), h = int(Frames::kHeight);
    XImage* image = XGetImage(info.info.x11.display, info.info.x11.window, 0, 0, w, h, AllPlanes, ZPixmap);
    ASSERT_NE(nullptr, image);
    int differing = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
        {
            const unsigned long p = XGetPixel(image, x, y);
            const uint8_t* q = &drawn[(size_t(y) * w + x) * 4];
            if (int((p >> 16) & 255) != q[0] || int((p >> 8) & 255) != q[1] || int(p & 255) != q[2])
                ++differing;
        }
    XDestroyImage(image);
    EXPECT_EQ(0, differing) << "pixels of the window that differ from the back buffer";
    windowed.TearDown();
    SDL_DestroyWindow(window);
    SDL_Quit();
}
