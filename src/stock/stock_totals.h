#pragma once

namespace riapri {

class RunContext;
namespace db {
class Connection;
}

// Sums the movements of ctx.CodiceArticolo per depot 1 to 5 into ctx.Giacenze slots 1 to 5.
// Failures reach the caller.
void LEGGO_MOVIMENTI(RunContext& ctx, db::Connection& Db);

}  // namespace riapri
