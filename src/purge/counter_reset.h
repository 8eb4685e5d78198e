#pragma once

#include <string>
#include <vector>

namespace riapri {

class RunContext;
namespace db {
class Connection;
}

// The counters that number the new year's documents and movements, in the order they are reset.
// The numbered counter 17 is not among them: it is not a yearly numbering, and older archives
// lack its column.
std::vector<std::string> yearlyCounters();

// Sets the 30 counters of the first row of CONTATORI to 0, inside the caller's transaction.
// Failures reach the caller.
void resetCounters(RunContext& ctx, db::Connection& connection);

}  // namespace riapri
