#include "model/data_file.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <string>

#include "model/data_scan.h"
#include "model/exception.h"
#include "platform/diagnostics.h"
#include "platform/path.h"

// The readers reproduce, conversion by conversion, what the C library's
// fscanf does with "%f" and "%d": which bytes a conversion consumes (including
// the bytes it consumes on the way to a failure), and the value it stores. The
// file is read in large blocks and scanned in place. Plain tokens (sign,
// digits, point, exponent, then white space: all fscanf consumes) are taken a
// word at a time and converted exactly with one double operation where that
// is exact; every other token goes through a byte-by-byte scan of fscanf's
// own rules and a correctly rounded conversion (the scanner: data_scan.h).

namespace {

struct FileCloser
{
    void operator()(FILE* f) const { std::fclose(f); }
};
using FileHandle = std::unique_ptr<FILE, FileCloser>;

template <class T>
T* allocateAfterOpening(const char* path, int count, const char* open_failure, FileHandle& file)
{
    if (path == nullptr)
        throw new Exception("NULL filename, something is very wrong");
    file.reset(openFile(path, "rt"));
    // A directory opens for reading here, and then reads as nothing at all: it is no data file, and
    // fails as a file that does not open.
    struct stat status;
    if (file && fstat(fileno(file.get()), &status) == 0 && S_ISDIR(status.st_mode)) {
        file.reset();
        errno = EISDIR;
    }
    if (!file) {
        reportFileError(path, std::strerror(errno));
        throw new Exception(open_failure);
    }
    // A negative count cannot be allocated (std::bad_alloc), like any other size too large.
    if (count < 0)
        throw std::bad_array_new_length();
    return new T[static_cast<std::size_t>(count)]();
}

// Reading stopped before `count` conversions (end of the numbers, or text that is no number): the
// elements without a number stay 0. Said once per file.
void warnIfShort(const char* path, int converted, int count)
{
    if (converted < count)
        warnOncePerFile(path, "fewer numbers than the " + std::to_string(count) + " asked for; the missing ones are 0");
}

}  // namespace

float* loadFloatArray(const char* path, int count)
{
    FileHandle file;
    float* values = allocateAfterOpening<float>(path, count, "can not open float array file", file);
    warnIfShort(path, datascan::scanFloats(file.get(), values, count), count);
    return values;
}

int* loadIntArray(const char* path, int count)
{
    FileHandle file;
    int* values = allocateAfterOpening<int>(path, count, "can not open int array file", file);
    warnIfShort(path, datascan::scanInts(file.get(), values, count), count);
    return values;
}
