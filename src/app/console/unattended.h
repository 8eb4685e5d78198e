#pragma once

#include <iosfwd>
#include <string>
#include <vector>

#include "app/console/command_line.h"
#include "run/fiscal_years.h"

namespace riapri {

class Clock;

// The unattended mode: `riapri --unattended [--source LOCAL|SERVER] [--zeta]`. Runs the same
// run as the window's button, answering Yes to the confirmation and OK to every other box.
// Exit status: 0 when the run ends with the success texts, 1 when a step reported a failure or
// the run stopped early, 2 when it could not start (bad arguments, outside the opening year).
int runUnattended(const std::vector<std::string>& arguments, const Clock& clock, std::ostream& out, std::ostream& err);
// The same, for arguments already read.
int runUnattended(const CommandLine& commandLine, const FiscalYears& years, const Clock& clock, std::ostream& out,
                  std::ostream& err);

}  // namespace riapri
