// Refusals: counted, the last one kept, printed when DEMO_GFX_DEBUG is set.
#include "platform/gfx/refusal.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>

#include "platform/gfx/headless.h"

namespace gfx {
namespace {

std::mutex g_mutex;
uint64_t g_count = 0;
std::string g_last;

// Read at every refusal, so that a test can set it mid-process.
bool debugSwitch()
{
    const char* value = std::getenv("DEMO_GFX_DEBUG");
    return value && *value && std::string(value) != "0";
}

}  // namespace

void noteRefusal(const char* call, const char* format, ...)
{
    char text[256];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    std::string message = std::string(call) + ": " + text;
    if (debugSwitch())
        std::fprintf(stderr, "gfx: refused: %s\n", message.c_str());
    std::lock_guard<std::mutex> lock(g_mutex);
    ++g_count;
    g_last = std::move(message);
}

}  // namespace gfx

GfxRefusals gfxRefusals()
{
    std::lock_guard<std::mutex> lock(gfx::g_mutex);
    return {gfx::g_count, gfx::g_last};
}
