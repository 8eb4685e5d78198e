#pragma once

#include <iosfwd>
#include <string>
#include <vector>

#include "report/archive_figures.h"
#include "run/fiscal_years.h"
#include "run/run_options.h"

namespace riapri {

class Clock;
struct InstallationPlace;

// What a run would do with one company, read from its archives without changing anything.
struct CompanyPreview {
    enum class Action { Open, PassOver, Fail };
    int number = 0;
    std::string name;
    std::string archive;  // the closing-year archive, as a Windows path
    Action action = Action::Open;
    std::string why;  // PassOver and Fail: the reason
    report::CarryFigures carry;
    std::vector<report::TableRows> purged;
    std::vector<report::Counter> countersReset;  // those not already 0
    std::vector<report::Warning> warnings;
};

// Every company a run would find, in ascending number, for an installation already located.
std::vector<CompanyPreview> previewCompanies(const InstallationPlace& place, const FiscalYears& years);

// `riapri --preview [--source LOCAL|SERVER] [--zeta] [--format json]`: prints per company what a
// run would do and the figures it would leave, then the warnings, and changes nothing at all: no
// file is created, written or touched, databases are opened read-only. Exit status: 0 a run would
// succeed without warnings, 3 it would succeed with warnings, 1 some company would fail, 2 a run
// could not start (installation not found, today outside the opening year).
int runPreview(const RunOptions& options, bool json, const FiscalYears& years, const Clock& clock, std::ostream& out,
               std::ostream& err);

}  // namespace riapri
