/*
 * Writes opening stock movements into the movement table. Each row joins values that are the same
 * for every opening movement with the article's carried values, the depot code, the number and the
 * quantity, in the order of OpeningMovementColumns. The places of the columns are looked up at the
 * first write and kept, and nextMovementNumber gives the number of the next row.
 */
#include "stock/opening_movement_row.h"

#include <string>

#include "platform/clock.h"
#include "platform/db/recordset.h"
#include "stock/depot_code.h"

namespace riapri::stock {

namespace {
const db::Value Load{"C"};
const db::Value Description{"RIPORTO DA ESERCIZIO PRECEDENTE"};
const db::Value OpeningType{"RIAPERTURA"};
const db::Value Supplier{"TERVAL"};
const db::Value SupplierKind{"F"};
const db::Value DocumentNumber{"0"};
}  // namespace

OpeningMovementRow::OpeningMovementRow(const Clock& clock, int openingYear, db::Recordset& movements)
    : clock_(clock), openingDate_("01/01/" + std::to_string(openingYear)), movements_(movements) {}

void OpeningMovementRow::write(const std::array<db::Value, 5>& article, int depot, const db::Value& number,
                               const db::Value& quantity) const {
    const DateTime now = clock_.now();
    // Each value sits at the index of its column in OpeningMovementColumns: index 2 is DEP and
    // index 16 is Qta, so the two lists must keep the same order.
    const std::array<db::Value, OpeningMovementColumns.size()> values{
        number,      openingDate_, db::Value(std::string(depotCode(depot))),
        Load,        Description,  DateTime::timeOfDay(now.hour, now.minute, now.second),
        OpeningType, Supplier,     SupplierKind,
        OpeningType, openingDate_, article[0],
        article[1],  article[2],   article[3],
        article[4],  quantity,     DocumentNumber};
    // This runs only at the first write; columns_ is mutable so that the const write can fill it.
    if (!columns_) {
        std::array<int, OpeningMovementColumns.size()> found{};
        for (std::size_t i = 0; i < found.size(); ++i) found[i] = movements_.FieldIndex(OpeningMovementColumns[i]);
        columns_ = found;
    }
    movements_.AddNew();
    for (std::size_t i = 0; i < values.size(); ++i) movements_.SetField((*columns_)[i], values[i]);
    movements_.Update();
}

db::Value nextMovementNumber(const db::Value& number) {
    if (number.isNull()) return db::Null;
    // The counter keeps its kind of number: an integer 41 gives 42, and any other value is turned
    // into a double, so 41.5 gives 42.5.
    if (number.isInteger()) return number.asInteger() + 1;
    return number.toDouble() + 1;
}

}  // namespace riapri::stock
