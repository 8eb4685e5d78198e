#pragma once

#include <functional>
#include <optional>
#include <string>

namespace riapri {

class RunContext;

// Writes one opening stock movement per article and depot 1 and 2 with stock into the
// opening-year archive of `company`, then recomputes that archive's stock. Returns the failure it
// reported, or nothing when the opening is complete. Throws ApplicationEnded when the opening
// movements already exist. `reachTurn` is called right before the opening is committed: what it
// throws, other than a std::exception, leaves with the opening rolled back.
std::optional<std::string> createOpeningMovements(
    RunContext& ctx, int company, const std::function<void()>& reachTurn = [] {});

}  // namespace riapri
