#pragma once

#include <iosfwd>
#include <string>

#include "run/fiscal_years.h"
#include "run/run_options.h"

namespace riapri {

class Clock;

struct RestoreCommand {
    std::string copy;    // the safety copy's folder name; empty lists the copies
    bool yes = false;    // confirmed beforehand, for scripts
    RunOptions options;  // the source and the older layout, as for a run
    FiscalYears years;
    int company = 0;  // with a copy: only this company's years come back
};

// `riapri --restore [COPY [--company N]] [--yes]`: without COPY lists the safety copies beside the
// data folder and the year folders set aside in the company folders (app/driver/restore_sources.h);
// with it, restores the data folder, or company N, from the copy (app/driver/data_restore.h),
// confirmed from a terminal or by --yes. What the restore tells is printed: failures on `err`
// after "riapri: ", the rest on `out`. Exit status: 0 restored (or listed), 1 failed or declined
// with the data folder unchanged, 2 cannot start.
int runRestore(const RestoreCommand& command, const Clock& clock, std::istream& in, bool terminal, std::ostream& out,
               std::ostream& err);

}  // namespace riapri
