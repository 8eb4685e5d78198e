/*
 * Turns a console operation that runs through the driver into an exit status, and prints its last
 * two summary lines with the report's path as written, without a host path beside it.
 */
#include "app/console/console_ending.h"

#include <ostream>

#include "run/error_report.h"
#include "run/operator.h"

namespace riapri {

int consoleExitStatus(RunContext& ctx, const std::function<RunOutcome()>& operation) {
    constexpr int Success = 0;
    constexpr int Failure = 1;
    try {
        return operation() == RunOutcome::Completed ? Success : Failure;
    } catch (const ApplicationEnded&) {
        return Failure;
    } catch (const std::exception& failure) {
        // The failure is reported under the procedure name cmd_Click before 1 is returned, so it
        // reaches the error report and is not lost in the exit status.
        reportError(ctx, "cmd_Click", failure);
        return Failure;
    }
}

void printCopyAndReport(std::ostream& out, const report::ReportSummary& summary) {
    out << "summary: safety copy " << summary.safetyCopy << "\n"
        << "summary: report " << (summary.reportPath.empty() ? "not written: " + summary.problem : summary.reportPath)
        << std::endl;
}

}  // namespace riapri
