// Reading numeric data files: loadFloatArray / loadIntArray next to a plain
// fread of the same bytes, a fast_float loop over those bytes (the floor: read
// the file, convert every number, no stdio semantics) and the fscanf loop the
// readers reproduce. The four run in turn, in a rotating order, inside one
// process; the counters are medians over the rounds and the ratio of our
// median to the fast_float loop's.
//
// Data sets: "%f" text (six decimals), "%.9g" text like the content pack's,
// and the content pack itself (every .dat file under run/data/s1..s4).
#include <benchmark/benchmark.h>
#include <fast_float/fast_float.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include <unistd.h>

#include "model/data_file.h"

namespace {

namespace fs = std::filesystem;

struct DataFile
{
    std::string path;
    int count = 0;      // numbers in the file
    bool ints = false;  // faces: "%d"
    std::size_t size = 0;
};

using DataSet = std::vector<DataFile>;

// A generated file, removed at exit.
class GeneratedFile
{
public:
    template <class Write>
    GeneratedFile(const char* name, Write write)
        : m_path((fs::temp_directory_path() / (std::string("bench_data_file_") + name + "_" +
                                                std::to_string(::getpid()) + ".dat")).string())
    {
        FILE* f = std::fopen(m_path.c_str(), "w");
        write(f);
        std::fclose(f);
    }
    ~GeneratedFile() { fs::remove(m_path); }
    const std::string& path() const { return m_path; }

private:
    std::string m_path;
};

constexpr int kGeneratedCount = 3000000;

std::string readAll(const std::string& path)
{
    std::string bytes;
    FILE* f = std::fopen(path.c_str(), "rb");
    if (f == nullptr)
        return bytes;
    bytes.resize(static_cast<std::size_t>(fs::file_size(path)));
    bytes.resize(std::fread(bytes.data(), 1, bytes.size(), f));
    std::fclose(f);
    return bytes;
}

int countTokens(const std::string& bytes)
{
    int count = 0;
    bool in_token = false;
    for (const char c : bytes) {
        const bool space = c == ' ' || (c >= '\t' && c <= '\r');
        count += !space && !in_token;
        in_token = !space;
    }
    return count;
}

DataFile describe(const std::string& path, bool ints)
{
    DataFile file;
    file.path = path;
    file.ints = ints;
    const std::string bytes = readAll(path);
    file.count = countTokens(bytes);
    file.size = bytes.size();
    return file;
}

// Vertex-like "%f" text, three numbers a line.
const DataSet& fixedSet()
{
    static const GeneratedFile file("fixed", [](FILE* f) {
        std::mt19937 rng(7);
        std::uniform_real_distribution<float> coordinate(-250.0f, 250.0f);
        for (int i = 0; i < kGeneratedCount; ++i)
            std::fprintf(f, (i % 3 == 2) ? "%f\n" : "%f ", coordinate(rng));
    });
    static const DataSet set{describe(file.path(), false)};
    return set;
}

// "%.9g" text with the pack's mix: coordinates, texture coordinates that are
// fractions like 1/47 (0.021276595), small values written with an exponent.
const DataSet& shortestSet()
{
    static const GeneratedFile file("g9", [](FILE* f) {
        std::mt19937 rng(9);
        std::uniform_real_distribution<float> coordinate(-250.0f, 250.0f);
        std::uniform_int_distribution<int> denominator(1, 400);
        std::uniform_real_distribution<float> tiny(-1e-4f, 1e-4f);
        for (int i = 0; i < kGeneratedCount; ++i) {
            float value;
            const int kind = i % 100;
            if (kind < 50)
                value = coordinate(rng);
            else if (kind < 98) {
                const int d = denominator(rng);
                value = static_cast<float>(std::uniform_int_distribution<int>(0, d)(rng)) / static_cast<float>(d);
            } else
                value = tiny(rng);
            std::fprintf(f, (i % 3 == 2) ? "%.9g\n" : "%.9g ", static_cast<double>(value));
        }
    });
    static const DataSet set{describe(file.path(), false)};
    return set;
}

// Every numeric file of the content pack the build writes.
const DataSet& packSet()
{
    static const DataSet set = [] {
        DataSet files;
        for (const char* scene : {"s1", "s2", "s3", "s4"}) {
            const fs::path dir = fs::path(DEMO_RUN_DIR) / "data" / scene;
            if (!fs::is_directory(dir))
                continue;
            std::vector<std::string> paths;
            for (const auto& entry : fs::directory_iterator(dir))
                if (entry.path().extension() == ".dat")
                    paths.push_back(entry.path().string());
            std::sort(paths.begin(), paths.end());
            for (const std::string& path : paths)
                files.push_back(describe(path, path.size() >= 10 && path.ends_with("_faces.dat")));
        }
        return files;
    }();
    return set;
}

// The numbers of a data set, each as its 32 bits, in file order.
using Bits = std::vector<uint32_t>;

template <class T>
void append(Bits* bits, const T* values, int count)
{
    if (bits == nullptr)
        return;
    const std::size_t at = bits->size();
    bits->resize(at + static_cast<std::size_t>(count));
    std::memcpy(bits->data() + at, values, sizeof(T) * static_cast<std::size_t>(count));
}

void runOurs(const DataSet& set, Bits* bits)
{
    for (const DataFile& file : set) {
        if (file.ints) {
            int* values = loadIntArray(file.path.c_str(), file.count);
            benchmark::DoNotOptimize(values);
            append(bits, values, file.count);
            delete[] values;
        } else {
            float* values = loadFloatArray(file.path.c_str(), file.count);
            benchmark::DoNotOptimize(values);
            append(bits, values, file.count);
            delete[] values;
        }
    }
}

std::size_t readInto(const DataFile& file, std::vector<char>& buffer)
{
    if (buffer.size() < file.size + 1)
        buffer.resize(file.size + 1);
    FILE* f = std::fopen(file.path.c_str(), "rb");
    const std::size_t got = std::fread(buffer.data(), 1, file.size, f);
    std::fclose(f);
    buffer[got] = '\0';
    return got;
}

void runRead(const DataSet& set, std::vector<char>& buffer)
{
    for (const DataFile& file : set) {
        const std::size_t got = readInto(file, buffer);
        benchmark::DoNotOptimize(got);
        benchmark::DoNotOptimize(buffer.data());
    }
}

inline bool isBlank(char c)
{
    return c == ' ' || (c >= '\t' && c <= '\r');
}

// The file read whole, then white space skipped and one number converted at
// a time: fast_float for floats, std::from_chars for ints.
template <class T>
void convertAll(const char* p, const char* end, T* values, int count)
{
    for (int i = 0; i < count; ++i) {
        while (p != end && isBlank(*p))
            ++p;
        if constexpr (std::is_same_v<T, float>) {
            const auto r = fast_float::from_chars(p, end, values[i]);
            if (r.ec != std::errc())
                break;
            p = r.ptr;
        } else {
            const auto r = std::from_chars(p, end, values[i]);
            if (r.ec != std::errc())
                break;
            p = r.ptr;
        }
    }
}

template <class T>
void fastFloatFile(const DataFile& file, std::vector<char>& buffer, Bits* bits)
{
    const std::size_t got = readInto(file, buffer);
    T* values = new T[static_cast<std::size_t>(file.count)]();
    convertAll(buffer.data(), buffer.data() + got, values, file.count);
    benchmark::DoNotOptimize(values);
    append(bits, values, file.count);
    delete[] values;
}

void runFastFloat(const DataSet& set, std::vector<char>& buffer, Bits* bits)
{
    for (const DataFile& file : set) {
        if (file.ints)
            fastFloatFile<int>(file, buffer, bits);
        else
            fastFloatFile<float>(file, buffer, bits);
    }
}

template <class T>
void fscanfFile(const DataFile& file, const char* format, Bits* bits)
{
    T* values = new T[static_cast<std::size_t>(file.count)]();
    FILE* f = std::fopen(file.path.c_str(), "r");
    for (int i = 0; i < file.count; ++i)
        (void)std::fscanf(f, format, &values[i]);
    std::fclose(f);
    benchmark::DoNotOptimize(values);
    append(bits, values, file.count);
    delete[] values;
}

void runFscanf(const DataSet& set, Bits* bits)
{
    for (const DataFile& file : set) {
        if (file.ints)
            fscanfFile<int>(file, "%d", bits);
        else
            fscanfFile<float>(file, "%f", bits);
    }
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n == 0 ? 0.0 : (n % 2 ? v[n / 2] : 0.5 * (v[n / 2 - 1] + v[n / 2]));
}

// Every iteration is one round of the four readers, in an order that rotates
// from round to round; fscanf, ten times slower, joins every third round.
void compare(benchmark::State& state, const DataSet& set)
{
    if (set.empty()) {
        state.SkipWithError("no data files (build the content pack first)");
        return;
    }
    std::size_t bytes = 0;
    std::size_t numbers = 0;
    for (const DataFile& file : set) {
        bytes += file.size;
        numbers += static_cast<std::size_t>(file.count);
    }

    std::vector<char> buffer;
    Bits ours_bits, fast_bits, fscanf_bits;
    runOurs(set, &ours_bits);
    runFastFloat(set, buffer, &fast_bits);
    runFscanf(set, &fscanf_bits);

    std::vector<double> ours, read, fast, scanf, round_ratio;
    using Clock = std::chrono::steady_clock;
    int round = 0;
    for (auto _ : state) {
        const Clock::time_point round_start = Clock::now();
        double t_ours = 0, t_fast = 0;
        for (int k = 0; k < 4; ++k) {
            const int which = (k + round) % 4;
            if (which == 3 && round % 3 != 0)
                continue;
            const Clock::time_point t0 = Clock::now();
            switch (which) {
            case 0: runOurs(set, nullptr); break;
            case 1: runRead(set, buffer); break;
            case 2: runFastFloat(set, buffer, nullptr); break;
            default: runFscanf(set, nullptr); break;
            }
            const double seconds = std::chrono::duration<double>(Clock::now() - t0).count();
            switch (which) {
            case 0: ours.push_back(seconds); t_ours = seconds; break;
            case 1: read.push_back(seconds); break;
            case 2: fast.push_back(seconds); t_fast = seconds; break;
            default: scanf.push_back(seconds); break;
            }
        }
        round_ratio.push_back(t_ours / t_fast);
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - round_start).count());
        ++round;
    }

    state.counters["files"] = static_cast<double>(set.size());
    state.counters["MB"] = static_cast<double>(bytes) / 1e6;
    state.counters["numbers"] = static_cast<double>(numbers);
    state.counters["ours_ms"] = 1000 * median(ours);
    state.counters["fread_ms"] = 1000 * median(read);
    state.counters["fast_float_ms"] = 1000 * median(fast);
    state.counters["fscanf_ms"] = 1000 * median(scanf);
    state.counters["ours/fast_float"] = median(ours) / median(fast);
    state.counters["ratio_round_median"] = median(round_ratio);
    // 1 when our numbers are those of fscanf bit for bit (and of fast_float,
    // which agrees wherever every token is a plain number).
    state.counters["same_as_fscanf"] = ours_bits == fscanf_bits;
    state.counters["same_as_fast_float"] = ours_bits == fast_bits;
}

void BM_Fixed(benchmark::State& state) { compare(state, fixedSet()); }
void BM_Shortest(benchmark::State& state) { compare(state, shortestSet()); }
void BM_Pack(benchmark::State& state) { compare(state, packSet()); }

}  // namespace

BENCHMARK(BM_Fixed)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(9);
BENCHMARK(BM_Shortest)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(9);
BENCHMARK(BM_Pack)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(15);

BENCHMARK_MAIN();
