#include "stock/opening_movement_row.h"

#include <string>

#include "platform/clock.h"
#include "platform/db/recordset.h"
#include "riapri/years.h"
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

OpeningMovementRow::OpeningMovementRow(const Clock& clock)
    : clock_(clock), openingDate_("01/01/" + std::to_string(OpeningYear)) {}

void OpeningMovementRow::write(db::Recordset& movements, const db::Recordset& article, int depot,
                               const db::Value& number, const db::Value& quantity) const {
    const DateTime now = clock_.now();
    movements.AddNew();
    movements.SetField("Progr_Mov_Mag", number);
    movements.SetField("DataMov", openingDate_);
    movements.SetField("DEP", db::Value(std::string(depotCode(depot))));
    movements.SetField("Carico_Scarico", Load);
    movements.SetField("DescrMov", Description);
    movements.SetField("oRAMov", DateTime::timeOfDay(now.hour, now.minute, now.second));
    movements.SetField("TipoMov", OpeningType);
    movements.SetField("CodCliFor", Supplier);
    movements.SetField("TipoCliFor", SupplierKind);
    movements.SetField("TipoDoc", OpeningType);
    movements.SetField("DataDoc", openingDate_);
    movements.SetField("CodArt", article.Field("CodArt"));
    movements.SetField("CodIva", article.Field("CodIva"));
    movements.SetField("CostoMedio", article.Field("CostoMedio"));
    movements.SetField("CostoUltimo", article.Field("CostoUltimo"));
    movements.SetField("CostoStandard", article.Field("CostoStandard"));
    movements.SetField("Qta", quantity);
    movements.SetField("NumDoc", DocumentNumber);
    movements.Update();
}

db::Value nextMovementNumber(const db::Value& number) {
    if (number.isNull()) return db::Null;
    if (number.isInteger()) return number.asInteger() + 1;
    return number.toDouble() + 1;
}

}  // namespace riapri::stock
