#include "stock/movement_totals.h"

#include <cmath>
#include <limits>

#include "platform/db/recordset.h"
#include "platform/error.h"
#include "platform/error_codes.h"
#include "platform/text/vb_text.h"
#include "stock/article_key.h"

namespace riapri::stock {

namespace {

// One row per code, byte for byte, and depot: the depot number comes from the engine's own
// comparison of `Dep` with each code, the same comparison a query of one article's depot makes.
// Codes that differ only in the case of letters are added together afterwards, by the article
// key; grouping by the bytes spares the sort the archive's case-blind comparison. One sequential
// read of the table and a sort cost less than walking the code index, which visits the rows in no
// order of the file.
std::string groupedSums() {
    std::string depotOf = "case";
    for (int depot = 1; depot <= DepotCount; ++depot) {
        depotOf += " when Dep = '" + std::string(depotCode(depot)) + "' then " + std::to_string(depot);
    }
    depotOf += " end";
    return "select CodArt, Depot, sum(Qta) as Total, count(Qta) as Summed from (select CodArt collate binary as "
           "CodArt, " +
           depotOf + " as Depot, Qta from MOV_MAG not indexed) where Depot is not null group by CodArt, Depot";
}

}  // namespace

MovementTotals MovementTotals::sum(db::Connection& archive) {
    static const std::string query = groupedSums();
    MovementTotals totals;
    db::Recordset rows;
    rows.Open(query, archive, db::CursorType::ForwardOnly, db::LockType::ReadOnly, db::CommandType::Text);
    while (!rows.IsEOF()) {
        const db::Value code = rows.Field("CodArt");
        if (!code.isNull()) {
            const auto depot = static_cast<std::size_t>(rows.Field("Depot").toInteger() - 1);
            const db::Value total = rows.Field("Total");
            // The engine gives no number for a sum that is not one (infinity minus infinity):
            // such a total is marked, never taken for an empty depot.
            const double value = !total.isNull()                        ? total.toDouble()
                                 : rows.Field("Summed").toInteger() > 0 ? std::numeric_limits<double>::quiet_NaN()
                                                                        : 0.0;
            // A code with blanks at either end is the same article's code without them.
            // Every group holds a movement: a key is in the map only where movements have it.
            totals.byKey_[articleKey(text::Trim(code.toText()))][depot] += value;
        }
        rows.MoveNext();
    }
    return totals;
}

DepotTotals MovementTotals::of(std::string_view code) const {
    const auto found = byKey_.find(articleKey(text::Trim(code)));
    if (found == byKey_.end()) return DepotTotals{};
    const DepotTotals& totals = found->second;
    for (int depot = 1; depot <= DepotCount; ++depot) {
        if (!std::isfinite(totals[static_cast<std::size_t>(depot - 1)])) {
            throw Error(errc::Overflow, "the movements of article " + std::string(code) + " in depot " +
                                            std::string(depotCode(depot)) + " do not add up to a finite quantity");
        }
    }
    return totals;
}

bool MovementTotals::hasMovements(std::string_view code) const {
    const auto found = byKey_.find(articleKey(text::Trim(code)));
    return found != byKey_.end();
}

}  // namespace riapri::stock
