/*
 * Console front for the re-carry. It refuses to start without a way to confirm, and feeds the
 * confirmation answer into the operator's yes/no answers. It then hands runInConsole two lambdas:
 * one runs the re-carry and fills the report summary, the other turns that summary into the
 * summary words.
 */
#include "app/console/recarry_console.h"

#include <ostream>

#include "app/console/console_run.h"
#include "app/driver/recarry_driver.h"
#include "run/translation.h"

namespace riapri {

int runRecarryConsole(const CommandLine& commandLine, const FiscalYears& years, const Clock& clock, std::istream& in,
                      bool terminal, std::ostream& out, std::ostream& err) {
    // An empty string means a confirmation is available; otherwise it holds the reason, and the
    // re-carry never runs.
    if (const std::string missing = confirmationMissing(commandLine.yes, terminal, translated("a re-carry"));
        !missing.empty()) {
        err << translated("riapri: {1}; nothing was changed", {missing}) << "\n";
        return ConsoleCannotStart;
    }
    ConsoleOperator::Answers answers;
    answers.yesNo = consoleConfirmation(commandLine.yes, in, out);
    return runInConsole(
        years, clock, answers, out, err,
        [&commandLine](RunContext& ctx, report::ReportSummary& summary) {
            return runRecarry(ctx, commandLine.options(), commandLine.companies, &summary);
        },
        [](const report::ReportSummary& summary) {
            // Counts by outcome, then the companies not reached because the re-carry stopped, then
            // the number of carried quantities changed.
            return SummaryWords{{{"carried again", summary.recarried},
                                 {"unchanged", summary.unchanged},
                                 {"not opened", summary.notOpened},
                                 {"failed", summary.failed}},
                                ", not treated " + std::to_string(summary.notReached) + " (stopped)",
                                {"quantities changed " + std::to_string(summary.quantitiesChanged)}};
        });
}

}  // namespace riapri
