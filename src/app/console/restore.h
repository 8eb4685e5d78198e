#pragma once

#include <iosfwd>
#include <string>

#include "run/fiscal_years.h"
#include "run/run_options.h"

namespace riapri {

class Clock;

struct RestoreRequest {
    std::string copy;    // the safety copy's folder name; empty lists the copies
    bool yes = false;    // confirmed beforehand, for scripts
    RunOptions options;  // the source and the older layout, as for a run
    FiscalYears years;
    int company = 0;  // with a copy: only this company's years come back (company_restore.h)
};

// `riapri --restore [COPY [--company N]] [--yes]`: without COPY lists the safety copies beside the data
// folder; with it, brings the data folder back to exactly the copy's content, after a safety
// copy of the current data folder and the operator's confirmation (from a terminal, or --yes).
// A restore killed at any moment leaves the data folder as it was or as the copy; the next
// `riapri --restore` clears what it left. Only a whole copy is taken (the system database and the
// workgroup file where they lie in the data folder, and a company's closing-year archive, each
// readable); a copy holding a link that leads out of the installation, directly or through links
// it reaches, is refused. Run and restore share the installation's lock (run/installation_lock.h). Exit status: 0
// restored (or listed), 1 failed with the data folder unchanged, 2 cannot start.
int runRestore(const RestoreRequest& request, const Clock& clock, std::istream& in, bool terminal, std::ostream& out,
               std::ostream& err);

}  // namespace riapri
