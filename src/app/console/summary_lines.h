#pragma once

#include <iosfwd>

#include "report/run_record.h"

namespace riapri {

// The last two "summary:" lines of every console operation that made a safety copy: the copy,
// and the reconciliation report (or why it was not written).
void printCopyAndReport(std::ostream& out, const report::ReportSummary& summary);

}  // namespace riapri
