#pragma once

#include <vector>

#include "app/driver/run_driver.h"

namespace riapri {

// Carries the closing-year stock again into the opening year of every company already opened,
// or of those in `companies` (numbers 1 to 10; empty for all), after late postings in the closing
// year: with the run's guarantees (confirmation, lock, log, a safety copy before any change, one
// transaction per archive, the reconciliation report). Per company: its closing-year stock
// recomputed as a run does, then its opening movements replaced where some carried quantity
// changed (stock/opening_recarry.h). A company not opened is reported and left alone.
RunOutcome runRecarry(RunContext& ctx, const RunOptions& options, const std::vector<int>& companies,
                      report::ReportSummary* summary = nullptr);

}  // namespace riapri
