#pragma once

#include <array>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/db/value.h"

namespace riapri::db {
class Connection;
class Recordset;
}  // namespace riapri::db

namespace riapri::stock {

// The closing-year article list the opening movements are made from, with the columns they carry.
inline constexpr std::string_view ClosingStockList =
    "select codart,Giacenza1,Giacenza2,CodIva,CostoStandard,CostoMedio,CostoUltimo from ANAG_ART";

// The stock an article carries into depot 1 or 2 (`article` stands on its row of the closing
// stock list): its stock column, unless null or zero, which carry nothing.
std::optional<db::Value> carriedStock(const db::Recordset& article, int depot);

// An article of the closing stock list, as read once: what its opening movements carry.
struct ClosingArticle {
    std::array<db::Value, 5> carried;               // CodArt, CodIva, CostoMedio, CostoUltimo, CostoStandard
    std::array<std::optional<db::Value>, 2> stock;  // carriedStock of depots 1 and 2
    std::string key;                                // the code's article key (empty for a null code)

    const db::Value& code() const { return carried[0]; }
};

// The closing stock list of `closingArchive`, in the list's order.
std::vector<ClosingArticle> closingArticles(db::Connection& closingArchive);

// One quantity carried into the opening year: an article (its code as stored) and depot 1 or 2.
struct CarriedQuantity {
    std::string code;
    int depot = 1;
    double quantity = 0;
    std::string key;  // the code's article key (stock/article_key.h)
};

// An article key and a depot 1 or 2, and its hash for unordered maps.
using KeyAndDepot = std::pair<std::string, int>;
struct KeyAndDepotHash {
    std::size_t operator()(const KeyAndDepot& k) const noexcept {
        return std::hash<std::string>{}(k.first) ^ static_cast<std::size_t>(k.second);
    }
};

// A carried quantity with its key made from its code.
CarriedQuantity carriedQuantity(std::string code, int depot, double quantity);

// One carried quantity that changed: before and after (0 where there was no movement).
struct CarriedChange {
    std::string article;  // the code as stored
    int depot = 1;
    double before = 0;
    double after = 0;
};

// The totals of depots 1 and 2 that the opening movements carry.
struct CarriedTotals {
    double depot1 = 0;
    double depot2 = 0;
};

// What carrying the stock again would change.
struct CarryComparison {
    std::vector<CarriedChange> changes;  // by article code, then depot
    CarriedTotals before;
    CarriedTotals after;
};

// What the closing stock as stored carries, by the opening's rule.
std::vector<CarriedQuantity> carriedByClosingStock(db::Connection& closingArchive);
std::vector<CarriedQuantity> carriedByClosingStock(const std::vector<ClosingArticle>& closingStock);

// What the closing stock will carry once recomputed from its movements, read without a change:
// the recomputation's own totals (it raises as the recomputation would, before anything).
std::vector<CarriedQuantity> carriedByRecomputedStock(db::Connection& closingArchive);

// The same, and whether the recomputation would change any stored stock column (depots 1 to 5)
// of the archive, read without a change.
struct RecomputedStock {
    std::vector<CarriedQuantity> carried;
    bool changesStored = false;
};
RecomputedStock recomputedStock(db::Connection& archive);

// The quantities whose article (matched by its key) and depot carry a different quantity after
// than before, and the totals on either side.
CarryComparison compareCarried(const std::vector<CarriedQuantity>& before, const std::vector<CarriedQuantity>& after);

}  // namespace riapri::stock
