#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/db/value.h"

namespace riapri::db {
class Connection;
}

namespace riapri::stock {

// The tables in which an opening-year archive keeps what the program itself wrote into it: the
// opening movements (number, article code, depot, quantity), the movement counter it left, and
// the article codes the year held at the opening. The suite does not know them and ignores them.
inline constexpr std::string_view RecordMovementsTable = "RIAPRI_MOVIMENTI";
inline constexpr std::string_view RecordArticlesTable = "RIAPRI_ARTICOLI";
inline constexpr std::string_view RecordCounterTable = "RIAPRI_CONTATORE";

// One opening movement the program wrote.
struct RecordedMovement {
    db::Value number;
    std::string code;
    int depot = 1;
    double quantity = 0;
};

// What the program wrote into an opening year: by the opening, then by every re-carry since.
struct OpeningRecord {
    std::vector<RecordedMovement> movements;
    db::Value counter;                  // the movement counter as the last of them left it
    std::vector<std::string> articles;  // the article codes the year held at the opening (and added since)
};

// The record of `openingYear`, or nothing when the year holds none (opened before the record was
// kept, or never opened by the program).
std::optional<OpeningRecord> readOpeningRecord(db::Connection& archive, int openingYear);

// Replaces the record of `openingYear` by `record`, inside the caller's transaction.
void writeOpeningRecord(db::Connection& archive, int openingYear, const OpeningRecord& record);

}  // namespace riapri::stock
