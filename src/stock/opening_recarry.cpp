#include "stock/opening_recarry.h"

#include <algorithm>
#include <cstddef>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/db/command.h"
#include "platform/db/connection.h"
#include "platform/db/file_header.h"
#include "platform/db/recordset.h"
#include "platform/error.h"
#include "platform/error_codes.h"
#include "platform/test_stop.h"
#include "run/layout.h"
#include "run/run_context.h"
#include "stock/article_key.h"
#include "stock/carried_stock.h"
#include "stock/opening_mark.h"
#include "stock/opening_movement_row.h"
#include "stock/stock_recomputation.h"

namespace riapri {

namespace {

// The opening movements a re-carry replaces, as a condition on MOV_MAG.
std::string openingMovementsOf(int openingYear) {
    return "TipoMov='RIAPERTURA' and DataMov=#1/1/" + std::to_string(openingYear) + "# and (DEP='01' or DEP='02')";
}

bool above(const db::Value& a, const db::Value& b) {
    return !a.isNull() && (b.isNull() || a.toDouble() > b.toDouble());
}

db::Value highestNumber(db::Connection& archive) {
    db::Recordset highest;
    highest.Open("select max(Progr_Mov_Mag) as Highest from MOV_MAG", archive, db::CursorType::Keyset,
                 db::LockType::ReadOnly, db::CommandType::Text);
    return highest.Field("Highest");
}

// The article-list columns an article brought over from the closing year takes (its stock is
// recomputed with the year's): those the suite's article list has, where the archive has them.
constexpr std::string_view ArticleColumns[] = {"CodArt",     "DescrArt",    "CodIva",      "CostoStandard",
                                               "CostoMedio", "CostoUltimo", "UnitaMisura", "PrezzoVendita"};

// Adds to the opening year's list each article of `closing` (rows of the closing year's list) that
// carries stock and whose key is not yet `known`. Returns how many were added.
int addArticles(db::Recordset& closing, std::set<std::string>& known, db::Recordset& list,
                db::Connection& openingArchive) {
    int added = 0;
    for (; !closing.IsEOF(); closing.MoveNext()) {
        const db::Value code = closing.Field("CodArt");
        if (code.isNull() || (!stock::carriedStock(closing, 1) && !stock::carriedStock(closing, 2))) continue;
        if (!known.insert(stock::articleKey(code.toText())).second) continue;
        if (list.State() != db::ObjectState::Open) {
            list.Open("ANAG_ART", openingArchive, db::CursorType::Keyset, db::LockType::Optimistic,
                      db::CommandType::Table);
        }
        list.AddNew();
        for (const std::string_view column : ArticleColumns) {
            try {
                list.SetField(column, closing.Field(column));
            } catch (const Error& failure) {
                // A column one of the two lists lacks is left as the archive's default.
                if (failure.number() != errc::ItemNotFound) throw;
            }
        }
        list.Update();
        ++added;
    }
    return added;
}

// The items as comma-separated lists for `in (...)`, a few hundred to a list.
std::vector<std::string> listsOf(const std::vector<std::string>& items) {
    std::vector<std::string> lists;
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (i % 500 == 0) {
            lists.emplace_back();
        } else {
            lists.back() += ',';
        }
        lists.back() += items[i];
    }
    return lists;
}

// A text as a quoted literal of the SQL dialect.
std::string sqlLiteral(const std::string& text) {
    std::string literal = "'";
    for (const char c : text) {
        literal += c;
        if (c == '\'') literal += c;
    }
    return literal + "'";
}

// An article made in the closing year after the opening is missing from the opening year's list:
// one that carries stock is added to it, so that its opening movements belong to an article.
// Only the missing articles' rows are read from the closing year, by their codes; a code stored
// as something else than text is looked for in the whole list. Returns how many were added.
int addMissingArticles(const std::vector<stock::ClosingArticle>& closingStock, const db::FileReading::Rows& codes,
                       db::Connection& closingArchive, db::Connection& openingArchive) {
    std::set<std::string> known;
    for (const std::vector<db::Value>& row : codes) {
        if (!row[0].isNull()) known.insert(stock::articleKey(row[0].toText()));
    }
    std::vector<std::string> textCodes;
    bool otherCodes = false;
    for (const stock::ClosingArticle& article : closingStock) {
        if (article.code().isNull() || (!article.stock[0] && !article.stock[1]) || known.count(article.key)) continue;
        if (article.code().isText()) {
            textCodes.push_back(article.code().asText());
        } else {
            otherCodes = true;
        }
    }
    db::Recordset list;
    int added = 0;
    for (std::string& code : textCodes) code = sqlLiteral(code);
    for (const std::string& codeList : listsOf(textCodes)) {
        db::Recordset closing;
        closing.Open("select * from ANAG_ART where CodArt in (" + codeList + ")", closingArchive,
                     db::CursorType::ForwardOnly, db::LockType::ReadOnly, db::CommandType::Text);
        added += addArticles(closing, known, list, openingArchive);
    }
    if (otherCodes) {
        db::Recordset closing;
        closing.Open("select * from ANAG_ART", closingArchive, db::CursorType::ForwardOnly, db::LockType::ReadOnly,
                     db::CommandType::Text);
        added += addArticles(closing, known, list, openingArchive);
    }
    return added;
}

// The numbers of the opening movements a re-carry adds: first those of the movements it removes,
// in ascending order, then numbers from `firstFree` on.
class MovementNumbers {
public:
    MovementNumbers(std::vector<db::Value> freed, db::Value firstFree)
        : freed_(std::move(freed)), free_(std::move(firstFree)) {}

    db::Value next() {
        if (used_ < freed_.size()) return freed_[used_++];
        db::Value number = free_;
        free_ = stock::nextMovementNumber(free_);
        return number;
    }

private:
    std::vector<db::Value> freed_;
    std::size_t used_ = 0;
    db::Value free_;
};

// The columns of an opening movement that the closing stock gives; the others are the same in
// every opening movement but for its time of day.
constexpr std::string_view CarriedColumns[] = {"CodArt", "CodIva", "CostoMedio", "CostoUltimo", "CostoStandard"};

// An opening movement now in the archive.
struct PresentMovement {
    long long row = 0;
    db::Value number;
    std::vector<db::Value> carried;  // CarriedColumns, then Qta
    bool kept = false;
};

using PresentMovements = std::unordered_map<stock::KeyAndDepot, std::vector<PresentMovement>, stock::KeyAndDepotHash>;

// What a re-carry reads of the opening year before it writes: the opening movements, then the
// article codes.
constexpr std::string_view MovementColumns[] = {"MovementRow", "Progr_Mov_Mag", "DEP",           "CodArt", "CodIva",
                                                "CostoMedio",  "CostoUltimo",   "CostoStandard", "Qta"};
constexpr std::string_view CodeColumn[] = {"CodArt"};

std::vector<std::string> openingYearQueries(int openingYear) {
    std::string movements = "select rowid as MovementRow";
    for (const std::string_view column : std::span(MovementColumns).subspan(1)) movements += ", " + std::string(column);
    return {movements + " from MOV_MAG where " + openingMovementsOf(openingYear), "select CodArt from ANAG_ART"};
}

// The rows of a query read through the connection, by the columns named.
db::FileReading::Rows rowsOf(db::Connection& archive, const std::string& sql,
                             std::span<const std::string_view> columns) {
    db::Recordset rows;
    rows.Open(sql, archive, db::CursorType::ForwardOnly, db::LockType::ReadOnly, db::CommandType::Text);
    db::FileReading::Rows read;
    for (; !rows.IsEOF(); rows.MoveNext()) {
        std::vector<db::Value>& row = read.emplace_back();
        for (const std::string_view column : columns) row.push_back(rows.Field(column));
    }
    return read;
}

// The opening year as the re-carry reads it: made ahead when the file is still as it was read
// then (no commit since), else read now. `openingArchive` is inside a transaction that has read.
db::FileReading openingYearNow(std::optional<db::FileReading>& madeAhead, db::Connection& openingArchive,
                               int openingYear) {
    if (madeAhead && madeAhead->header == db::fileHeader(openingArchive)) return std::move(*madeAhead);
    const std::vector<std::string> queries = openingYearQueries(openingYear);
    return {{}, {rowsOf(openingArchive, queries[0], MovementColumns), rowsOf(openingArchive, queries[1], CodeColumn)}};
}

// The present opening movements by article key and depot, in the archive's order; `quantities`
// receives what each carries.
PresentMovements presentMovements(const db::FileReading::Rows& movements,
                                  std::vector<stock::CarriedQuantity>& quantities) {
    PresentMovements present;
    for (const std::vector<db::Value>& row : movements) {
        PresentMovement movement;
        movement.row = row[0].toInteger();
        movement.number = row[1];
        // CarriedColumns, then Qta: the query's last six columns.
        movement.carried.assign(row.begin() + 3, row.end());
        const db::Value& code = row[3];
        const db::Value& quantity = row[8];
        const int depot = row[2].toText() == "01" ? 1 : 2;
        quantities.push_back(stock::carriedQuantity(code.isNull() ? std::string() : code.toText(), depot,
                                                    quantity.isNull() ? 0.0 : quantity.toDouble()));
        present[{quantities.back().key, depot}].push_back(std::move(movement));
    }
    return present;
}

void removeRows(db::Connection& openingArchive, const std::vector<long long>& rows) {
    std::vector<std::string> numbers;
    for (const long long row : rows) numbers.push_back(std::to_string(row));
    db::Command removal;
    removal.setActiveConnection(openingArchive);
    for (const std::string& list : listsOf(numbers)) {
        removal.setCommandText("delete * from MOV_MAG where rowid in (" + list + ")");
        removal.Execute();
    }
}

// Brings the opening movements to those the closing stock gives. A movement whose article, depot
// and carried values are already there is kept as it is; one that differs is replaced by the new
// one under its number; one no longer given is removed, and its number goes to the new ones that
// have no movement to replace.
void replaceOpeningMovements(RunContext& ctx, const std::vector<stock::ClosingArticle>& closingStock,
                             db::Connection& openingArchive, PresentMovements present, int company) {
    const int openingYear = ctx.years.opening();
    db::Recordset counterRow;
    counterRow.Open("select progr_mov_mag from Contatori", openingArchive, db::CursorType::Keyset,
                    db::LockType::Optimistic, db::CommandType::Text);
    const db::Value counter = counterRow.Field("Progr_Mov_Mag");
    const db::Value highest = highestNumber(openingArchive);
    // Numbers beyond those reused go on from the counter, as the suite's would, unless the
    // counter lags behind a number already in use.
    db::Value firstFree = above(counter, highest) ? counter : stock::nextMovementNumber(highest);
    if (firstFree.isNull()) firstFree = counter.isNull() ? db::Value(1) : counter;

    // What the closing stock gives, in its order: each matched with a present movement of its
    // article and depot when there is one.
    struct Wanted {
        const stock::ClosingArticle* article = nullptr;
        int depot = 1;
        const PresentMovement* replaces = nullptr;
    };
    std::vector<Wanted> wanted;
    std::vector<long long> removed;
    for (const stock::ClosingArticle& article : closingStock) {
        for (int depot = 1; depot <= 2; ++depot) {
            const std::optional<db::Value>& stock = article.stock[static_cast<std::size_t>(depot - 1)];
            if (!stock) continue;
            const auto found = present.find({article.key, depot});
            PresentMovement* match = nullptr;
            if (found != present.end()) {
                const auto free = std::find_if(found->second.begin(), found->second.end(),
                                               [](const PresentMovement& movement) { return !movement.kept; });
                if (free != found->second.end()) match = &*free;
            }
            if (match) {
                match->kept = true;
                // Already as a run would write it: left as it is.
                if (std::equal(article.carried.begin(), article.carried.end(), match->carried.begin(),
                               match->carried.end() - 1) &&
                    *stock == match->carried.back()) {
                    continue;
                }
                removed.push_back(match->row);
            }
            wanted.push_back({&article, depot, match});
        }
    }
    std::vector<db::Value> freed;
    for (const auto& [key, movements] : present) {
        for (const PresentMovement& movement : movements) {
            if (movement.kept) continue;
            removed.push_back(movement.row);
            if (!movement.number.isNull()) freed.push_back(movement.number);
        }
    }
    std::sort(freed.begin(), freed.end(),
              [](const db::Value& a, const db::Value& b) { return a.toDouble() < b.toDouble(); });
    MovementNumbers numbers(std::move(freed), firstFree);
    removeRows(openingArchive, removed);

    db::Recordset movementTable;
    movementTable.Open("MOV_MAG", openingArchive, db::CursorType::Keyset, db::LockType::Optimistic,
                       db::CommandType::Table);
    const stock::OpeningMovementRow row(ctx.clock, openingYear, movementTable);
    for (const Wanted& each : wanted) {
        ctx.ui.yield();
        row.write(each.article->carried, each.depot, each.replaces ? each.replaces->number : numbers.next(),
                  *each.article->stock[static_cast<std::size_t>(each.depot - 1)]);
    }
    testStopPoint("recarry-movements-written", company);

    // The counter holds the next number to give: above every number now in use.
    const db::Value highestNow = highestNumber(openingArchive);
    if (!highestNow.isNull() && (counter.isNull() || highestNow.toDouble() >= counter.toDouble())) {
        counterRow.SetField("Progr_Mov_Mag", stock::nextMovementNumber(highestNow));
        counterRow.Update();
    }
}

}  // namespace

std::vector<stock::CarriedQuantity> carriedByOpeningMovements(db::Connection& openingArchive, int openingYear) {
    std::vector<stock::CarriedQuantity> carried;
    presentMovements(rowsOf(openingArchive, openingYearQueries(openingYear)[0], MovementColumns), carried);
    return carried;
}

std::optional<db::FileReading> readOpeningYear(const std::filesystem::path& file, int openingYear) {
    return db::readAhead(file, openingYearQueries(openingYear));
}

RecarryResult recarryOpeningYear(RunContext& ctx, int company, std::optional<db::FileReading> readAhead) {
    ctx.setProgressText("STO RIPORTANDO DI NUOVO LE GIACENZE NEL NUOVO DB");
    const int openingYear = ctx.years.opening();
    db::Connection closingArchive;
    closingArchive.Open(
        layout::companyArchiveConnectionString(ctx.rootPath, company, ctx.years.closing, ctx.workgroupPath));
    db::Connection openingArchive;
    openingArchive.Open(layout::companyArchiveConnectionString(ctx.rootPath, company, openingYear, ctx.workgroupPath));

    // What is read and what is written lie in one transaction: movements, counter, stock and mark
    // become durable together at the commit, or not at all (a connection closed with its
    // transaction open rolls it back). Nothing to change ends it without a write.
    openingArchive.BeginTrans();
    {
        // A first read inside the transaction: from here on no other user can change the file.
        db::Recordset count;
        count.Open("select count(*) as Articles from ANAG_ART", openingArchive, db::CursorType::ForwardOnly,
                   db::LockType::ReadOnly, db::CommandType::Text);
    }
    const db::FileReading openingRead = openingYearNow(readAhead, openingArchive, openingYear);
    RecarryResult result;
    std::vector<stock::CarriedQuantity> before;
    PresentMovements present = presentMovements(openingRead.results[0], before);
    const std::vector<stock::ClosingArticle> closingStock = stock::closingArticles(closingArchive);
    const std::vector<stock::CarriedQuantity> after = stock::carriedByClosingStock(closingStock);
    result.comparison = stock::compareCarried(before, after);
    if (result.comparison.changes.empty()) {
        openingArchive.RollbackTrans();
        return result;
    }
    ctx.ui.setPointer(Pointer::Busy);
    // Only an article that carries stock without an opening movement may be missing from the list.
    if (std::any_of(after.begin(), after.end(), [&present](const stock::CarriedQuantity& carried) {
            return present.find({carried.key, carried.depot}) == present.end();
        })) {
        result.articlesAdded = addMissingArticles(closingStock, openingRead.results[1], closingArchive, openingArchive);
    }
    replaceOpeningMovements(ctx, closingStock, openingArchive, std::move(present), company);
    recomputeStock(ctx, openingArchive);
    stock::writeRecarryMark(openingArchive, ctx.clock, openingYear);
    testStopPoint("recarry-before-commit", company);
    openingArchive.CommitTrans();
    result.written = true;
    ctx.ui.setPointer(Pointer::Default);
    return result;
}

}  // namespace riapri
