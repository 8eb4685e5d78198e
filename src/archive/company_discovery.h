#pragma once

#include <string>
#include <string_view>

#include "archive/company.h"

namespace riapri {

class RunContext;

// Every company 1 to 10 whose closing-year archive exists, to open, in number order; the count
// goes to the operator. A company folder that may not be read is reported and left out, and
// the others are found all the same.
archive::Companies discoverCompanies(RunContext& ctx);

// The company folder of company n, or else its closing-year folder, when it exists but may not be
// read (which hides whether its closing-year archive is there), as a Windows path; empty otherwise.
std::string unreadableCompanyFolder(std::string_view rootPath, int n, int closingYear);

}  // namespace riapri
