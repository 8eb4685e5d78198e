#pragma once

#include <string>
#include <vector>

#include "stock/movement_totals.h"

namespace riapri::db {
class Connection;
class Recordset;
}  // namespace riapri::db

namespace riapri::stock {

// What the recomputation writes for one article of the list, in the list's order.
struct ArticleStock {
    bool coded = true;         // false for an article whose code is null: its stock is zero
    std::string code;          // as stored
    std::string progressText;  // "Ripristino in corso articolo: " code " - " description
    DepotTotals totals{};
};

struct WriteBackPlan {
    std::vector<ArticleStock> articles;
    int blankEdgedCodes = 0;  // article codes with blanks at either end
};

// Reads the articles of `archive` in code order (CodArt and DescrArt) and pairs each with its
// totals: those of the movements whose code has the article's key, the code without blanks at
// either end, letter case aside. Raises before anything is written when an article's stock could
// not be written soundly: error 6 for a total that is not a finite number, error 3021 for two
// articles with the same key when movements have that key (which of them they belong to cannot
// be told). Two such articles without movements both get zeros, as does an article without a code.
WriteBackPlan planWriteBack(db::Connection& archive, const MovementTotals& totals);

// The article list's code and stock columns, found once for a pass over its rows.
class StockColumns {
public:
    explicit StockColumns(const db::Recordset& list);

    int code;
    std::array<int, DepotCount> stock;
};

// Writes the article's totals into the current row of `list`, the article list in code order
// (`columns` are its columns): the five stock columns in one update. Raises 3021 when the row is
// not the article's (the list changed while the pass read it).
void writeStock(db::Recordset& list, const StockColumns& columns, const ArticleStock& article);

// Raises 3021: the article list no longer holds what the pass read, at the article `code`.
[[noreturn]] void raiseListChanged(const std::string& code);

}  // namespace riapri::stock
