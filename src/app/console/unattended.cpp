#include "app/console/unattended.h"

#include <ostream>

#include "app/console/console_ending.h"
#include "app/console/console_operator.h"
#include "app/driver/run_driver.h"
#include "platform/error.h"
#include "riapri/years.h"
#include "run/os_name.h"
#include "run/run_context.h"
#include "run/settings.h"
#include "run/window_load.h"

namespace riapri {

namespace {
constexpr int CannotStart = 2;
}  // namespace

int runUnattended(const std::vector<std::string>& arguments, const Clock& clock, std::ostream& out, std::ostream& err) {
    CommandLine commandLine;
    FiscalYears years;
    try {
        commandLine = readCommandLine(arguments);
        years = fiscalYears(installedSettings(), clock);
    } catch (const Error& bad) {
        err << "riapri: " << bad.description() << " (see riapri --help)\n";
        return CannotStart;
    }
    return runUnattended(commandLine, years, clock, out, err);
}

int runUnattended(const CommandLine& commandLine, const FiscalYears& years, const Clock& clock, std::ostream& out,
                  std::ostream& err) {
    if (!withinOpeningYear(clock.now(), years)) {
        err << "riapri: today (" << clock.now().dateOnly().toStorage().substr(0, 10) << ") is not within fiscal year "
            << years.opening() << ": the run is possible only from 1 January to 31 December " << years.opening()
            << ". Nothing was changed.\n";
        return CannotStart;
    }

    ConsoleOperator ui(out);
    RunContext ctx(ui, clock, years);
    ctx.programFilesName = programFilesFolder(windowsVersionName());
    return consoleExitStatus(ctx, [&] {
        report::ReportSummary summary;
        const RunOutcome outcome = runReopening(ctx, commandLine.options(), &summary);
        if (!summary.safetyCopy.empty()) {
            out << "summary: companies opened " << summary.opened << ", passed over " << summary.passedOver
                << ", failed " << summary.failed
                << (summary.stopped ? ", not treated " + std::to_string(summary.notReached) + " (run stopped)" : "")
                << "\n"
                << "summary: articles carried " << summary.articlesCarried << "\n";
            printCopyAndReport(out, summary);
        }
        return outcome;
    });
}

}  // namespace riapri
