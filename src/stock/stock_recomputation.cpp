#include "stock/stock_recomputation.h"

#include <cstdint>
#include <optional>

#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "run/run_context.h"
#include "stock/movement_totals.h"
#include "stock/stock_write_back.h"

namespace riapri {

namespace {

// The article list in code order, with the columns the pass reads and writes.
constexpr std::string_view ArticleList =
    "select CodArt, DescrArt, Giacenza1, giacenza2, giacenza3, giacenza4, giacenza5 from ANAG_ART order by CodArt";

}  // namespace

Recomputation recomputeStock(RunContext& ctx, db::Connection& archive, int* blankEdgedCodes) {
    return recomputeStock(ctx, archive, blankEdgedCodes, &stock::MovementTotals::sum);
}

Recomputation recomputeStock(RunContext& ctx, db::Connection& archive, int* blankEdgedCodes,
                             const std::function<stock::MovementTotals(db::Connection&)>& totals,
                             stock::StockCorrection* correction) {
    ctx.ui.setPointer(Pointer::Busy);
    db::Recordset articles;
    articles.Open(ArticleList, archive, db::CursorType::Keyset, db::LockType::Optimistic, db::CommandType::Text);

    if (!(articles.RecordCount() > 0)) {
        ctx.ui.messageBox("Nessun Movimento trovato!", MessageStyle::OkExclamation, "");
        // The window closes once the run has returned: the run still needs it.
        ctx.ui.requestClose();
        ctx.ui.setPointer(Pointer::Default);
        return Recomputation::NoArticles;
    }

    // The list is counted once: the pass handles the rows it held when it started. Every total is
    // known, and checked, before the first article is written.
    const long articleCount = articles.RecordCount();
    const stock::WriteBackPlan written = stock::planWriteBack(archive, totals(archive));
    const std::vector<stock::ArticleStock>& plan = written.articles;
    if (blankEdgedCodes) *blankEdgedCodes = written.blankEdgedCodes;

    if (static_cast<long>(plan.size()) < articleCount) stock::raiseListChanged(plan.empty() ? "" : plan.back().code);

    articles.MoveFirst();
    const auto total = static_cast<std::uint64_t>(articleCount);
    ctx.ui.showProgress(ProgressUnit::Articles, 0, total);
    // Found at the first write, where a missing column has always been told.
    std::optional<stock::StockColumns> columns;
    ProgressBurst burst(ctx);
    for (long i = 0; i < articleCount; ++i) {
        const stock::ArticleStock& article = plan[static_cast<std::size_t>(i)];
        ctx.ui.yield();
        ctx.setProgressText(article.progressText);
        if (!columns) columns.emplace(articles);
        if (correction) correction->add(article.code, stock::storedStock(articles, *columns), article.totals);
        stock::writeStock(articles, *columns, article);
        articles.MoveNext();
        ctx.ui.showProgress(ProgressUnit::Articles, static_cast<std::uint64_t>(i) + 1, total);
    }
    burst.finish();

    ctx.ui.notify({RunEvent::Kind::StockRecomputed});
    // The pointer stays busy: the caller's step goes on.
    return Recomputation::Done;
}

}  // namespace riapri
