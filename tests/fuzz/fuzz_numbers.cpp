// The data-file readers against the C library's fscanf on the same bytes, value for value: the
// float reader bit for bit (NaNs by their bits too), the int reader by value. The first byte of the
// input chooses how many numbers are asked for (0 to 63); the rest is the file.
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "model/data_file.h"

namespace {

// One file for the whole run (memfd), rewritten for every input and opened by its /proc name.
const std::string& filePath()
{
    static const std::string path = [] {
        const int fd = memfd_create("fuzz_numbers", 0);
        if (fd < 0)
            std::abort();
        return "/proc/self/fd/" + std::to_string(fd);
    }();
    return path;
}

void writeFile(const uint8_t* data, size_t size)
{
    FILE* f = std::fopen(filePath().c_str(), "wb");  // truncates
    if (!f || std::fwrite(data, 1, size, f) != size || std::fclose(f) != 0)
        std::abort();
}

template <class T>
void check(const char* format, T* got, int count)
{
    FILE* f = std::fopen(filePath().c_str(), "r");
    if (!f)
        std::abort();
    for (int i = 0; i < count; ++i)
    {
        T expected = 0;
        (void)std::fscanf(f, format, &expected);
        if (std::memcmp(&expected, &got[i], sizeof(T)) != 0)
        {
            std::fprintf(stderr, "number %d of %d differs from fscanf's\n", i, count);
            std::abort();
        }
    }
    std::fclose(f);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const int count = data[0] & 63;
    writeFile(data + 1, size - 1);

    float* floats = loadFloatArray(filePath().c_str(), count);
    check("%f", floats, count);
    delete[] floats;

    int* ints = loadIntArray(filePath().c_str(), count);
    check("%d", ints, count);
    delete[] ints;
    return 0;
}
