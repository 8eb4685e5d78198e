#pragma once

#include <iosfwd>
#include <string>
#include <vector>

#include "run/fiscal_years.h"
#include "run/run_options.h"
#include "stock/carried_stock.h"
#include "stock/opening_recarry.h"

namespace riapri {

class Clock;
struct InstallationPlace;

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
std::vector<CompanyRecarryPreview> previewRecarry(const InstallationPlace& place, const FiscalYears& years,
                                                  const std::vector<int>& companies);

// `riapri --preview --recarry [--company N[,N...]] [--format json]`: prints per company the
// carried quantities that a re-carry would change (article, depot, now, after) and the carried
// totals of depots 1 and 2 now and after, changing nothing at all. Exit status: 0 a re-carry would
// succeed (a company not opened, or none, is no failure: it is told so), 1 some company would fail,
// 2 it could not start.
int runRecarryPreview(const RunOptions& options, const std::vector<int>& companies, bool json, const FiscalYears& years,
                      const Clock& clock, std::ostream& out, std::ostream& err);

}  // namespace riapri
