#pragma once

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

}  // namespace riapri
