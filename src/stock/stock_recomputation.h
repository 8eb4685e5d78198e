#pragma once

#include <functional>

#include "stock/movement_totals.h"
#include "stock/stock_correction.h"

namespace riapri {

class RunContext;
namespace db {
class Connection;
}

enum class Recomputation {
    Done,        // every article's stock columns rewritten
    NoArticles,  // the article table was empty: warned, and the window asked to close
};

// Rewrites the five stock columns of every article from the sums of its movements. Failures
// reach the caller. `blankEdgedCodes`, when given, receives how many article codes have blanks
// at either end (they are matched without them).
Recomputation recomputeStock(RunContext& ctx, db::Connection& archive, int* blankEdgedCodes = nullptr);

// The same pass with the movement totals that `totals` gives for the archive. It is called once
// the pass has read the article list, inside the caller's transaction when there is one (no other
// user can change the archive from then on), and before anything is written. `correction`, when
// given, receives what the pass changed: each article's stock columns are read as stored right
// before they are written, in the same transaction, so that they are what the pass replaced.
Recomputation recomputeStock(RunContext& ctx, db::Connection& archive, int* blankEdgedCodes,
                             const std::function<stock::MovementTotals(db::Connection&)>& totals,
                             stock::StockCorrection* correction = nullptr);

}  // namespace riapri
