// Reading a large numeric data file: loadFloatArray next to a plain read of
// the same bytes and to the fscanf loop it replaces.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include <unistd.h>

#include "model/data_file.h"

namespace {

constexpr int kCount = 3000000;  // numbers in the file

// A vertex-like file: three numbers a line, "%f" style, made once per run
// and removed at exit.
class BenchFile
{
public:
    BenchFile()
        : m_path((std::filesystem::temp_directory_path() /
                  ("bench_data_file_" + std::to_string(::getpid()) + ".dat")).string())
    {
        FILE* f = std::fopen(m_path.c_str(), "w");
        std::mt19937 rng(7);
        std::uniform_real_distribution<float> coordinate(-250.0f, 250.0f);
        for (int i = 0; i < kCount; ++i)
            std::fprintf(f, (i % 3 == 2) ? "%f\n" : "%f ", coordinate(rng));
        std::fclose(f);
    }
    ~BenchFile() { std::filesystem::remove(m_path); }
    const std::string& path() const { return m_path; }

private:
    std::string m_path;
};

const std::string& benchFile()
{
    static const BenchFile file;
    return file.path();
}

std::size_t fileSize()
{
    return static_cast<std::size_t>(std::filesystem::file_size(benchFile()));
}

void BM_PlainRead(benchmark::State& state)
{
    const std::size_t size = fileSize();
    std::vector<char> bytes(size);
    for (auto _ : state) {
        FILE* f = std::fopen(benchFile().c_str(), "r");
        const std::size_t got = std::fread(bytes.data(), 1, size, f);
        std::fclose(f);
        benchmark::DoNotOptimize(got);
        benchmark::DoNotOptimize(bytes.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * size));
}

// The same bytes taken one at a time from the C stream, as a scanner on top of
// stdio would see them.
void BM_PlainGetc(benchmark::State& state)
{
    const std::size_t size = fileSize();
    for (auto _ : state) {
        FILE* f = std::fopen(benchFile().c_str(), "r");
        unsigned sum = 0;
        for (int c = getc_unlocked(f); c != EOF; c = getc_unlocked(f))
            sum += static_cast<unsigned>(c);
        std::fclose(f);
        benchmark::DoNotOptimize(sum);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * size));
}

void BM_LoadFloatArray(benchmark::State& state)
{
    const std::size_t size = fileSize();
    for (auto _ : state) {
        float* values = loadFloatArray(benchFile().c_str(), kCount);
        benchmark::DoNotOptimize(values);
        delete[] values;
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * size));
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * kCount));
}

void BM_FscanfLoop(benchmark::State& state)
{
    const std::size_t size = fileSize();
    for (auto _ : state) {
        float* values = new float[kCount]();
        FILE* f = std::fopen(benchFile().c_str(), "r");
        for (int i = 0; i < kCount; ++i)
            (void)std::fscanf(f, "%f", &values[i]);
        std::fclose(f);
        benchmark::DoNotOptimize(values);
        delete[] values;
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * size));
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * kCount));
}

}  // namespace

BENCHMARK(BM_PlainRead)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainGetc)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadFloatArray)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FscanfLoop)->Unit(benchmark::kMillisecond)->Iterations(2);

BENCHMARK_MAIN();
