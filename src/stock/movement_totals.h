#pragma once

#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "stock/depot_code.h"

namespace riapri::db {
class Connection;
}

namespace riapri::stock {

// The stock of one article in depots 1 to 5 (depot 1 first).
using DepotTotals = std::array<double, DepotCount>;

// The plain sums of the stock movements of one archive, per article and depot, made in one pass
// over the movement table. The rules: a movement counts for depot d only when its `Dep` is the
// two characters of d's code (`01` .. `05`); its code matches an article's code whatever the
// letter case of any letter and whatever blanks either code has at its ends; every row counts with its stored quantity
// whatever its kind, load or unload; null quantities add nothing; quantities stored as text count as the engine's sum()
// converts them (see docs/archive-format.md).
class MovementTotals {
public:
    // Reads only. Failures of the database reach the caller.
    static MovementTotals sum(db::Connection& archive);

    // The same totals read from the archive's file through a read-only handle of its own, fit for
    // a thread of their own beside the run's connections, with the file's header as it was while
    // they were read (sqlite::Database::fileHeader). Nothing where they cannot be made that way
    // (see sum()) or the file cannot be read now: the run then sums them itself.
    struct Ahead;
    static std::optional<Ahead> sumAhead(const std::filesystem::path& file);

    // The totals of the article coded `code`, taken without blanks at either end: 0 for a depot
    // without movements. Raises error 6 (Overflow) naming the article and the depot when a total
    // is not a finite number.
    DepotTotals of(std::string_view code) const;

    // Whether any movement of depots 1 to 5 has the key of the article coded `code`.
    bool hasMovements(std::string_view code) const;

    // The same two, for an article whose key (articleKey of its code without blanks at either
    // end) is already made: a pass over every article makes it once.
    DepotTotals ofKey(const std::string& key, std::string_view code) const;
    bool hasKey(const std::string& key) const;

private:
    std::unordered_map<std::string, DepotTotals> byKey_;
};

struct MovementTotals::Ahead {
    MovementTotals totals;
    std::array<unsigned char, 100> header;
};

}  // namespace riapri::stock
