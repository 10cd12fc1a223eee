/*
 * Writes failure and warning lines to stderr and flushes after each one. warnOncePerFile records
 * each path in a set behind a mutex and prints only when the path was newly inserted; the print
 * happens after the lock is released. workingDirectory retries getcwd with a buffer that doubles
 * each time.
 */
#include "platform/diagnostics.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <mutex>
#include <set>
#include <vector>

void reportFileError(const char* path, const std::string& reason)
{
    std::fprintf(stderr, "%s: %s\n", path ? path : "(null)", reason.c_str());
    std::fflush(stderr);
}

void warnOncePerFile(const char* path, const std::string& text)
{
    static std::mutex mutex;
    static std::set<std::string>* warned = new std::set<std::string>;  // kept to the end: warnings may come late
    const std::string key = path ? path : "(null)";
    {
        const std::lock_guard<std::mutex> lock(mutex);
        if (!warned->insert(key).second)
            return;
    }
    std::fprintf(stderr, "warning: %s: %s\n", key.c_str(), text.c_str());
    std::fflush(stderr);
}

std::string workingDirectory()
{
    std::vector<char> buffer(4096);
    while (!getcwd(buffer.data(), buffer.size()))
    {
        // Any error other than a too-small buffer gives "?", and so does a buffer already above 1
        // MiB; growth from 4096 therefore stops after the 2 MiB attempt.
        if (errno != ERANGE || buffer.size() > (1u << 20))
            return "?";
        buffer.resize(buffer.size() * 2);
    }
    return buffer.data();
}
