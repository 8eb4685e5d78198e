#pragma once

#include <functional>
#include <iosfwd>
#include <string>
#include <utility>
#include <vector>

#include "app/console/console_operator.h"
#include "app/driver/run_driver.h"
#include "run/fiscal_years.h"

namespace riapri {

class Clock;
class RunContext;

// Exit statuses of every operation of the console.
inline constexpr int ConsoleSuccess = 0;
inline constexpr int ConsoleFailure = 1;
inline constexpr int ConsoleCannotStart = 2;
// Completed, archives and safety copy as on a success, but the reconciliation report could not be
// written: the "summary: report not written: " line says why. As the preview's 3, a success with
// something to look at.
inline constexpr int ConsoleCompletedWithoutReport = 3;

// What the summary of an operation says before its safety copy and its report: its companies
// counted by outcome, as "summary: companies opened 2, passed over 0, failed 0", what a stop adds
// to that line, and lines of its own, each printed after "summary: ".
struct SummaryWords {
    std::vector<std::pair<std::string, int>> companies;
    std::string stopped;
    std::vector<std::string> lines;
};

// The frame of an operation run from the console (a run, a re-carry, an undo): refused outside the
// opening year (exit 2, nothing changed), then `operate` with a console operator answering as
// `answers` say; once the operation got past its safety copy, its summary: the lines of `words`,
// then those of printSafetyCopyAndReport. A failure that gets past the operation's own traps is
// reported, as the window does. Exit status: 0 completed, 1 failed, stopped or declined, 2 cannot
// start, 3 completed without its report.
int runInConsole(const FiscalYears& years, const Clock& clock, const ConsoleOperator::Answers& answers,
                 std::ostream& out, std::ostream& err,
                 const std::function<RunOutcome(RunContext&, report::ReportSummary&)>& operate,
                 const std::function<SummaryWords(const report::ReportSummary&)>& words);

// The last two summary lines of every operation: "summary: safety copy " + the copy, and
// "summary: report " + the report's path (or "not written: " + why), each Windows path followed
// by the host path it stands for.
void printSafetyCopyAndReport(const report::ReportSummary& summary, std::ostream& out);

// The confirmation of an operation asked from the console: Yes when confirmed beforehand, else
// asked on `in` when it is a terminal ("[s/N]"); without a terminal the operation must not be
// started at all (see confirmationMissing).
std::function<bool(const std::string&)> consoleConfirmation(bool yes, std::istream& in, std::ostream& out);

// Why an operation that changes archives cannot start without its confirmation: empty when
// confirmed beforehand or asked on a terminal.
std::string confirmationMissing(bool yes, bool terminal, const std::string& operation);

}  // namespace riapri
