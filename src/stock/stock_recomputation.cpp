#include "stock/stock_recomputation.h"

#include <cstdint>

#include "run/run_context.h"
#include "stock/depot_totals.h"
#include "stock/quoted_code.h"
#include "stock/reopen.h"
#include "stock/stock_write_back.h"

namespace riapri {

Recomputation RIPRISTINA_MAGAZZINO(RunContext& ctx, db::Connection& Db, const std::string& /*Numero_Azienda*/) {
    ctx.ui.setPointer(Pointer::Busy);
    stock::reopen(ctx.RsArticoli, "select * from ANAG_ART order by CodArt", Db, db::CursorType::Static,
                  db::LockType::ReadOnly, db::CommandType::Text);
    stock::reopen(ctx.RsAnagrafica, "ANAG_ART", Db, db::CursorType::Static, db::LockType::Pessimistic,
                  db::CommandType::Table);

    if (!(ctx.RsArticoli.RecordCount() > 0)) {
        ctx.ui.messageBox("Nessun Movimento trovato!", MsgStyle::OkExclamation, "");
        // The window closes once the run has returned: the run still needs it.
        ctx.ui.requestClose();
        ctx.ui.setPointer(Pointer::Default);
        return Recomputation::NoArticles;
    }

    ctx.RsArticoli.MoveFirst();
    // The list is counted once: the pass handles the rows it held when it started.
    const long articleCount = ctx.RsArticoli.RecordCount();
    stock::DepotTotals totals;
    stock::StockWriteBack writeBack;
    const auto total = static_cast<std::uint64_t>(articleCount);
    ctx.ui.showProgress(ProgressUnit::Articles, 0, total);
    for (long i = 1; i <= articleCount; ++i) {
        ctx.ui.yield();
        ctx.CodiceArticolo = ctx.RsArticoli.Field("CodArt").toText();
        const std::string quotedCode = stock::quotedArticleCode(ctx.CodiceArticolo);
        totals.read(ctx, Db, quotedCode);
        writeBack.write(ctx, quotedCode);
        ctx.RsArticoli.MoveNext();
        ctx.ui.showProgress(ProgressUnit::Articles, static_cast<std::uint64_t>(i), total);
    }

    ctx.ui.setTicked(Control::chkRipristinoMagazzino, true);
    ctx.ui.setEnabled(Control::cmd, true);
    // The pointer stays busy: the caller's step goes on.
    return Recomputation::Done;
}

}  // namespace riapri
