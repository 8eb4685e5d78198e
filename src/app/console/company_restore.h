#pragma once

#include <iosfwd>
#include <string>

#include "run/fiscal_years.h"

namespace riapri {

class Clock;
struct InstallationPlace;

// What `riapri --restore COPY --company N` does once the restore has found the installation, holds
// its lock and has checked that COPY is a whole copy without links leading out: company N's
// closing- and opening-year folders come back from the copy, after a new safety copy of the data
// folder and the confirmation (`yes`, or a terminal's answer on `in`). The company's present year
// folders are set aside in its folder (Sostituita_<closing>_... and Annullata_<opening>_..., see
// layout::setAsideYearName), never deleted; the copy's are staged beside them and put in place
// by journalled renames (archive/year_folder_swap.h), so that a restore killed at any moment is
// finished at the next start. Other companies are untouched. A copy without the company's
// closing-year folder is refused. Exit status: 0 restored, 1 failed or declined with the company
// unchanged.
struct CompanyRestore {
    const InstallationPlace& place;
    std::string copy;  // the copy's folder name
    int company = 0;
    FiscalYears years;
};
int restoreCompany(const CompanyRestore& restore, bool yes, const Clock& clock, std::istream& in, std::ostream& out,
                   std::ostream& err);

}  // namespace riapri
