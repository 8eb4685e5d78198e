/*
 * Runs the undo of one company's opening from the console. It first stops, before anything
 * changes, when the Yes/No confirmation can be had neither from --yes nor from a terminal. It then
 * builds the answers the run asks for and runs runUndoOpening inside runInConsole. The run's
 * summary is turned into counted words. A typed confirmation asked without a terminal is only
 * recorded in a flag, and after the run that flag turns the status into ConsoleCannotStart.
 */
#include "app/console/undo_console.h"

#include <istream>
#include <ostream>
#include <string>

#include "app/console/console_run.h"
#include "app/console/terminal_answer.h"
#include "app/driver/undo_opening.h"
#include "run/translation.h"

namespace riapri {

int runUndoOpeningConsole(const CommandLine& commandLine, const FiscalYears& years, const Clock& clock,
                          std::istream& in, bool terminal, std::ostream& out, std::ostream& err) {
    // A non-empty text names the missing confirmation; nothing has run yet.
    if (const std::string missing = confirmationMissing(commandLine.yes, terminal, translated("undoing an opening"));
        !missing.empty()) {
        err << translated("riapri: {1}. Nothing was changed.", {missing}) << "\n";
        return ConsoleCannotStart;
    }
    // Only the first company number on the command line is used; front() needs the list to be
    // non-empty.
    const int company = commandLine.companies.front();
    bool typedMissing = false;
    ConsoleOperator::Answers answers;
    answers.yesNo = consoleConfirmation(commandLine.yes, in, out);
    // The prompt argument is ignored, and the typed line must equal `expected` exactly.
    answers.typed = [&](const std::string&, const std::string& expected) {
        if (commandLine.withYearWork) return true;
        // Without a terminal this declines and records why, so the message after the run can name
        // --with-year-work.
        if (!terminal) {
            typedMissing = true;
            return false;
        }
        out << "digitare il numero dell'azienda: " << std::flush;
        return typedLine(in) == expected;
    };
    const int status = runInConsole(
        years, clock, answers, out, err,
        [&](RunContext& ctx, report::ReportSummary& summary) {
            return runUndoOpening(ctx, commandLine.options(), company, &summary);
        },
        [](const report::ReportSummary& summary) {
            // The words count the set-aside and failed companies, with one more line for each
            // folder set aside.
            SummaryWords words{{{"set aside", summary.setAside}, {"failed", summary.failed}}, " (stopped)", {}};
            for (const std::string& folder : summary.setAsideFolders) words.lines.push_back("set aside " + folder);
            return words;
        });
    // Checked after the run, so this status replaces whatever the declined run returned.
    if (typedMissing) {
        err << translated(
                   "riapri: the {1} archive of company {2} holds work of its own: add --with-year-work to "
                   "confirm that it leaves the live archive (or run from a terminal). Nothing was changed.",
                   {std::to_string(years.opening()), std::to_string(company)})
            << "\n";
        return ConsoleCannotStart;
    }
    return status;
}

}  // namespace riapri
