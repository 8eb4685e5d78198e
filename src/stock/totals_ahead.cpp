#include "stock/totals_ahead.h"

#include <algorithm>
#include <utility>

#include "platform/db/file_header.h"

namespace riapri::stock {

TotalsAhead::TotalsAhead(std::vector<std::filesystem::path> files) {
    for (std::filesystem::path& file : files) slots_.push_back({std::move(file), std::nullopt, false});
    thread_ = std::thread([this] { run(); });
}

TotalsAhead::~TotalsAhead() {
    stop_ = true;
    thread_.join();
}

void TotalsAhead::run() {
    for (Slot& slot : slots_) {
        std::optional<MovementTotals::Ahead> totals;
        if (!stop_) totals = MovementTotals::sumAhead(slot.file);
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            slot.totals = std::move(totals);
            slot.done = true;
        }
        doneOne_.notify_all();
    }
}

std::optional<MovementTotals::Ahead> TotalsAhead::take(const std::filesystem::path& file) {
    const auto slot = std::find_if(slots_.begin(), slots_.end(), [&](const Slot& s) { return s.file == file; });
    if (slot == slots_.end()) return std::nullopt;
    std::unique_lock<std::mutex> lock(mutex_);
    doneOne_.wait(lock, [&] { return slot->done; });
    return std::exchange(slot->totals, std::nullopt);
}

MovementTotals totalsNow(std::optional<MovementTotals::Ahead>& madeAhead, db::Connection& archive) {
    if (madeAhead && madeAhead->header == db::fileHeader(archive)) return std::move(madeAhead->totals);
    return MovementTotals::sum(archive);
}

}  // namespace riapri::stock
