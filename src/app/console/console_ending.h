#pragma once

#include <functional>
#include <iosfwd>

#include "app/driver/run_driver.h"
#include "report/run_record.h"

namespace riapri {

class RunContext;

// The end of a console operation that runs through the driver: the exit status of its outcome
// (0 completed, 1 anything else), where a failure that gets past the operation's own traps is
// reported as the window reports it, not lost, and an ended application is a failure.
int consoleExitStatus(RunContext& ctx, const std::function<RunOutcome()>& operation);

// The last two "summary:" lines of every console operation that made a safety copy: the copy,
// and the reconciliation report (or why it was not written).
void printCopyAndReport(std::ostream& out, const report::ReportSummary& summary);

}  // namespace riapri
