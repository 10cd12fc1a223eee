/*
 * Each makeScratchDir call creates a new directory with mkdtemp under $TMPDIR, or /tmp when that
 * is unset or empty, and records its path in a process-wide list guarded by one mutex. The first
 * recorded directory registers removeScratchDirs with atexit; that function deletes every listed
 * directory with its contents and empties the list, so a later call removes nothing twice.
 */
#include "tests/support/scratch_dir.h"

#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <stdexcept>
#include <vector>

namespace test_support {
namespace {

std::mutex g_mutex;
std::vector<std::string>* g_dirs = nullptr;  // never destroyed: the exit handler still reads it

}  // namespace

void removeScratchDirs()
{
    std::lock_guard<std::mutex> lock(g_mutex);
    if (!g_dirs)
        return;
    std::error_code ignored;
    for (const std::string& dir : *g_dirs)
        std::filesystem::remove_all(dir, ignored);
    g_dirs->clear();
}

std::string makeScratchDir(const char* prefix)
{
    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/" + prefix + "_XXXXXX";
    // mkdtemp replaces the six X characters in place, so on success pattern is the path of the
    // created directory.
    if (!mkdtemp(pattern.data()))
        throw std::runtime_error("mkdtemp failed for " + pattern);
    std::lock_guard<std::mutex> lock(g_mutex);
    if (!g_dirs)
    {
        g_dirs = new std::vector<std::string>;
        std::atexit(removeScratchDirs);
    }
    g_dirs->push_back(pattern);
    return pattern;
}

}  // namespace test_support
