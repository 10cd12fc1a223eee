#pragma once
// A folder of the test process's own under /tmp (or $TMPDIR), named "<prefix>_XXXXXX", removed with
// everything in it when the process exits. Throws std::runtime_error when it cannot be made.
#include <string>

namespace test_support {

std::string makeScratchDir(const char* prefix);

// Removes them now: for a process that ends without its exit handlers (std::_Exit).
void removeScratchDirs();

}  // namespace test_support
