/*
 * Entry point of the unattended mode. The first overload reads the arguments and the fiscal years,
 * turning any Error into a failure to start, then passes them to the second. The second runs the
 * reopening through runInConsole with default answers and the words for its summary: companies
 * opened, passed over, failed, not reached, and the articles carried.
 */
#include "app/console/unattended.h"

#include <ostream>

#include "app/console/console_run.h"
#include "app/driver/run_driver.h"
#include "platform/error.h"
#include "riapri/years.h"
#include "run/settings.h"
#include "run/translation.h"

namespace riapri {

int runUnattended(const std::vector<std::string>& arguments, const Clock& clock, std::ostream& out, std::ostream& err) {
    CommandLine commandLine;
    FiscalYears years;
    // The settings-based years are read inside the same try as the arguments, so a bad setting
    // ends with the same cannot-start status and the same "see riapri --help" hint as a bad
    // argument.
    try {
        commandLine = readCommandLine(arguments);
        years = fiscalYears(installedSettings(), clock);
    } catch (const Error& bad) {
        err << translated("riapri: {1} (see riapri --help)", {bad.description()}) << "\n";
        return ConsoleCannotStart;
    }
    return runUnattended(commandLine, years, clock, out, err);
}

int runUnattended(const CommandLine& commandLine, const FiscalYears& years, const Clock& clock, std::ostream& out,
                  std::ostream& err) {
    return runInConsole(
        years, clock, {}, out, err,
        [&commandLine](RunContext& ctx, report::ReportSummary& summary) {
            return runReopening(ctx, commandLine.options(), &summary);
        },
        [](const report::ReportSummary& summary) {
            return SummaryWords{
                {{"opened", summary.opened}, {"passed over", summary.passedOver}, {"failed", summary.failed}},
                ", not treated " + std::to_string(summary.notReached) + " (run stopped)",
                {"articles carried " + std::to_string(summary.articlesCarried)}};
        });
}

}  // namespace riapri
