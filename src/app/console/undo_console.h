#pragma once

#include <iosfwd>

#include "app/console/command_line.h"
#include "run/fiscal_years.h"

namespace riapri {

class Clock;

// `riapri --undo-opening N [--yes] [--with-year-work]`: undoes company N's opening
// (app/driver/undo_opening.h), printing every text as the unattended mode does. --yes answers the
// Yes/No confirmation and --with-year-work the typed one (the company's number) that an opening
// year holding work of its own asks; from a terminal a missing one is asked there ("[s/N]", and
// the company's number typed), without one it stops before any change with status 2, naming the
// flag. Exit status as a run: 0 undone, 1 failed, stopped, declined or nothing to undo, 2 cannot
// start (outside the opening year, a confirmation missing without a terminal).
int runUndoOpeningConsole(const CommandLine& commandLine, const FiscalYears& years, const Clock& clock,
                          std::istream& in, bool terminal, std::ostream& out, std::ostream& err);

}  // namespace riapri
