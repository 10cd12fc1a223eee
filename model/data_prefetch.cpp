/*
 * Reads a fixed plan of data files on a worker thread, in plan order, and hands each result to the
 * loader when it asks for that exact read. The worker stays at most m_ahead reads past m_next;
 * take advances m_next and waits for the slot. m_slots, m_next, m_stop and m_finished are shared
 * under m_mutex, with m_changed waking either side. readFloatArray / readIntArray go through the
 * first registered prefetch, or read directly.
 */
#include "model/data_prefetch.h"

#include <cstring>

#include "model/data_file.h"

namespace {
DataFilePrefetch* g_prefetch = nullptr;  // the loader's thread only
std::size_t g_readAhead = 0;             // the loader's thread only
}

DataFilePrefetch::DataFilePrefetch(std::vector<DataFileRead> plan, std::size_t ahead)
    : m_plan(std::move(plan)), m_slots(m_plan.size()), m_ahead(ahead == 0 ? 1 : ahead) {
    m_worker = std::thread([this] { work(); });
    // Only the first live prefetch serves reads; a second one still reads ahead, but nobody takes
    // from it.
    if (!g_prefetch)
        g_prefetch = this;
}

DataFilePrefetch::~DataFilePrefetch() {
    if (g_prefetch == this)
        g_prefetch = nullptr;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stop = true;
    }
    m_changed.notify_all();
    m_worker.join();
    // Taken slots were reset to a null pointer, so only unclaimed results are freed, typed by the
    // plan entry that made them.
    for (std::size_t i = 0; i < m_slots.size(); ++i) {
        if (m_plan[i].ints)
            delete[] static_cast<int*>(m_slots[i].data);
        else
            delete[] static_cast<float*>(m_slots[i].data);
    }
}

void DataFilePrefetch::work() {
    readAll();
    std::lock_guard<std::mutex> lock(m_mutex);
    m_finished = true;
    m_changed.notify_all();
}

void DataFilePrefetch::readAll() {
    for (std::size_t i = 0; i < m_plan.size(); ++i) {
        {
            std::unique_lock<std::mutex> lock(m_mutex);
            // With ahead 48 and m_next 0, reads 0 to 47 go ahead; read 48 waits for the first
            // take.
            m_changed.wait(lock, [&] { return m_stop || i < m_next + m_ahead; });
            if (m_stop)
                return;
        }
        Slot slot;
        try {
            const DataFileRead& r = m_plan[i];
            if (r.ints)
                slot.data = loadIntArray(r.path.c_str(), r.count);
            else
                slot.data = loadFloatArray(r.path.c_str(), r.count);
        } catch (...) {
            slot.error = std::current_exception();
        }
        slot.done = true;
        const bool failed = slot.error != nullptr;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_slots[i] = slot;
        }
        m_changed.notify_all();
        // The worker's return sets m_finished, so takes of later slots stop waiting and read
        // directly.
        if (failed)
            return;  // the loader stops at this read; nothing after it is needed
    }
}

void* DataFilePrefetch::take(const char* path, bool ints, int count, bool* planned) {
    std::unique_lock<std::mutex> lock(m_mutex);
    *planned = false;
    if (m_next >= m_plan.size() || path == nullptr)
        return nullptr;
    const DataFileRead& r = m_plan[m_next];
    // A mismatch leaves m_next alone, so the planned read can still be taken later.
    if (r.ints != ints || r.count != count || std::strcmp(r.path.c_str(), path) != 0)
        return nullptr;
    const std::size_t i = m_next++;
    *planned = true;
    m_changed.notify_all();  // one more may be read ahead
    m_changed.wait(lock, [&] { return m_slots[i].done || m_finished; });
    if (!m_slots[i].done) {
        // The worker stopped at an earlier failed read that the caller went past: read here.
        *planned = false;
        return nullptr;
    }
    Slot slot = m_slots[i];
    // The caller now owns data; clearing the slot keeps the destructor from freeing it.
    m_slots[i] = Slot();
    m_slots[i].done = true;
    lock.unlock();
    ++g_readAhead;
    if (slot.error)
        std::rethrow_exception(slot.error);
    return slot.data;
}

float* readFloatArray(const char* path, int count) {
    bool planned = false;
    if (g_prefetch) {
        void* data = g_prefetch->take(path, false, count, &planned);
        if (planned)
            return static_cast<float*>(data);
    }
    return loadFloatArray(path, count);
}

int* readIntArray(const char* path, int count) {
    bool planned = false;
    if (g_prefetch) {
        void* data = g_prefetch->take(path, true, count, &planned);
        if (planned)
            return static_cast<int*>(data);
    }
    return loadIntArray(path, count);
}

std::size_t dataFilesReadAhead() {
    return g_readAhead;
}
