/*
 * Writes the safety copy line, then the report path or "not written: " with the recorded problem.
 */
#include "app/console/summary_lines.h"

#include <ostream>

namespace riapri {

void printCopyAndReport(std::ostream& out, const report::ReportSummary& summary) {
    out << "summary: safety copy " << summary.safetyCopy << "\n"
        << "summary: report " << (summary.reportPath.empty() ? "not written: " + summary.problem : summary.reportPath)
        << std::endl;
}

}  // namespace riapri
