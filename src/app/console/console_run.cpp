/*
 * The common frame of a console operation. The date is checked against the opening year, then a
 * ConsoleOperator and a RunContext are built, the operation runs, and the summary and exit status
 * follow. The summary is printed whenever the operation recorded a safety copy, whatever its
 * outcome, so a stopped or failed run still names its copy. The confirmation helpers decide
 * whether an operation may ask on a terminal or must be confirmed beforehand with --yes.
 */
#include "app/console/console_run.h"

#include <istream>
#include <ostream>
#include <string>

#include "app/console/host_path.h"
#include "app/console/terminal_answer.h"
#include "app/driver/procedure_names.h"
#include "platform/clock.h"
#include "run/error_report.h"
#include "run/os_name.h"
#include "run/run_context.h"
#include "run/translation.h"
#include "run/window_load.h"

namespace riapri {

namespace {

// The companies line joins the words with commas: {{"opened",2},{"failed",0}} gives "summary:
// companies opened 2, failed 0". The stop text goes on the same line when the run was stopped,
// then come the extra lines, then the copy and report lines.
void printSummary(const SummaryWords& words, const report::ReportSummary& summary, std::ostream& out) {
    out << "summary: companies";
    for (std::size_t i = 0; i < words.companies.size(); ++i) {
        out << (i == 0 ? " " : ", ") << words.companies[i].first << " " << words.companies[i].second;
    }
    out << (summary.stopped ? words.stopped : "") << "\n";
    for (const std::string& line : words.lines) out << "summary: " << line << "\n";
    printSafetyCopyAndReport(summary, out);
}

}  // namespace

int runInConsole(const FiscalYears& years, const Clock& clock, const ConsoleOperator::Answers& answers,
                 std::ostream& out, std::ostream& err,
                 const std::function<RunOutcome(RunContext&, report::ReportSummary&)>& operate,
                 const std::function<SummaryWords(const report::ReportSummary&)>& words) {
    // Checked before anything is built, so a wrong date or closing year changes nothing and gives
    // exit 2.
    if (!withinOpeningYear(clock.now(), years)) {
        err << translated(
                   "riapri: today ({1}) is not within fiscal year {2}: the run is possible only from 1 January "
                   "to 31 December {2}. Nothing was changed. The year to close comes from the setting "
                   "RIAPRI_CLOSING_YEAR (now {3}) and today from the setting RIAPRI_TODAY when given: change "
                   "the one that is wrong (see riapri --help).",
                   {clock.now().dateOnly().toStorage().substr(0, 10), std::to_string(years.opening()),
                    std::to_string(years.closing)})
            << "\n";
        return ConsoleCannotStart;
    }

    ConsoleOperator ui(
        out, [] { return std::chrono::steady_clock::now(); }, answers);
    RunContext ctx(ui, clock, years);
    // Set before the operation runs, from the Windows version name the platform reports.
    ctx.programFilesName = programFilesFolder(windowsVersionName());
    try {
        report::ReportSummary summary;
        const RunOutcome outcome = operate(ctx, summary);
        if (!summary.safetyCopy.empty()) printSummary(words(summary), summary, out);
        if (outcome != RunOutcome::Completed) return ConsoleFailure;
        // The archives are done, but the record of what was done is missing: the summary says why.
        return !summary.safetyCopy.empty() && summary.reportPath.empty() ? ConsoleCompletedWithoutReport
                                                                         : ConsoleSuccess;
    } catch (const ApplicationEnded&) {
        return ConsoleFailure;
    } catch (const std::exception& failure) {
        // As in the window: a failure that gets past the run's own traps is reported, not lost.
        reportError(ctx, RunProcedure, failure);
        return ConsoleFailure;
    }
}

void printSafetyCopyAndReport(const report::ReportSummary& summary, std::ostream& out) {
    out << "summary: safety copy " << withHostPath(summary.safetyCopy) << "\n"
        << "summary: report "
        << (summary.reportPath.empty() ? "not written: " + summary.problem
                                       : summary.reportPath + " (host: " + summary.reportHostPath + ")")
        << std::endl;
}

std::function<bool(const std::string&)> consoleConfirmation(bool yes, std::istream& in, std::ostream& out) {
    // Confirmed beforehand: every question is answered yes without reading `in`.
    if (yes) return [](const std::string&) { return true; };
    return [&in, &out](const std::string&) {
        out << "[s/N] " << std::flush;
        // Each question reads one answer from `in`; the prompt is flushed first so it shows before
        // the wait.
        return answeredYes(in);
    };
}

std::string confirmationMissing(bool yes, bool terminal, const std::string& operation) {
    // A terminal can be asked, and --yes needs no asking; only the remaining case gets a reason,
    // and an empty result lets the operation start.
    if (yes || terminal) return {};
    return translated("{1} must be confirmed: run it from a terminal, or add --yes", {operation});
}

}  // namespace riapri
