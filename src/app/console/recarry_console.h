#pragma once

#include <iosfwd>

#include "app/console/command_line.h"
#include "run/fiscal_years.h"

namespace riapri {

class Clock;

// `riapri --recarry [--company N[,N...]] [--yes]`: the re-carry (app/driver/recarry_driver.h) from
// the console, confirmed beforehand with --yes or asked on the terminal `in`; without either it does
// not start (exit 2). Progress and messages as the unattended run prints them, then the summary
// lines: companies carried again, unchanged, not opened and failed; quantities changed; the safety
// copy; the report. Exit status as a run.
int runRecarryConsole(const CommandLine& commandLine, const FiscalYears& years, const Clock& clock, std::istream& in,
                      bool terminal, std::ostream& out, std::ostream& err);

}  // namespace riapri
