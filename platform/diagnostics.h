#pragma once
// Lines on stderr that say which file a failure or a fallback is about. They come in addition to the
// program's own messages (message boxes, thrown texts), never in place of them.
#include <string>

// "<path>: <reason>" on stderr, for a file that failed; <reason> is typically strerror(errno).
void reportFileError(const char* path, const std::string& reason);

// "warning: <path>: <text>" on stderr, the first time only for each path (as given) in this process.
// Safe to call from any thread.
void warnOncePerFile(const char* path, const std::string& text);

// The current working directory, or "?" when it cannot be told.
std::string workingDirectory();
