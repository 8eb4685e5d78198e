#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "archive/opening_state.h"
#include "run/fiscal_years.h"

namespace riapri {

// One company of an installation as an operator chooses among them: its number, its name, and
// whether the program opened its new year.
struct CompanyOverview {
    int number = 0;
    std::string name;  // as its closing-year archive gives it; empty when that cannot be read
    archive::OpeningState opening = archive::OpeningState::NotOpened;

    // "N. 3 - Rossi S.r.l.", or "N. 3" when the name is not known.
    std::string shown() const;
};

// The companies with an archive of the closing year or of the opening year, in ascending number,
// read without changing anything (archive::openingState and a read-only look at the company's
// name). An archive that cannot be read leaves the name empty and the state CannotCheck.
std::vector<CompanyOverview> companyOverview(std::string_view rootPath, std::string_view workgroupPath,
                                             const FiscalYears& years);

// Company n as the confirmations name it: "N. 3 - Rossi S.r.l.", from its closing-year archive
// (else its opening year's), read-only; "N. 3" when the name cannot be read.
std::string shownCompany(std::string_view rootPath, int n, const FiscalYears& years);

// Whether some company's opening-year archive holds the program's completed opening: only then
// is there something to carry again or to undo.
bool someOpenedByTheProgram(const std::vector<CompanyOverview>& companies);

}  // namespace riapri
