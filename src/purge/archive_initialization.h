#pragma once

#include <optional>
#include <string>

namespace riapri {

class RunContext;

// Empties the company's opening-year archive of the closing year's movements, documents and
// old due dates and resets its counters, all or nothing. Returns the failure it reported, or
// nothing when the archive was purged.
std::optional<std::string> purgeOpeningArchive(RunContext& ctx, int company);

}  // namespace riapri
