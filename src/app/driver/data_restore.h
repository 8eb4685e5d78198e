#pragma once

#include <optional>
#include <string>

#include "app/driver/restore_start.h"
#include "report/run_record.h"
#include "run/fiscal_years.h"
#include "run/run_options.h"

namespace riapri {

class Clock;
class Operator;

// How the operator's confirmation of a restore is had.
enum class Confirmation {
    Ask,         // a Yes/No box, before anything changes
    Given,       // given beforehand (a script's --yes)
    Unavailable  // nobody to ask: the restore does not start
};

struct RestoreRequest {
    RunOptions options;  // the source and the older layout, as for a run
    FiscalYears years;
    std::string copy;  // the safety copy's folder name beside the data folder (restore_sources.h)
    Confirmation confirmation = Confirmation::Ask;
};

struct RestoreOutcome {
    RestoreResult result = RestoreResult::Failed;
    std::string safetyCopy;                       // the copy of the data folder made first, as a Windows path
    std::optional<report::ReportSummary> report;  // a company restore's report, once written
};

// Brings the data folder back to exactly the copy's content, after a safety copy of the present
// data folder and the operator's confirmation. The restore starts as startRestore says, holding
// the installation's lock for its whole length (a run in progress refuses it); only a whole copy
// is taken (copy_check.h), and a copy holding a link that leads out of the installation, directly
// or through links it reaches, is refused. No user's archive is taken from under them: each is
// held until the data folder is replaced (archive/held_archives.h). A restore killed at any moment
// leaves the data folder as it was or as the copy (archive/folder_exchange.h); the next start of
// a restore clears what it left. Progress is told as progress texts, the outcome and every failure
// in a box.
RestoreOutcome restoreDataFolder(const RestoreRequest& request, Operator& ui, const Clock& clock);

// Brings company n's closing- and opening-year folders back from the copy, with the same start,
// checks and confirmation: the company's present year folders are set aside in its folder
// (layout::ReplacedYearWord for the closing year, UndoneYearWord for the opening one), never
// deleted; the copy's are staged beside them and put in place by journalled renames
// (archive/year_folder_swap.h), so that a restore killed at any moment is finished at the next
// start. Other companies are untouched. A copy without the company's closing-year folder is
// refused. The reconciliation report of the restore is written at its end.
RestoreOutcome restoreOneCompany(const RestoreRequest& request, int company, Operator& ui, const Clock& clock);

}  // namespace riapri
