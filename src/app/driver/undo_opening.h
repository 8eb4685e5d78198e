#pragma once

#include "app/driver/run_driver.h"
#include "report/run_record.h"
#include "run/run_options.h"

namespace riapri {

class RunContext;

// Undoes company n's opening alone, with the guarantees of a run: the installation held (lock,
// log), the company's opening-year archive checked to hold a completed opening, what that year
// holds beyond the opening told, the operator's confirmation (a Yes/No box, and, when the year
// holds work of its own, the company's number typed), a safety copy of the data folder, then the
// opening-year folder set aside whole in the company's folder (archive/opening_set_aside.h), and
// the reconciliation report. Nothing is deleted and no other company is touched; the next run
// opens the company again from the closing year. Declined when the operator did not confirm;
// Stopped when there was nothing to undo or the installation could not be held, before any change.
RunOutcome runUndoOpening(RunContext& ctx, const RunOptions& options, int company,
                          report::ReportSummary* summary = nullptr);

}  // namespace riapri
