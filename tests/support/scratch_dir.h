#pragma once
// A folder of the test process's own under /tmp (or $TMPDIR), named "<prefix>_XXXXXX", removed with
// everything in it when the process exits. Throws std::runtime_error when it cannot be made.
#include <string>

namespace test_support {

std::string makeScratchDir(const char* prefix);

}  // namespace test_support
