#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "stock/movement_totals.h"
#include "stock/stock_write_back.h"

namespace riapri::db {
class Connection;
class Recordset;
class Value;
}  // namespace riapri::db

namespace riapri::stock {

// An article whose stored stock a recomputation changes, depot by depot.
struct CorrectedArticle {
    std::string code;  // as stored
    DepotTotals before{};
    DepotTotals after{};
};

// What recomputing an archive's stored stock from its movements changes: the stock of each depot
// as stored before and as recomputed, and the articles whose stored stock changes. Correcting the
// stored stock is what the recomputation is for, so a difference is a fact to show, not an error.
struct StockCorrection {
    // The articles listed by name, in the order of the article list; the others are counted.
    static constexpr std::size_t ListedArticles = 20;

    DepotTotals storedBefore{};  // the stored stock columns summed, an empty one as 0
    DepotTotals recomputed{};    // the totals written
    long long articles = 0;      // the articles of the list
    long long articlesChanged = 0;
    long long notNumbers = 0;             // stored values that were no number: left out of storedBefore
    std::vector<CorrectedArticle> first;  // the first ListedArticles articles changed

    // One article of the list, in order: `before` as stored (storedQuantity), `after` as written.
    void add(const std::string& code, const DepotTotals& before, const DepotTotals& after);
};

// A stored stock column's value as a quantity: 0 for an empty one, the number a text holds, and
// NaN for a text that holds no number.
double storedQuantity(const db::Value& stored);

// The stock columns of the current row of `list` (`columns` are its columns), as quantities.
DepotTotals storedStock(const db::Recordset& list, const StockColumns& columns);

// Whether a recomputed quantity changes the stored one: a change smaller than the rounding of
// the sums themselves is none.
bool changesStock(double before, double after);

// What the recomputation would change in `archive`, read without a change: the same plan of
// totals the recomputation makes (planWriteBack), against the stock columns as stored now.
// Raises where the recomputation would raise, before anything.
StockCorrection foreseenCorrection(db::Connection& archive);

}  // namespace riapri::stock
