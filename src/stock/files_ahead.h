#pragma once

#include <algorithm>
#include <condition_variable>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <limits>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

namespace riapri::stock {

// What an operation reads of its archives beforehand, one file after another on a thread of its
// own, while the operation's own thread copies: reading them does not depend on anything the
// operation does first. Whoever takes a file's reading must check, inside its own transaction,
// that the file is still as it was read.
template <class Reading>
class FilesAhead {
public:
    using Read = std::function<std::optional<Reading>(const std::filesystem::path&)>;

    // Starts on the files, in the order the operation will want them, keeping at most `keepAtMost`
    // readings not yet taken: the thread waits for room before it reads the next file.
    FilesAhead(std::vector<std::filesystem::path> files, Read read,
               std::size_t keepAtMost = std::numeric_limits<std::size_t>::max())
        : read_(std::move(read)), keepAtMost_(keepAtMost) {
        for (std::filesystem::path& file : files) slots_.push_back({std::move(file), std::nullopt, false, false});
        try {
            thread_ = std::thread([this] { run(); });
        } catch (const std::system_error&) {
            // No thread to be had: nothing is read ahead, and whoever takes a file reads it itself.
            for (Slot& slot : slots_) slot.done = true;
        }
    }
    // Stops after the file being read, if any.
    ~FilesAhead() {
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            stop_ = true;
        }
        room_.notify_all();
        if (thread_.joinable()) thread_.join();
    }
    FilesAhead(const FilesAhead&) = delete;
    FilesAhead& operator=(const FilesAhead&) = delete;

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

    void run() {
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
            std::optional<Reading> reading = read_(slot.file);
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

    Read read_;
    const std::size_t keepAtMost_;
    std::vector<Slot> slots_;
    std::mutex mutex_;
    std::condition_variable doneOne_;
    std::condition_variable room_;
    std::size_t kept_ = 0;
    bool stop_ = false;
    std::thread thread_;
};

}  // namespace riapri::stock
