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

OpeningMovementRow::OpeningMovementRow(const Clock& clock, int openingYear)
    : clock_(clock), openingDate_("01/01/" + std::to_string(openingYear)) {}

void OpeningMovementRow::write(db::Recordset& movements, const db::Recordset& article, int depot,
                               const db::Value& number, const db::Value& quantity) const {
    write(movements,
          {article.Field("CodArt"), article.Field("CodIva"), article.Field("CostoMedio"), article.Field("CostoUltimo"),
           article.Field("CostoStandard")},
          depot, number, quantity);
}

void OpeningMovementRow::write(db::Recordset& movements, const std::array<db::Value, 5>& article, int depot,
                               const db::Value& number, const db::Value& quantity) const {
    const DateTime now = clock_.now();
    const std::array<db::Value, OpeningMovementColumns.size()> values{
        number,      openingDate_, db::Value(std::string(depotCode(depot))),
        Load,        Description,  DateTime::timeOfDay(now.hour, now.minute, now.second),
        OpeningType, Supplier,     SupplierKind,
        OpeningType, openingDate_, article[0],
        article[1],  article[2],   article[3],
        article[4],  quantity,     DocumentNumber};
    movements.AddNew();
    for (std::size_t i = 0; i < values.size(); ++i) movements.SetField(OpeningMovementColumns[i], values[i]);
    movements.Update();
}

db::Value nextMovementNumber(const db::Value& number) {
    if (number.isNull()) return db::Null;
    if (number.isInteger()) return number.asInteger() + 1;
    return number.toDouble() + 1;
}

}  // namespace riapri::stock
