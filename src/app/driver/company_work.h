#pragma once

#include <functional>

#include "archive/company.h"
#include "report/run_record.h"

namespace riapri {

class RunContext;
namespace stock {
class TotalsAhead;
}

// The work of a run on one company to open: its closing-year stock recomputed, its opening-year
// archive purged, its opening movements written. Each step goes on only where the one before
// succeeded. `over` is called once the company's work is over, before the message that names it.
// `ahead`, when given, may hold the closing year's movement totals made beforehand.
report::CompanyOutcome openCompany(RunContext& ctx, const archive::Company& company, const std::function<void()>& over,
                                   stock::TotalsAhead* ahead = nullptr);

// The outcome of a company the run does not work on: passed over when already opened, failed when
// its opening-year archive could not be checked or was not made.
report::CompanyOutcome untreatedCompany(const archive::Company& company, const FiscalYears& years);

}  // namespace riapri
