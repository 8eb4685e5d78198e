#pragma once

#include <algorithm>
#include <condition_variable>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <limits>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/executor.h"

namespace riapri {

// Reads files before they are wanted, one after another on a thread of its own, while the
// operation's thread does other work (copies, earlier companies): reading them must not depend on
// anything the operation does first. Whoever takes a file's reading must check, inside its own
// transaction, that the file is still as it was read.
//
// Thread rule: take() is called by one thread at a time, in the order of the files (the company
// openings hand that order from one thread to the other under a lock of theirs); the reading function runs on the
// prefetcher's thread and must open handles of its own, shared with no other thread. The slots are guarded by mutex_, a
// leaf lock: nothing else is locked while it is held, and the reading is done without it.
template <class Reading>
class Prefetcher {
public:
    using Read = std::function<std::optional<Reading>(const std::filesystem::path&)>;

    // Starts on the files, in the order they will be taken, keeping at most `keepAtMost` readings
    // not yet taken: the thread waits for room before it reads the next file. The thread is named
    // `threadName`. Without a thread nothing is read ahead, and whoever takes a file reads it itself.
    Prefetcher(std::string threadName, std::vector<std::filesystem::path> files, Read read,
               std::size_t keepAtMost = std::numeric_limits<std::size_t>::max())
        : read_(std::move(read)), keepAtMost_(keepAtMost), executor_(std::move(threadName)) {
        for (std::filesystem::path& file : files) slots_.push_back({std::move(file), std::nullopt, false, false});
        if (executor_.threadCount() == 0) {
            for (Slot& slot : slots_) slot.done = true;
        } else {
            executor_.submit([this] { readInTurn(); });
        }
    }
    // Stops after the file being read, if any (the executor, destroyed first, waits for it).
    ~Prefetcher() {
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            stop_ = true;
        }
        room_.notify_all();
    }
    Prefetcher(const Prefetcher&) = delete;
    Prefetcher& operator=(const Prefetcher&) = delete;

    // The reading of `file`; nothing when it could not be made or the file is not one of them.
    // Waits until the thread is done with the file, so that it has let go of it first. The files
    // before it will not be asked for any more (a company that failed first): their readings go.
    std::optional<Reading> take(const std::filesystem::path& file) {
        const auto slot = std::find_if(slots_.begin(), slots_.end(), [&](const Slot& s) { return s.file == file; });
        if (slot == slots_.end()) return std::nullopt;
        std::unique_lock<std::mutex> lock(mutex_);
        for (auto before = slots_.begin(); before != slot; ++before) drop(*before);
        room_.notify_all();
        doneOne_.wait(lock, [&] { return slot->done; });
        std::optional<Reading> reading = std::exchange(slot->reading, std::nullopt);
        if (reading) --kept_;
        slot->unwanted = true;
        room_.notify_all();
        return reading;
    }

private:
    struct Slot {
        std::filesystem::path file;
        std::optional<Reading> reading;
        bool done = false;
        bool unwanted = false;  // taken, or passed over by a later take
    };

    // With the mutex held.
    void drop(Slot& slot) {
        if (slot.reading) --kept_;
        slot.reading.reset();
        slot.unwanted = true;
    }

    // On the prefetcher's thread: each file in its turn, as room allows.
    void readInTurn() {
        for (Slot& slot : slots_) {
            {
                std::unique_lock<std::mutex> lock(mutex_);
                room_.wait(lock, [&] { return stop_ || slot.unwanted || kept_ < keepAtMost_; });
                if (stop_ || slot.unwanted) {
                    slot.done = true;
                    doneOne_.notify_all();
                    continue;
                }
            }
            std::optional<Reading> reading = readOrNothing(slot.file);
            {
                const std::lock_guard<std::mutex> lock(mutex_);
                if (reading && !slot.unwanted) {
                    slot.reading = std::move(reading);
                    ++kept_;
                }
                slot.done = true;
            }
            doneOne_.notify_all();
        }
    }

    // A reading that failed is no reading: the taker reads the file itself and meets the failure
    // there, in its own step.
    std::optional<Reading> readOrNothing(const std::filesystem::path& file) {
        try {
            return read_(file);
        } catch (...) {
            return std::nullopt;
        }
    }

    Read read_;
    const std::size_t keepAtMost_;
    std::vector<Slot> slots_;
    std::mutex mutex_;
    std::condition_variable doneOne_;
    std::condition_variable room_;
    std::size_t kept_ = 0;
    bool stop_ = false;
    // Last, so that it is destroyed first: its thread is joined before the slots go.
    Executor executor_;
};

}  // namespace riapri
