#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "app/driver/preview_frame.h"
#include "report/archive_figures.h"
#include "run/fiscal_years.h"
#include "run/run_options.h"
#include "stock/stock_correction.h"

namespace riapri {

class Clock;

// What a run would do with one company, read from its archives without changing anything.
struct CompanyPreview {
    enum class Action { Open, PassOver, Fail };
    int number = 0;
    std::string name;
    std::string archive;  // the closing-year archive, as a Windows path
    Action action = Action::Open;
    std::string why;  // PassOver and Fail: the reason
    report::CarryFigures carry;
    std::vector<report::TableRows> purged;
    std::vector<report::Counter> countersReset;  // those not already 0
    std::vector<report::Warning> warnings;
    // Open: what the run's recomputation would correct in the closing year's stored stock.
    std::optional<stock::StockCorrection> correction;
    // Opened by the program: how many carried quantities the closing year no longer matches, so
    // that the operator knows a re-carry is due (nothing when it cannot be told).
    std::optional<std::size_t> toCarryAgain;
};

// Every company a run would find, in ascending number, for an installation already located.
std::vector<CompanyPreview> previewCompanies(const InstallationPlace& place, const FiscalYears& years);

// What a run would do, and the figures it would leave, read without changing anything at all: no
// file is created, written or touched, databases are opened read-only (previewFrame). Its status:
// PreviewWouldSucceed without warnings, PreviewWouldSucceedWithWarnings, PreviewWouldFail when
// some company would fail or none has a closing-year archive, PreviewCannotStart when a run could
// not start (installation not found, today outside the opening year).
struct OpeningPreview : PreviewFrame {
    std::vector<CompanyPreview> companies;
};
OpeningPreview previewOpening(const RunOptions& options, const FiscalYears& years, const Clock& clock);

}  // namespace riapri
