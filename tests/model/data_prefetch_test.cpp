// Data files read ahead on a worker: the same arrays as reading them there and then, the error of a
// file that does not open thrown at the read that names it, reads outside the plan done directly, and
// no thread left behind however the loader ends.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "model/data_file.h"
#include "model/data_prefetch.h"
#include "model/exception.h"

namespace {

namespace fs = std::filesystem;

class DataPrefetch : public ::testing::Test {
protected:
    void SetUp() override {
        m_dir = fs::temp_directory_path() / ("data_prefetch_" + std::to_string(::getpid()));
        fs::create_directories(m_dir);
        for (int i = 0; i < 20; ++i) {
            std::string text;
            for (int k = 0; k < 30; ++k)
                text += std::to_string(i * 100 + k) + (i % 2 == 1 ? " " : ".125 ");
            write(name(i), text);
        }
    }
    void TearDown() override { fs::remove_all(m_dir); }

    std::string name(int i) const { return (m_dir / ("f" + std::to_string(i) + ".dat")).string(); }
    static void write(const std::string& path, const std::string& text) {
        FILE* f = std::fopen(path.c_str(), "wb");
        std::fwrite(text.data(), 1, text.size(), f);
        std::fclose(f);
    }
    // Files 0..n-1: the even ones read as 30 floats, the odd ones (integers) as 10 ints.
    std::vector<DataFileRead> plan(int n) const {
        std::vector<DataFileRead> reads;
        for (int i = 0; i < n; ++i)
            reads.push_back({name(i), i % 2 == 1, i % 2 == 1 ? 10 : 30});
        return reads;
    }

    fs::path m_dir;
};

TEST_F(DataPrefetch, PlannedReadsGiveTheDirectResultsInOrder) {
    const std::vector<DataFileRead> reads = plan(20);
    const size_t served0 = dataFilesReadAhead();
    DataFilePrefetch prefetch(reads, 3);  // a short window: the worker waits for the loader
    for (const DataFileRead& r : reads) {
        SCOPED_TRACE(r.path);
        if (r.ints) {
            std::unique_ptr<int[]> got(readIntArray(r.path.c_str(), r.count));
            std::unique_ptr<int[]> want(loadIntArray(r.path.c_str(), r.count));
            EXPECT_EQ(std::vector<int>(got.get(), got.get() + r.count), std::vector<int>(want.get(), want.get() + r.count));
        } else {
            std::unique_ptr<float[]> got(readFloatArray(r.path.c_str(), r.count));
            std::unique_ptr<float[]> want(loadFloatArray(r.path.c_str(), r.count));
            EXPECT_EQ(0, std::memcmp(got.get(), want.get(), sizeof(float) * r.count));
        }
    }
    EXPECT_EQ(prefetch.served(), reads.size());
    EXPECT_EQ(dataFilesReadAhead() - served0, reads.size());
}

TEST_F(DataPrefetch, MissingFileThrowsAtItsOwnReadWithItsMessage) {
    fs::remove(name(6));  // a float file
    fs::remove(name(9));  // an int file, after it
    const std::vector<DataFileRead> reads = plan(12);
    DataFilePrefetch prefetch(reads, 48);
    for (int i = 0; i < 6; ++i) {
        if (reads[i].ints)
            delete[] readIntArray(reads[i].path.c_str(), reads[i].count);
        else
            delete[] readFloatArray(reads[i].path.c_str(), reads[i].count);
    }
    try {
        delete[] readFloatArray(reads[6].path.c_str(), reads[6].count);
        FAIL() << "no exception";
    } catch (Exception* e) {
        EXPECT_STREQ(e->m_message, "can not open float array file");
        delete e;
    }
    // A loader that goes on past the failure still gets every result (read directly now), and the
    // next missing file fails with its own message.
    delete[] readFloatArray(reads[8].path.c_str(), reads[8].count);
    try {
        delete[] readIntArray(reads[9].path.c_str(), reads[9].count);
        FAIL() << "no exception";
    } catch (Exception* e) {
        EXPECT_STREQ(e->m_message, "can not open int array file");
        delete e;
    }
}

TEST_F(DataPrefetch, ReadsOutsideThePlanAreDirectAndAnAbandonedPlanEnds) {
    const std::vector<DataFileRead> reads = plan(20);
    {
        DataFilePrefetch prefetch(reads, 4);
        // Another count than planned: read directly, the plan keeps its place.
        std::unique_ptr<float[]> first(readFloatArray(reads[0].path.c_str(), 5));
        EXPECT_EQ(first[4], 4.125f);
        EXPECT_EQ(prefetch.served(), 0u);
        std::unique_ptr<float[]> planned(readFloatArray(reads[0].path.c_str(), 30));
        EXPECT_EQ(planned[29], 29.125f);
        EXPECT_EQ(prefetch.served(), 1u);
        // Left here, as when a loader throws: the worker is stopped and joined, its results freed.
    }
    // Without a prefetch the readers read directly.
    std::unique_ptr<int[]> direct(readIntArray(reads[1].path.c_str(), 3));
    EXPECT_EQ(direct[2], 102);
    // Destroyed at once, before the worker has read anything.
    { DataFilePrefetch prefetch(reads, 48); }
}

}  // namespace
