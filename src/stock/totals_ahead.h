#pragma once

#include <filesystem>
#include <optional>
#include <vector>

#include <utility>

#include "platform/prefetcher.h"
#include "stock/movement_totals.h"

namespace riapri::db {
class Connection;
}

namespace riapri::stock {

// The movement totals of the archives a run is going to recompute, made beforehand
// (MovementTotals::sumAhead, on a thread named "prefetch-totals") while the run's own thread copies.
class TotalsAhead : public Prefetcher<MovementTotals::Ahead> {
public:
    explicit TotalsAhead(std::vector<std::filesystem::path> files)
        : Prefetcher("prefetch-totals", std::move(files), &MovementTotals::sumAhead) {}
};

// The movement totals of the archive `archive` stands on: those made ahead when its file is still
// as they found it (the same header: no commit since), else summed now. `archive` must be inside
// a transaction that has read the file, so that no other user can change it from then on.
MovementTotals totalsNow(std::optional<MovementTotals::Ahead>& madeAhead, db::Connection& archive);

}  // namespace riapri::stock
