#pragma once

#include <iosfwd>
#include <string>
#include <vector>

#include "run/fiscal_years.h"
#include "run/run_options.h"

namespace riapri {

class Clock;

// `riapri --preview --recarry [--company N[,N...]] [--format json]`: prints per company the
// carried quantities that a re-carry would change (article, depot, now, after) and the carried
// totals of depots 1 and 2 now and after, changing nothing at all. Exit status: 0 a re-carry would
// succeed (a company not opened, or none, is no failure: it is told so), 1 some company would fail,
// 2 it could not start (app/driver/preview_recarry.h).
int runRecarryPreview(const RunOptions& options, const std::vector<int>& companies, bool json, const FiscalYears& years,
                      const Clock& clock, std::ostream& out, std::ostream& err);

}  // namespace riapri
