#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "archive/company.h"

namespace riapri {

class RunContext;

// Whether a company's opening-year archive may be overwritten.
struct OpeningVerdict {
    archive::CompanyState state;         // ToOpen, Opened or Unchecked
    std::optional<std::string> failure;  // Unchecked: the failure reported
};

// The verdict for one company: an opened archive is told in a progress text, one that cannot be
// checked is reported under `procedure` with the archive's path.
OpeningVerdict decideOpening(RunContext& ctx, const archive::Company& company, std::string_view procedure);

// The verdict for every company to open, before anything is copied or overwritten: one company's
// unreadable archive changes nothing for the others. Returns the companies with their states.
archive::Companies decideOpenings(RunContext& ctx, std::vector<archive::Company> companies);

}  // namespace riapri
