#pragma once

#include <string>

namespace riapri {

class RunContext;

// Empties the company's opening-year archive of the closing year's movements, documents and
// old due dates and resets its counters, all or nothing. Returns false when it reported a failure.
bool purgeOpeningArchive(RunContext& ctx, const std::string& companyFolder);

}  // namespace riapri
