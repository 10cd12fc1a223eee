// The windowed device on a window of the window layer: the swap chain finds the
// SDL window of an HWND through platformSdlWindow, as the program's set-up does.
#include "platform/win/win32.h"
#include "tests/platform_gfx/frame_flow.h"

using namespace gfxtest;

namespace {

class WinLayerFrame : public FrameFlow
{
protected:
    void SetUp() override
    {
        WNDCLASSEXA wcex = {};
        wcex.cbSize = sizeof(WNDCLASSEXA);
        wcex.lpfnWndProc = DefWindowProcA;
        wcex.lpszClassName = "gfx test";
        ASSERT_NE(0, RegisterClassExA(&wcex));
        window = CreateWindowExA(0, "gfx test", "gfx", WS_POPUP | WS_VISIBLE, CW_USEDEFAULT, CW_USEDEFAULT,
                                 int(kWidth), int(kHeight), nullptr, nullptr, nullptr, nullptr);
        ASSERT_NE(nullptr, window);
        RECT rc;
        ASSERT_TRUE(GetClientRect(window, &rc));
        create(UINT(rc.right - rc.left), UINT(rc.bottom - rc.top), window);
    }
    HWND window = nullptr;
};

}  // namespace

TEST_F(WinLayerFrame, FramesInRendererOrder)
{
    buildRenderer();
    for (int f = 0; f < 3; ++f)
    {
        frame();
        expectPicture(pixels());
    }
}
