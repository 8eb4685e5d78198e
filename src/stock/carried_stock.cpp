/*
 * Reads the closing archive's article list and turns the stocks of depots 1 and 2 into carried
 * quantities, each tagged with its article key. The same quantities can instead come from the
 * write-back plan built on movement sums, optionally checked against the stored stock columns of
 * all five depots. compareCarried then matches two such lists by key and depot, sums each side's
 * depot totals, and lists every quantity that differs, sorted by code.
 */
#include "stock/carried_stock.h"

#include <algorithm>
#include <string>
#include <unordered_map>
#include <utility>

#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "stock/article_key.h"
#include "stock/movement_totals.h"
#include "stock/stock_write_back.h"

namespace riapri::stock {

namespace {

// Indexed by depot minus one: only depots 1 and 2 carry stock here.
constexpr std::string_view CarriedColumn[] = {"Giacenza1", "Giacenza2"};

// Any depot other than 1 is added to depot 2.
void addTo(CarriedTotals& totals, int depot, double quantity) {
    (depot == 1 ? totals.depot1 : totals.depot2) += quantity;
}

// Quantities by article key and depot, each with the code it was first seen under.
struct KeyedQuantity {
    std::string code;
    double quantity = 0;
};
using ByKey = std::unordered_map<KeyAndDepot, KeyedQuantity, KeyAndDepotHash>;

// Merges quantities that share a key and a depot, e.g. `abc` 3 and `ABC` 2 in depot 1 become one
// entry of 5 under code `abc`. Every quantity is also added to `totals`.
ByKey byKey(const std::vector<CarriedQuantity>& quantities, CarriedTotals& totals) {
    ByKey keyed;
    for (const CarriedQuantity& carried : quantities) {
        KeyedQuantity& entry = keyed[{carried.key, carried.depot}];
        // The first non-empty code seen is kept. A null stored code arrives as empty, so a later
        // code can still replace it.
        if (entry.code.empty()) entry.code = carried.code;
        entry.quantity += carried.quantity;
        addTo(totals, carried.depot, carried.quantity);
    }
    return keyed;
}

}  // namespace

// The key is made before `code` is moved into the result.
CarriedQuantity carriedQuantity(std::string code, int depot, double quantity) {
    std::string key = articleKey(code);
    return {std::move(code), depot, quantity, std::move(key)};
}

namespace {

// A stock that is carried: neither null nor zero.
std::optional<db::Value> carried(db::Value stock) {
    // A zero stock carries nothing, just like a null one.
    if (stock.isNull() || stock.toDouble() == 0) return std::nullopt;
    return stock;
}

}  // namespace

std::optional<db::Value> carriedStock(const db::Recordset& article, int depot) {
    // `depot` must be 1 or 2, since CarriedColumn holds only two names.
    return carried(article.Field(CarriedColumn[depot - 1]));
}

std::vector<ClosingArticle> closingArticles(db::Connection& closingArchive) {
    static constexpr std::string_view Columns[] = {"codart", "CodIva", "CostoMedio", "CostoUltimo", "CostoStandard"};
    db::Recordset articles;
    articles.Open(ClosingStockList, closingArchive, db::CursorType::ForwardOnly, db::LockType::ReadOnly,
                  db::CommandType::Text);
    std::vector<ClosingArticle> list;
    if (articles.IsEOF()) return list;
    // The columns' places, found once for every row.
    std::array<int, std::size(Columns)> values{};
    for (std::size_t i = 0; i < values.size(); ++i) values[i] = articles.FieldIndex(Columns[i]);
    const std::array<int, 2> stocks{articles.FieldIndex(CarriedColumn[0]), articles.FieldIndex(CarriedColumn[1])};
    for (; !articles.IsEOF(); articles.MoveNext()) {
        ClosingArticle& article = list.emplace_back();
        // Fills carried[] in the order of Columns, so code() finds the code at carried[0].
        for (std::size_t i = 0; i < article.carried.size(); ++i) article.carried[i] = articles.Field(values[i]);
        for (std::size_t d = 0; d < stocks.size(); ++d) article.stock[d] = carried(articles.Field(stocks[d]));
        // A null code is keyed as an empty string.
        article.key = articleKey(article.code().isNull() ? std::string() : article.code().toText());
    }
    return list;
}

std::vector<CarriedQuantity> carriedByClosingStock(const std::vector<ClosingArticle>& closingStock) {
    std::vector<CarriedQuantity> carried;
    for (const ClosingArticle& article : closingStock) {
        for (int depot = 1; depot <= 2; ++depot) {
            const std::optional<db::Value>& stock = article.stock[depot - 1];
            if (!stock) continue;
            // One entry for each depot that has a carried stock. The key read with the list is
            // reused rather than computed again.
            carried.push_back({article.code().isNull() ? std::string() : article.code().toText(), depot,
                               stock->toDouble(), article.key});
        }
    }
    return carried;
}

std::vector<CarriedQuantity> carriedByClosingStock(db::Connection& closingArchive) {
    return carriedByClosingStock(closingArticles(closingArchive));
}

std::vector<CarriedQuantity> carriedByRecomputedStock(db::Connection& closingArchive) {
    // The plan is only read for its totals here; nothing is written back.
    const WriteBackPlan plan = planWriteBack(closingArchive, MovementTotals::sum(closingArchive));
    std::vector<CarriedQuantity> carried;
    for (const ArticleStock& article : plan.articles) {
        for (int depot = 1; depot <= 2; ++depot) {
            const double stock = article.totals[static_cast<std::size_t>(depot - 1)];
            // A zero total carries nothing, the same rule as for stored stock.
            if (stock != 0) carried.push_back(carriedQuantity(article.code, depot, stock));
        }
    }
    return carried;
}

RecomputedStock recomputedStock(db::Connection& archive) {
    const WriteBackPlan plan = planWriteBack(archive, MovementTotals::sum(archive));
    RecomputedStock result;
    // The stored columns by code as stored, in the list's order for codes stored more than once.
    std::unordered_map<std::string, std::vector<std::array<db::Value, DepotCount>>> stored;
    db::Recordset list;
    list.Open("select CodArt, Giacenza1, Giacenza2, Giacenza3, Giacenza4, Giacenza5 from ANAG_ART", archive,
              db::CursorType::ForwardOnly, db::LockType::ReadOnly, db::CommandType::Text);
    for (; !list.IsEOF(); list.MoveNext()) {
        const db::Value code = list.Field("CodArt");
        std::array<db::Value, DepotCount> columns;
        for (std::size_t depot = 0; depot < DepotCount; ++depot) {
            columns[depot] = list.Field("Giacenza" + std::to_string(depot + 1));
        }
        // Rows with a null code are gathered under the empty string.
        stored[code.isNull() ? std::string() : code.toText()].push_back(std::move(columns));
    }
    for (const ArticleStock& article : plan.articles) {
        for (int depot = 1; depot <= 2; ++depot) {
            const double stock = article.totals[static_cast<std::size_t>(depot - 1)];
            if (stock != 0) result.carried.push_back(carriedQuantity(article.code, depot, stock));
        }
        // An uncoded article looks in the empty-string group, where the null-code rows were put.
        auto found = stored.find(article.coded ? article.code : std::string());
        // A plan article with no stored row left to pair with counts as a change.
        if (found == stored.end() || found->second.empty()) {
            result.changesStored = true;
            continue;
        }
        const std::array<db::Value, DepotCount> columns = found->second.front();
        // Each stored row pairs with one plan article only, so repeated codes are matched in list
        // order.
        found->second.erase(found->second.begin());
        for (std::size_t depot = 0; depot < DepotCount; ++depot) {
            // A null column, or any exact difference in one of the five depots, marks a change,
            // e.g. stored 4.0 against recomputed 4.5 in depot 3.
            if (columns[depot].isNull() || columns[depot].toDouble() != article.totals[depot]) {
                result.changesStored = true;
            }
        }
    }
    return result;
}

// Every key after is compared with its total before, taking 0 where the key is missing. For
// example, before `A` depot 1 = 5 and after `a` depot 1 = 7 give one change, 5 to 7, under code
// `a`.
CarryComparison compareCarried(const std::vector<CarriedQuantity>& before, const std::vector<CarriedQuantity>& after) {
    CarryComparison comparison;
    const ByKey was = byKey(before, comparison.before);
    const ByKey now = byKey(after, comparison.after);
    for (const auto& [key, entry] : now) {
        const auto old = was.find(key);
        const double previous = old == was.end() ? 0.0 : old->second.quantity;
        if (previous != entry.quantity)
            comparison.changes.push_back({entry.code, key.second, previous, entry.quantity});
    }
    for (const auto& [key, entry] : was) {
        // A key found only before whose summed quantity is 0 is not reported.
        if (now.find(key) == now.end() && entry.quantity != 0) {
            comparison.changes.push_back({entry.code, key.second, entry.quantity, 0.0});
        }
    }
    // Sorted by code bytes and then depot, because the order of an unordered_map is unspecified.
    std::sort(comparison.changes.begin(), comparison.changes.end(), [](const CarriedChange& a, const CarriedChange& b) {
        return a.article != b.article ? a.article < b.article : a.depot < b.depot;
    });
    return comparison;
}

}  // namespace riapri::stock
