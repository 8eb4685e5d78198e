#pragma once

#include <string>
#include <string_view>

namespace riapri {

class RunContext;

// Fills the company list with every company 1 to 10 whose closing-year archive exists, counts
// them and shows the count. Starts each run from an empty list and a count of 0. Returns false
// when it reported a failure.
bool discoverCompanies(RunContext& ctx);

// The company folder of company n when it exists but may not be read (which hides whether its
// closing-year archive is there), as a Windows path; empty otherwise.
std::string unreadableCompanyFolder(std::string_view rootPath, int n);

}  // namespace riapri
