#pragma once

#include <string>

namespace riapri {

class RunContext;

// Writes one opening stock movement per article and depot 1 and 2 with stock into the
// opening-year archive, then recomputes that archive's stock. Returns false when it reported a
// failure. Throws ApplicationEnded when the opening movements already exist.
bool createOpeningMovements(RunContext& ctx, const std::string& companyFolder);

}  // namespace riapri
