#include "stock/stock_totals.h"

#include "run/run_context.h"
#include "stock/depot_code.h"
#include "stock/depot_totals.h"
#include "stock/quoted_code.h"
#include "stock/reopen.h"

namespace riapri {

namespace stock {

namespace {
constexpr std::string_view CommandHead =
    "select sum(Qta) as QtaRecuperata from MOV_MAG where (MOV_MAG.CodArt='";
constexpr std::string_view CommandDepot = "' and MOV_MAG.Dep ='";
constexpr std::string_view CommandTail = "')";
}  // namespace

void DepotTotals::read(RunContext& ctx, db::Connection& Db, std::string_view quotedCode) {
    command_.assign(CommandHead).append(quotedCode).append(CommandDepot);
    const std::size_t depotAt = command_.size();
    for (int depot = 1; depot <= DepotCount; ++depot) {
        ctx.ui.yield();
        ctx.Giacenze[depot] = 0;
        command_.resize(depotAt);
        command_.append(depotCode(depot)).append(CommandTail);
        reopen(ctx.RsSomma, command_, Db, db::CursorType::ForwardOnly, db::LockType::ReadOnly,
               db::CommandType::Text);
        // Both halves of the test are evaluated, so a result without a row fails on the field
        // rather than passing for an empty depot. A forward-only count of -1 passes the first.
        const long count = ctx.RsSomma.RecordCount();
        const db::Value sum = ctx.RsSomma.Field("QtaRecuperata");
        if (count != 0 && !sum.isNull()) ctx.Giacenze[depot] = sum.toDouble();
    }
}

}  // namespace stock

void LEGGO_MOVIMENTI(RunContext& ctx, db::Connection& Db) {
    stock::DepotTotals totals;
    totals.read(ctx, Db, stock::quotedArticleCode(ctx.CodiceArticolo));
}

}  // namespace riapri
