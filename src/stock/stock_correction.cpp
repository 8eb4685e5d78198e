/*
 * Foretells, without writing, what recomputing an archive's stored stock from its movements would
 * change. foreseenCorrection reads the article list in the recomputation's order and walks it
 * alongside planWriteBack's totals, one article each. For each one it reads the stored columns
 * through storedStock and hands them, with the planned totals, to StockCorrection::add. add sums
 * both sides depot by depot, counts values that hold no number, and keeps the first changed
 * articles. changesStock decides what counts as a change.
 */
#include "stock/stock_correction.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "platform/error.h"
#include "stock/stock_write_back.h"

namespace riapri::stock {

double storedQuantity(const db::Value& stored) {
    if (stored.isNull()) return 0;
    try {
        return stored.toDouble();
    } catch (const Error&) {
        // A text that holds no number becomes NaN instead of a failure, so add can count it and
        // changesStock reports that depot as changed.
        return std::numeric_limits<double>::quiet_NaN();
    }
}

DepotTotals storedStock(const db::Recordset& list, const StockColumns& columns) {
    DepotTotals stock{};
    for (std::size_t d = 0; d < stock.size(); ++d) stock[d] = storedQuantity(list.Field(columns.stock[d]));
    return stock;
}

bool changesStock(double before, double after) {
    // A stored value that was no number is replaced by one.
    if (std::isnan(before) || std::isnan(after)) return true;
    // The tolerance scales with the larger magnitude, never below 1: before 1000000, after
    // 1000000.0000005 differ by 5e-7, under 1e-9 × 1e6 = 1e-3, so no change; near zero it is an
    // absolute 1e-9.
    const double scale = std::max({1.0, std::fabs(before), std::fabs(after)});
    return std::fabs(before - after) > 1e-9 * scale;
}

void StockCorrection::add(const std::string& code, const DepotTotals& before, const DepotTotals& after) {
    ++articles;
    bool changed = false;
    for (std::size_t d = 0; d < before.size(); ++d) {
        // A NaN is counted apart and left out of storedBefore, which would otherwise become NaN
        // for that depot.
        if (std::isnan(before[d])) {
            ++notNumbers;
        } else {
            storedBefore[d] += before[d];
        }
        recomputed[d] += after[d];
        if (changesStock(before[d], after[d])) changed = true;
    }
    if (!changed) return;
    ++articlesChanged;
    // Past ListedArticles, changed articles are only counted in articlesChanged.
    if (first.size() < ListedArticles) first.push_back({code, before, after});
}

StockCorrection foreseenCorrection(db::Connection& archive) {
    db::Recordset list;
    // The recomputation's own list and order: its plan pairs with these rows one for one.
    list.Open("select CodArt, Giacenza1, giacenza2, giacenza3, giacenza4, giacenza5 from ANAG_ART order by CodArt",
              archive, db::CursorType::ForwardOnly, db::LockType::ReadOnly, db::CommandType::Text);
    StockCorrection correction;
    // Without articles the recomputation sums nothing and writes nothing.
    if (list.IsEOF()) return correction;
    // The plan is made only once the list is known to hold articles.
    const WriteBackPlan plan = planWriteBack(archive, MovementTotals::sum(archive));
    const StockColumns columns(list);
    for (const ArticleStock& article : plan.articles) {
        // A plan with more articles than the list means the two reads disagree; the code of the
        // first unmatched article is passed to raiseListChanged.
        if (list.IsEOF()) raiseListChanged(article.code);
        correction.add(article.code, storedStock(list, columns), article.totals);
        list.MoveNext();
    }
    return correction;
}

}  // namespace riapri::stock
