#include "stock/movement_totals.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <optional>
#include <vector>

#include "platform/db/recordset.h"
#include "platform/db/row_scan.h"
#include "platform/error.h"
#include "platform/error_codes.h"
#include "platform/sqlite/database.h"
#include "platform/sqlite/statement.h"
#include "platform/text/text_table.h"
#include "platform/text/vb_text.h"
#include "stock/article_key.h"

namespace riapri::stock {

namespace {

std::string depotOf() {
    std::string depot = "case";
    for (int d = 1; d <= DepotCount; ++d) {
        depot += " when Dep = '" + std::string(depotCode(d)) + "' then " + std::to_string(d);
    }
    return depot + " end";
}

// The rows the grouped sums add up: code, depot and quantity of every movement of depots 1 to 5,
// in the order of the file.
std::string summedRows() {
    return "select CodArt, Depot, Qta from (select CodArt collate binary as CodArt, " + depotOf() +
           " as Depot, Qta from MOV_MAG not indexed) where Depot is not null";
}

// One row per code, byte for byte, and depot: the depot number comes from the engine's own
// comparison of `Dep` with each code, the same comparison a query of one article's depot makes.
// Codes that differ only in the case of letters are added together afterwards, by the article
// key; grouping by the bytes spares the sort the archive's case-blind comparison. One sequential
// read of the table and a sort cost less than walking the code index, which visits the rows in no
// order of the file.
std::string groupedSums() {
    return "select CodArt, Depot, sum(Qta) as Total, count(Qta) as Summed from (select CodArt collate binary as "
           "CodArt, " +
           depotOf() + " as Depot, Qta from MOV_MAG not indexed) where Depot is not null group by CodArt, Depot";
}

// The sums of one code, byte for byte, in each depot: what sum(Qta) and count(Qta) give for its
// group, and whether the group exists at all.
struct CodeSums {
    DepotTotals total{};
    std::array<bool, DepotCount> grouped{};
};

// A row the pass below cannot add as the engine's sum() would.
struct NotPlain {};

// The grouped sums made in one pass over the rows, without the engine's sort: each group's
// quantities are added in the order the sort would give them (the order of the file, the sort
// being stable), then the groups in the order of their codes' bytes. Where the engine's sum()
// does more than add real numbers one after another (a version that compensates rounding, a
// quantity stored as an integer or as text, a code that is not text, a file whose text is not
// UTF-8 and whose codes sort otherwise), nothing: the grouped query is run instead.
using RowScan = std::function<void(const std::string&, const std::function<void(const sqlite::Statement&)>&)>;

std::optional<std::vector<std::pair<std::string, CodeSums>>> plainSums(const RowScan& scan) {
    if (!sqlite::sumAddsPlainly()) return std::nullopt;
    bool utf8 = false;
    scan("pragma encoding", [&](const sqlite::Statement& row) { utf8 = row.textView(0) == "UTF-8"; });
    if (!utf8) return std::nullopt;
    static const std::string rows = summedRows();
    text::TextTable<CodeSums> byCode;
    try {
        scan(rows, [&](const sqlite::Statement& row) {
            using Type = sqlite::Statement::Type;
            const Type quantity = row.columnType(2);
            if (quantity != Type::Real && quantity != Type::Null) throw NotPlain{};
            const Type code = row.columnType(0);
            if (code == Type::Null) return;
            if (code != Type::Text) throw NotPlain{};
            CodeSums& sums = byCode.entry(row.textView(0));
            const auto depot = static_cast<std::size_t>(row.getInt(1) - 1);
            sums.grouped[depot] = true;
            if (quantity == Type::Real) sums.total[depot] += row.getDouble(2);
        });
    } catch (const NotPlain&) {
        return std::nullopt;
    }
    std::vector<std::pair<std::string, CodeSums>> groups = std::move(byCode).takeEntries();
    std::sort(groups.begin(), groups.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    return groups;
}

// The totals of the articles from the groups' sums, the groups in the order of their codes.
void addByArticle(const std::vector<std::pair<std::string, CodeSums>>& groups,
                  std::unordered_map<std::string, DepotTotals>& byKey) {
    for (const auto& [code, sums] : groups) {
        DepotTotals& article = byKey[articleKey(text::Trim(code))];
        for (std::size_t depot = 0; depot < sums.total.size(); ++depot) {
            if (sums.grouped[depot]) article[depot] += sums.total[depot];
        }
    }
}

bool exists(const std::filesystem::path& file) {
    std::error_code ignored;
    return std::filesystem::exists(file, ignored);
}

}  // namespace

MovementTotals MovementTotals::sum(db::Connection& archive) {
    MovementTotals totals;
    const RowScan scan = [&archive](const std::string& sql, const std::function<void(const sqlite::Statement&)>& row) {
        db::scanRows(archive, sql, row);
    };
    if (const auto groups = plainSums(scan)) {
        addByArticle(*groups, totals.byKey_);
        return totals;
    }
    static const std::string query = groupedSums();
    db::Recordset rows;
    rows.Open(query, archive, db::CursorType::ForwardOnly, db::LockType::ReadOnly, db::CommandType::Text);
    while (!rows.IsEOF()) {
        const db::Value code = rows.Field("CodArt");
        if (!code.isNull()) {
            const auto depot = static_cast<std::size_t>(rows.Field("Depot").toInteger() - 1);
            const db::Value total = rows.Field("Total");
            // The engine gives no number for a sum that is not one (infinity minus infinity):
            // such a total is marked, never taken for an empty depot.
            const double value = !total.isNull()                        ? total.toDouble()
                                 : rows.Field("Summed").toInteger() > 0 ? std::numeric_limits<double>::quiet_NaN()
                                                                        : 0.0;
            // A code with blanks at either end is the same article's code without them.
            // Every group holds a movement: a key is in the map only where movements have it.
            totals.byKey_[articleKey(text::Trim(code.toText()))][depot] += value;
        }
        rows.MoveNext();
    }
    return totals;
}

std::optional<MovementTotals::Ahead> MovementTotals::sumAhead(const std::filesystem::path& file) {
    // A journal or a log beside the file: a change under way, or one the run's own connection
    // will finish or undo before it reads. The run sums that archive itself.
    if (exists(file.string() + "-journal") || exists(file.string() + "-wal")) return std::nullopt;
    try {
        sqlite::Database archive(file, sqlite::Database::Mode::ReadOnly);
        // One read transaction: the header and the movements are read with no commit between.
        archive.exec("BEGIN");
        archive.exec("SELECT count(*) FROM sqlite_master");
        Ahead ahead{MovementTotals{}, archive.fileHeader()};
        const RowScan scan = [&archive](const std::string& sql,
                                        const std::function<void(const sqlite::Statement&)>& row) {
            sqlite::Statement query(archive, sql);
            while (query.step()) row(query);
        };
        const auto groups = plainSums(scan);
        archive.exec("COMMIT");
        if (!groups) return std::nullopt;
        addByArticle(*groups, ahead.totals.byKey_);
        return ahead;
    } catch (const std::exception&) {
        // Whatever keeps the file from being read now, the run meets it again in its own pass.
        return std::nullopt;
    }
}

DepotTotals MovementTotals::of(std::string_view code) const { return ofKey(articleKey(text::Trim(code)), code); }

bool MovementTotals::hasMovements(std::string_view code) const { return hasKey(articleKey(text::Trim(code))); }

DepotTotals MovementTotals::ofKey(const std::string& key, std::string_view code) const {
    const auto found = byKey_.find(key);
    if (found == byKey_.end()) return DepotTotals{};
    const DepotTotals& totals = found->second;
    for (int depot = 1; depot <= DepotCount; ++depot) {
        if (!std::isfinite(totals[static_cast<std::size_t>(depot - 1)])) {
            throw Error(errc::Overflow, "the movements of article " + std::string(code) + " in depot " +
                                            std::string(depotCode(depot)) + " do not add up to a finite quantity");
        }
    }
    return totals;
}

bool MovementTotals::hasKey(const std::string& key) const { return byKey_.find(key) != byKey_.end(); }

}  // namespace riapri::stock
