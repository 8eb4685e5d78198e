#pragma once

#include <string>
#include <vector>

#include "stock/movement_totals.h"

namespace riapri::db {
class Recordset;
}

namespace riapri::stock {

// What the recomputation writes for one article of the list, in the list's order.
struct ArticleStock {
    std::string progressText;  // "Ripristino in corso articolo: " code " - " description
    DepotTotals totals;
};

// Reads the `count` articles of `list` (CodArt and DescrArt, from its first row on) and pairs
// each with its totals. Raises before anything is written when an article's stock could not be
// written soundly: error 6 for a total that is not a finite number, error 3021 for an article
// that its code would not find (blanks at either end of the code, or another article with the
// same code but for letter case), whose stock would otherwise silently stay as it was.
std::vector<ArticleStock> planWriteBack(db::Recordset& list, long count, const MovementTotals& totals);

// Writes the totals into the current row of `list`: the five stock columns in one update.
void writeStock(db::Recordset& list, const DepotTotals& totals);

}  // namespace riapri::stock
