/*
 * Uses totals made ahead only while the file header still matches theirs, moving them out;
 * otherwise sums now.
 */
#include "stock/totals_ahead.h"

#include <utility>

#include "platform/db/file_header.h"

namespace riapri::stock {

MovementTotals totalsNow(std::optional<MovementTotals::Ahead>& madeAhead, db::Connection& archive) {
    if (madeAhead && madeAhead->header == db::fileHeader(archive)) return std::move(madeAhead->totals);
    return MovementTotals::sum(archive);
}

}  // namespace riapri::stock
