// Present writes the frames named by DEMO_CAPTURE_* (set by the test's ctest entry).
#include <stb_image.h>

#include <cstdlib>
#include <string>

#include "tests/platform_gfx/gfx_fixture.h"

using namespace gfxtest;

TEST_F(Gfx, PresentCapturesChosenFrames)
{
    // Without the directory there is nowhere to look for captures, so the test stops here.
    const char* dir = std::getenv("DEMO_CAPTURE_DIR");
    ASSERT_NE(nullptr, dir) << "run through ctest";
    useMode("1");
    const float colors[4][4] = {{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}, {1, 1, 1, 1}};
    for (int frame = 0; frame < 4; ++frame)
    {
        clear(0, 0, 0, 1);
        draw(rect(0, 0, float(width), 8, 0.5f, colors[frame]));  // a band at the top
        ASSERT_EQ(S_OK, swapChain->Present(0, 0));
    }
    // DEMO_CAPTURE_FRAMES=1,3: frames 1 and 3 exist, 0 and 2 do not.
    for (int frame = 0; frame < 4; ++frame)
    {
        char file[32];
        // Names are zero-padded to six digits, so frame 3 is /frame-000003.png under dir.
        std::snprintf(file, sizeof file, "/frame-%06d.png", frame);
        const std::string name = std::string(dir) + file;
        int w = 0, h = 0, n = 0;
        stbi_uc* png = stbi_load(name.c_str(), &w, &h, &n, 4);
        if (frame % 2 == 0)
        {
            EXPECT_EQ(nullptr, png) << name;
            stbi_image_free(png);
            continue;
        }
        ASSERT_NE(nullptr, png) << name;
        EXPECT_EQ(int(width), w);
        EXPECT_EQ(int(height), h);
        const float* c = colors[frame];
        // Pixel (2, 2) of the loaded image holds the band's colour while the last row is black, so
        // the image is stored top row first.
        EXPECT_TRUE(nearRgba(png + 4 * (2 * w + 2), int(c[0] * 255), int(c[1] * 255), int(c[2] * 255), 255, 0));
        EXPECT_TRUE(nearRgba(png + 4 * ((h - 1) * w + 2), 0, 0, 0, 255, 0)) << "top row first";
        stbi_image_free(png);
        // Deleting each checked file means a later run cannot pass on an old capture.
        std::remove(name.c_str());
    }
}
