#pragma once

#include <array>
#include <optional>
#include <string_view>

#include "platform/db/value.h"

namespace riapri {
class Clock;
namespace db {
class Recordset;
}
}  // namespace riapri

namespace riapri::stock {

// The columns an opening movement sets, in the order it sets them.
inline constexpr std::array<std::string_view, 18> OpeningMovementColumns{
    "Progr_Mov_Mag", "DataMov",    "DEP",         "Carico_Scarico", "DescrMov", "oRAMov",
    "TipoMov",       "CodCliFor",  "TipoCliFor",  "TipoDoc",        "DataDoc",  "CodArt",
    "CodIva",        "CostoMedio", "CostoUltimo", "CostoStandard",  "Qta",      "NumDoc"};

// The opening movements of one article and depot each: a load dated 1 January of the opening year
// that carries the closing stock over, written into `movements` (the movement table, open while
// this lives). The values that are the same for every row are made once, the places of the
// columns found at the first row (a table without one of them takes rows only if there are none).
class OpeningMovementRow {
public:
    OpeningMovementRow(const Clock& clock, int openingYear, db::Recordset& movements);

    // Adds the row and stores it. `article` holds the article's values as read: CodArt, CodIva,
    // CostoMedio, CostoUltimo and CostoStandard; `number` is the movement counter's value.
    void write(const std::array<db::Value, 5>& article, int depot, const db::Value& number,
               const db::Value& quantity) const;

private:
    const Clock& clock_;
    const db::Value openingDate_;
    db::Recordset& movements_;
    mutable std::optional<std::array<int, OpeningMovementColumns.size()>> columns_;
};

// The counter after a movement took `number`: one more, kept in its own kind of number. A null
// counter stays null, as adding to a null does in the suite's code.
db::Value nextMovementNumber(const db::Value& number);

}  // namespace riapri::stock
