#pragma once

namespace riapri {

class RunContext;

// Fills the company list with every company 1 to 10 whose closing-year archive exists, counts
// them and shows the count. Starts each run from an empty list and a count of 0. Returns false
// when it reported a failure.
bool discoverCompanies(RunContext& ctx);

}  // namespace riapri
