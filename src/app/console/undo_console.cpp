#include "app/console/undo_console.h"

#include <istream>
#include <ostream>
#include <string>

#include "app/console/console_ending.h"
#include "app/console/console_operator.h"
#include "app/console/terminal_answer.h"
#include "app/driver/undo_opening.h"
#include "run/os_name.h"
#include "run/run_context.h"
#include "run/window_load.h"

namespace riapri {

namespace {

constexpr int CannotStart = 2;

}  // namespace

int runUndoOpeningConsole(const CommandLine& commandLine, const FiscalYears& years, const Clock& clock,
                          std::istream& in, bool terminal, std::ostream& out, std::ostream& err) {
    if (!withinOpeningYear(clock.now(), years)) {
        err << "riapri: today (" << clock.now().dateOnly().toStorage().substr(0, 10) << ") is not within fiscal year "
            << years.opening() << ": an opening can be undone only from 1 January to 31 December " << years.opening()
            << ". Nothing was changed.\n";
        return CannotStart;
    }
    if (!commandLine.yes && !terminal) {
        err << "riapri: undoing an opening must be confirmed: run it from a terminal, or add --yes. Nothing was "
               "changed.\n";
        return CannotStart;
    }
    const int company = commandLine.companies.front();
    bool typedMissing = false;
    ConsoleOperator::Answers answers;
    answers.yesNo = [&](const std::string&) {
        if (commandLine.yes) return true;
        out << "[s/N] " << std::flush;
        return answeredYes(in);
    };
    answers.typed = [&](const std::string&, const std::string& expected) {
        if (commandLine.withYearWork) return true;
        if (!terminal) {
            typedMissing = true;
            return false;
        }
        out << "digitare il numero dell'azienda: " << std::flush;
        return typedLine(in) == expected;
    };
    ConsoleOperator ui(
        out, [] { return std::chrono::steady_clock::now(); }, answers);
    RunContext ctx(ui, clock, years);
    ctx.programFilesName = programFilesFolder(windowsVersionName());
    report::ReportSummary summary;
    const int status =
        consoleExitStatus(ctx, [&] { return runUndoOpening(ctx, commandLine.options(), company, &summary); });
    if (typedMissing) {
        err << "riapri: the " << years.opening() << " archive of company " << company
            << " holds work of its own: add --with-year-work to confirm that it leaves the live archive (or run "
               "from a terminal). Nothing was changed.\n";
        return CannotStart;
    }
    if (!summary.safetyCopy.empty()) {
        out << "summary: companies set aside " << summary.setAside << ", failed " << summary.failed
            << (summary.stopped ? " (stopped)" : "") << "\n";
        for (const std::string& folder : summary.setAsideFolders) out << "summary: set aside " << folder << "\n";
        printCopyAndReport(out, summary);
    }
    return status;
}

}  // namespace riapri
