#pragma once

#include <iosfwd>
#include "run/fiscal_years.h"
#include "run/run_options.h"

namespace riapri {

class Clock;

// `riapri --preview [--source LOCAL|SERVER] [--zeta] [--format json]`: prints per company what a
// run would do (app/driver/preview_opening.h) and the figures it would leave, then the warnings, and changes nothing at
// all: no file is created, written or touched, databases are opened read-only. Exit status: 0 a run would succeed
// without warnings, 3 it would succeed with warnings, 1 some company would fail, 2 a run could not start (installation
// not found, today outside the opening year).
int runPreview(const RunOptions& options, bool json, const FiscalYears& years, const Clock& clock, std::ostream& out,
               std::ostream& err);

}  // namespace riapri
