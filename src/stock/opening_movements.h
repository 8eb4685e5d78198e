#pragma once

#include <optional>
#include <string>

namespace riapri {

class RunContext;

// Writes one opening stock movement per article and depot 1 and 2 with stock into the
// opening-year archive of `company`, then recomputes that archive's stock. Returns the failure it
// reported, or nothing when the opening is complete. Throws ApplicationEnded when the opening
// movements already exist.
std::optional<std::string> createOpeningMovements(RunContext& ctx, int company);

}  // namespace riapri
