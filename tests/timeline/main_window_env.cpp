/*
 * Creates the shared main window once, before any test, through a gtest global environment on
 * SDL's offscreen video and dummy audio drivers.
 */
#include "tests/timeline/main_window_env.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "runtime/main_window.h"
#include "runtime/renderer.h"

namespace
{
class MainWindowEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        // The 0 keeps any driver already set.
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        ASSERT_EQ(createMainWindow(nullptr, SW_SHOWDEFAULT), S_OK);
        ASSERT_NE(g_window, nullptr);
    }
};

const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new MainWindowEnvironment);
}  // namespace
