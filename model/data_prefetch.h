#pragma once
// Reading the numeric data files ahead of their use. A loader that knows the files it will read, in
// order, hands the list to a DataFilePrefetch; a worker thread reads and parses them (with
// loadFloatArray / loadIntArray) while the loader goes on with other work, such as drawing loading
// frames. readFloatArray / readIntArray then give each planned read's result, or throw what the read
// threw, at the point where the loader asks for it: the same results, the same errors, at the same
// place as reading there and then. A read that is not the next planned one is done there and then.
#include <condition_variable>
#include <cstddef>
#include <exception>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

struct DataFileRead {
    std::string path;
    bool ints;  // loadIntArray, else loadFloatArray
    int count;
};

class DataFilePrefetch {
public:
    // Starts the worker, which reads at most `ahead` files beyond the next one asked for. While it
    // exists it serves readFloatArray / readIntArray (one prefetch at a time).
    explicit DataFilePrefetch(std::vector<DataFileRead> plan, std::size_t ahead = 48);
    // Stops the worker, waits for it and frees every result nobody took (also while a throw unwinds).
    ~DataFilePrefetch();
    DataFilePrefetch(const DataFilePrefetch&) = delete;
    DataFilePrefetch& operator=(const DataFilePrefetch&) = delete;

    // The planned read's result (the caller owns it) when (path, ints, count) is the next planned
    // read; nullptr with *planned false otherwise. Rethrows the read's exception.
    void* take(const char* path, bool ints, int count, bool* planned);

    // Planned reads served from the worker so far.
    std::size_t served() const { return m_next; }

private:
    struct Slot {
        void* data = nullptr;
        std::exception_ptr error;
        bool done = false;
    };
    void work();
    void readAll();

    std::vector<DataFileRead> m_plan;
    std::vector<Slot> m_slots;
    std::size_t m_ahead;
    std::size_t m_next = 0;  // the next planned read to hand out
    bool m_stop = false;
    bool m_finished = false;  // the worker has returned (after a failed read, or the last one)
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::thread m_worker;
};

// Planned reads that every DataFilePrefetch of the process has served so far.
std::size_t dataFilesReadAhead();

// loadFloatArray / loadIntArray, served by the current DataFilePrefetch when one exists.
float* readFloatArray(const char* path, int count);
int* readIntArray(const char* path, int count);
