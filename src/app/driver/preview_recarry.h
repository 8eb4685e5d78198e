#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "app/driver/preview_frame.h"
#include "run/fiscal_years.h"
#include "run/run_options.h"
#include "stock/carried_stock.h"
#include "stock/opening_recarry.h"

namespace riapri {

class Clock;

// What a re-carry would do with one company, read from its archives without changing anything.
struct CompanyRecarryPreview {
    enum class Action { Recarry, Unchanged, NotOpened, Fail };
    int number = 0;
    Action action = Action::Fail;
    std::string why;  // NotOpened and Fail: the reason
    stock::CarryComparison comparison;
    RecarryPlan plan;  // Recarry and Unchanged: what the office changed, and what is not brought back
};

// Every company a re-carry would consider (those of `companies`, or every one whose closing-year
// archive exists), in ascending number, for an installation already located: its closing stock as
// the recomputation will make it, against what its opening movements carry now.
std::vector<CompanyRecarryPreview> previewRecarryCompanies(const InstallationPlace& place, const FiscalYears& years,
                                                           const std::vector<int>& companies);

// What a re-carry would do, read without changing anything at all (previewFrame). Its status:
// PreviewWouldSucceed (a company not opened, or none, is no failure: the note tells it),
// PreviewWouldFail when some company would fail, PreviewCannotStart when it could not start.
struct RecarryPreview : PreviewFrame {
    std::vector<CompanyRecarryPreview> companies;
};
// How many quantities carried into the opening year of an opened company the closing year no
// longer matches, because it changed after the opening or the last re-carry: what a re-carry would
// change. Nothing when that cannot be told (the re-carry's preview says why).
std::optional<std::size_t> quantitiesToCarryAgain(const InstallationPlace& place, const FiscalYears& years,
                                                  int company);

// The words for a closing year that changed since its stock was carried, the same in every face.
std::string closingYearChangedText(const FiscalYears& years, std::size_t quantities);

RecarryPreview previewRecarry(const RunOptions& options, const std::vector<int>& companies, const FiscalYears& years,
                              const Clock& clock);

}  // namespace riapri
