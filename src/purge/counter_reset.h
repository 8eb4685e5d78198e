#pragma once

namespace riapri {

class RunContext;
namespace db {
class Connection;
}

// Sets the 30 counters of the first row of CONTATORI to 0, inside the caller's transaction.
// Failures reach the caller.
void resetCounters(RunContext& ctx, db::Connection& connection);

}  // namespace riapri
