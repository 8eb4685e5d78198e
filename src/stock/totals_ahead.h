#pragma once

#include <atomic>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "stock/movement_totals.h"

namespace riapri::db {
class Connection;
}

namespace riapri::stock {

// The movement totals of the archives a run is going to recompute, made beforehand one archive
// after another on a thread of their own (MovementTotals::sumAhead), while the run's own thread
// copies: reading them does not depend on anything the run does before their recomputation.
class TotalsAhead {
public:
    // Starts on the files, in the order the run will want them.
    explicit TotalsAhead(std::vector<std::filesystem::path> files);
    // Stops after the archive being read, if any.
    ~TotalsAhead();
    TotalsAhead(const TotalsAhead&) = delete;
    TotalsAhead& operator=(const TotalsAhead&) = delete;

    // The totals of `file` made ahead, with the file's header as they were read; nothing when
    // they could not be made or the file is not one of them. Waits until the thread is done with
    // the file, so that it has let go of it before the run opens it.
    std::optional<MovementTotals::Ahead> take(const std::filesystem::path& file);

private:
    struct Slot {
        std::filesystem::path file;
        std::optional<MovementTotals::Ahead> totals;
        bool done = false;
    };

    void run();

    std::vector<Slot> slots_;
    std::mutex mutex_;
    std::condition_variable doneOne_;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

// The movement totals of the archive `archive` stands on: those made ahead when its file is still
// as they found it (the same header: no commit since), else summed now. `archive` must be inside
// a transaction that has read the file, so that no other user can change it from then on.
MovementTotals totalsNow(std::optional<MovementTotals::Ahead>& madeAhead, db::Connection& archive);

}  // namespace riapri::stock
