#include "stock/opening_recarry.h"

#include <algorithm>
#include <array>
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
#include "run/opening_columns.h"
#include "run/run_context.h"
#include "stock/article_key.h"
#include "stock/carried_stock.h"
#include "stock/opening_mark.h"
#include "stock/opening_movement_row.h"
#include "stock/opening_record.h"
#include "stock/stock_recomputation.h"

namespace riapri {

namespace {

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
// carries stock and whose key is not yet `known`; `added` receives their codes.
void addArticles(db::Recordset& closing, std::set<std::string>& known, db::Recordset& list,
                 db::Connection& openingArchive, std::vector<std::string>& added) {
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
        added.push_back(code.toText());
    }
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

// The articles of the closing year whose keys are `toAdd` (made there after the opening, missing
// from the opening year's list) are added to it, so that their opening movements belong to an
// article. Only their rows are read from the closing year, by their codes; a code stored as
// something else than text is looked for in the whole list. Returns the codes added.
std::vector<std::string> addMissingArticles(const std::vector<stock::ClosingArticle>& closingStock,
                                            const std::set<std::string>& toAdd, db::Connection& closingArchive,
                                            db::Connection& openingArchive) {
    std::set<std::string> known;
    std::vector<std::string> textCodes;
    bool otherCodes = false;
    for (const stock::ClosingArticle& article : closingStock) {
        if (article.code().isNull() || !toAdd.count(article.key)) continue;
        if (article.code().isText()) {
            textCodes.push_back(article.code().asText());
        } else {
            otherCodes = true;
        }
    }
    // Every other article is known: only those asked for are added.
    for (const stock::ClosingArticle& article : closingStock) {
        if (!toAdd.count(article.key)) known.insert(article.key);
    }
    db::Recordset list;
    std::vector<std::string> added;
    for (std::string& code : textCodes) code = sqlLiteral(code);
    for (const std::string& codeList : listsOf(textCodes)) {
        db::Recordset closing;
        closing.Open("select * from ANAG_ART where CodArt in (" + codeList + ")", closingArchive,
                     db::CursorType::ForwardOnly, db::LockType::ReadOnly, db::CommandType::Text);
        addArticles(closing, known, list, openingArchive, added);
    }
    if (otherCodes) {
        db::Recordset closing;
        closing.Open("select * from ANAG_ART", closingArchive, db::CursorType::ForwardOnly, db::LockType::ReadOnly,
                     db::CommandType::Text);
        addArticles(closing, known, list, openingArchive, added);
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

// What a re-carry reads of the opening year before it writes: the movements of type RIAPERTURA
// (each with whether it bears the opening's fixed columns and whether it is dated 1 January),
// then the article codes. The movements' columns, in the order the query gives them.
constexpr std::string_view MovementColumns[] = {"MovementRow", "Progr_Mov_Mag",  "DEP",         "CodArt",
                                                "CodIva",      "CostoMedio",     "CostoUltimo", "CostoStandard",
                                                "Qta",         "OpeningColumns", "FirstDay"};
constexpr std::string_view CodeColumn[] = {"CodArt"};
// The columns an opening movement takes from the closing stock, as ClosingArticle::carried has them.
constexpr std::string_view CarriedColumns[] = {"CodArt", "CodIva", "CostoMedio", "CostoUltimo", "CostoStandard"};
static_assert(std::size(CarriedColumns) == std::tuple_size_v<decltype(stock::ClosingArticle::carried)>);

// The place of a column in a row of the movements read (a name not among them does not compile).
consteval std::size_t movementColumn(std::string_view name) {
    for (std::size_t i = 0; i < std::size(MovementColumns); ++i) {
        if (MovementColumns[i] == name) return i;
    }
    throw "not a column of the movements read";
}

// The carried columns stand together among the movements', in their own order.
constexpr std::size_t FirstCarried = movementColumn("CodArt");
static_assert(std::ranges::equal(std::span(MovementColumns).subspan(FirstCarried, std::size(CarriedColumns)),
                                 CarriedColumns));

// A movement of type RIAPERTURA of the opening year, by its columns' names.
struct OpeningYearMovement {
    long long row = 0;  // its rowid
    db::Value number;   // Progr_Mov_Mag
    db::Value depot;    // DEP, "01" or "02"
    std::array<db::Value, std::size(CarriedColumns)> carried;
    db::Value quantity;           // Qta
    bool openingColumns = false;  // it bears the opening's fixed columns
    bool firstDay = false;        // it is dated 1 January of the opening year

    const db::Value& code() const { return carried[0]; }
};

bool yes(const db::Value& value) { return !value.isNull() && value.toDouble() != 0; }

// The movements as read (through the connection or ahead of it), row by row.
std::vector<OpeningYearMovement> movementsOf(const db::FileReading::Rows& rows) {
    std::vector<OpeningYearMovement> movements;
    movements.reserve(rows.size());
    for (const std::vector<db::Value>& row : rows) {
        OpeningYearMovement& movement = movements.emplace_back();
        movement.row = row[movementColumn("MovementRow")].toInteger();
        movement.number = row[movementColumn("Progr_Mov_Mag")];
        movement.depot = row[movementColumn("DEP")];
        for (std::size_t i = 0; i < movement.carried.size(); ++i) movement.carried[i] = row[FirstCarried + i];
        movement.quantity = row[movementColumn("Qta")];
        movement.openingColumns = yes(row[movementColumn("OpeningColumns")]);
        movement.firstDay = yes(row[movementColumn("FirstDay")]);
    }
    return movements;
}

// An opening movement of the program's now in the archive: whether it is kept as it is.
struct PresentMovement {
    OpeningYearMovement read;
    bool kept = false;
};

using PresentMovements = std::unordered_map<stock::KeyAndDepot, std::vector<PresentMovement>, stock::KeyAndDepotHash>;

std::vector<std::string> openingYearQueries(int openingYear) {
    std::string movements = "select rowid as " + std::string(MovementColumns[movementColumn("MovementRow")]);
    for (std::size_t i = movementColumn("Progr_Mov_Mag"); i <= movementColumn("Qta"); ++i) {
        movements += ", " + std::string(MovementColumns[i]);
    }
    const std::string day = jetFirstDay(openingYear);
    movements += ", " + openingColumnsCondition(day) + " as OpeningColumns, (DataMov=" + day + ") as FirstDay";
    return {movements + " from MOV_MAG where TipoMov='RIAPERTURA'", "select CodArt from ANAG_ART"};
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

std::string textOf(const db::Value& value) { return value.isNull() ? std::string() : value.toText(); }
double quantityOf(const db::Value& value) { return value.isNull() ? 0.0 : value.toDouble(); }
int depotOf(const db::Value& code) {
    const std::string text = textOf(code);
    return text == "01" ? 1 : text == "02" ? 2 : 0;
}

// The quantity a movement carries, by its article and depot.
stock::CarriedQuantity carriedBy(const OpeningYearMovement& movement) {
    return stock::carriedQuantity(textOf(movement.code()), depotOf(movement.depot), quantityOf(movement.quantity));
}

// What the program wrote into the opening year and what the office made of it since, and what a
// re-carry does about the closing stock: the whole decision, made by reading only.
struct Decision {
    PresentMovements program;                   // the program's movements as it wrote them, by key and depot
    std::vector<stock::RecordedMovement> held;  // recorded movements the office changed or removed
    std::set<stock::KeyAndDepot> officeHeld;    // their keys and depots: no longer carried
    std::set<std::string> toAdd;                // keys of the articles to add to the opening year's list
    std::set<std::string> notBroughtBack;       // keys of the articles the office removed or recoded
    std::optional<stock::OpeningRecord> record;
    std::vector<std::string> openingCodes;  // the opening year's article codes now
    RecarryPlan plan;
};

// Which rows of type RIAPERTURA are the program's. With a record: those of a recorded number that
// still bear the opening's columns and the recorded article, depot and quantity; a recorded row
// changed or gone is the office's now, and listed. Without one (a year opened before the record
// was kept): those that bear the opening's columns. Every other row is the office's.
void findProgramRows(const std::vector<OpeningYearMovement>& movements, Decision& decision) {
    std::vector<bool> taken(movements.size(), false);
    const auto takeProgramRow = [&](std::size_t i) {
        taken[i] = true;
        const stock::CarriedQuantity carried = carriedBy(movements[i]);
        decision.plan.carried.push_back(carried);
        decision.program[{carried.key, carried.depot}].push_back({movements[i], false});
    };
    if (decision.record) {
        std::unordered_multimap<double, std::size_t> byNumber;
        for (std::size_t i = 0; i < movements.size(); ++i) {
            if (!movements[i].number.isNull()) byNumber.emplace(movements[i].number.toDouble(), i);
        }
        for (const stock::RecordedMovement& recorded : decision.record->movements) {
            if (recorded.number.isNull()) continue;
            const std::string key = stock::articleKey(recorded.code);
            const auto [first, last] = byNumber.equal_range(recorded.number.toDouble());
            std::optional<std::size_t> same;
            std::optional<std::size_t> changed;
            for (auto it = first; it != last; ++it) {
                const std::size_t i = it->second;
                if (taken[i]) continue;
                const stock::CarriedQuantity now = carriedBy(movements[i]);
                if (movements[i].openingColumns && now.key == key && now.depot == recorded.depot &&
                    now.quantity == recorded.quantity) {
                    if (!same || i < *same) same = i;
                } else if (!changed || i < *changed) {
                    changed = i;
                }
            }
            if (same) {
                takeProgramRow(*same);
                continue;
            }
            HandChangedMovement change{recorded.code, recorded.depot, recorded.quantity, !changed, {}, {}, 0};
            if (changed) {
                taken[*changed] = true;
                const OpeningYearMovement& now = movements[*changed];
                change.nowArticle = textOf(now.code());
                change.nowDepot = textOf(now.depot);
                change.nowQuantity = quantityOf(now.quantity);
            }
            decision.plan.handChanged.push_back(std::move(change));
            decision.held.push_back(recorded);
            decision.officeHeld.insert({key, recorded.depot});
        }
    } else {
        for (std::size_t i = 0; i < movements.size(); ++i) {
            if (movements[i].openingColumns) takeProgramRow(i);
        }
    }
    for (std::size_t i = 0; i < movements.size(); ++i) {
        if (!taken[i] && movements[i].firstDay) decision.plan.officeRows.push_back(carriedBy(movements[i]));
    }
}

// What the closing stock gives the opening year: not where the office took a movement of the
// program's over, nor for an article the opening year held and the office removed or recoded
// since. An article is added only when the closing year gained it after the opening (not in the
// record); in a year opened before the record none is, each is listed instead.
std::vector<stock::CarriedQuantity> carriedNow(const std::vector<stock::CarriedQuantity>& closingCarried,
                                               Decision& decision) {
    std::set<std::string> openingKeys;
    for (const std::string& code : decision.openingCodes) openingKeys.insert(stock::articleKey(code));
    std::set<std::string> recordedKeys;
    if (decision.record) {
        for (const std::string& code : decision.record->articles) recordedKeys.insert(stock::articleKey(code));
    }
    std::vector<stock::CarriedQuantity> carried;
    for (const stock::CarriedQuantity& quantity : closingCarried) {
        if (!openingKeys.count(quantity.key)) {
            if (decision.record && !recordedKeys.count(quantity.key)) {
                decision.toAdd.insert(quantity.key);
            } else {
                decision.notBroughtBack.insert(quantity.key);
                decision.plan.notBroughtBack.push_back(quantity);
                continue;
            }
        }
        if (decision.officeHeld.count({quantity.key, quantity.depot})) continue;
        carried.push_back(quantity);
    }
    return carried;
}

Decision decide(const db::FileReading& openingRead, std::optional<stock::OpeningRecord> record,
                const std::vector<stock::CarriedQuantity>& closingCarried) {
    Decision decision;
    decision.record = std::move(record);
    for (const std::vector<db::Value>& row : openingRead.results[1]) {
        const db::Value& code = row.front();  // the only column, CodArt
        if (!code.isNull()) decision.openingCodes.push_back(code.toText());
    }
    findProgramRows(movementsOf(openingRead.results[0]), decision);
    decision.plan.comparison = stock::compareCarried(decision.plan.carried, carriedNow(closingCarried, decision));
    decision.plan.articlesToAdd = static_cast<int>(decision.toAdd.size());
    return decision;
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

// Brings the program's opening movements to those the closing stock gives, where the decision
// carries them. A movement whose article, depot and carried values are already there is kept as
// it is; one that differs is replaced by the new one under its number; one no longer given is
// removed, and its number goes to the new ones that have no movement to replace. Returns the
// movements of the program's now, for the record, and the counter left in `counterLeft`.
std::vector<stock::RecordedMovement> replaceOpeningMovements(RunContext& ctx,
                                                             const std::vector<stock::ClosingArticle>& closingStock,
                                                             db::Connection& openingArchive, Decision& decision,
                                                             int company, db::Value& counterLeft) {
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
    std::vector<stock::RecordedMovement> program;
    PresentMovements& present = decision.program;
    for (const stock::ClosingArticle& article : closingStock) {
        if (decision.notBroughtBack.count(article.key)) continue;
        for (int depot = 1; depot <= 2; ++depot) {
            const std::optional<db::Value>& stock = article.stock[static_cast<std::size_t>(depot - 1)];
            if (!stock || decision.officeHeld.count({article.key, depot})) continue;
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
                const OpeningYearMovement& now = match->read;
                if (article.carried == now.carried && *stock == now.quantity) {
                    program.push_back({now.number, textOf(now.code()), depot, quantityOf(now.quantity)});
                    continue;
                }
                removed.push_back(now.row);
            }
            wanted.push_back({&article, depot, match});
        }
    }
    std::vector<db::Value> freed;
    for (const auto& [key, movements] : present) {
        for (const PresentMovement& movement : movements) {
            if (movement.kept) continue;
            removed.push_back(movement.read.row);
            if (!movement.read.number.isNull()) freed.push_back(movement.read.number);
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
        const db::Value number = each.replaces ? each.replaces->read.number : numbers.next();
        const db::Value& quantity = *each.article->stock[static_cast<std::size_t>(each.depot - 1)];
        row.write(each.article->carried, each.depot, number, quantity);
        program.push_back({number, textOf(each.article->code()), each.depot, quantity.toDouble()});
    }
    testStopPoint("recarry-movements-written", company);

    // The counter holds the next number to give: above every number now in use.
    const db::Value highestNow = highestNumber(openingArchive);
    counterLeft = counter;
    if (!highestNow.isNull() && (counter.isNull() || highestNow.toDouble() >= counter.toDouble())) {
        counterLeft = stock::nextMovementNumber(highestNow);
        counterRow.SetField("Progr_Mov_Mag", counterLeft);
        counterRow.Update();
    }
    return program;
}

// The record after a re-carry: the program's movements now, those the office took over as they
// were recorded (so that they stay the office's), the counter left, and the article list of the
// opening with the articles added since. A year opened before the record gets as its list the
// articles it holds now and those not brought back.
stock::OpeningRecord recordAfter(const Decision& decision, std::vector<stock::RecordedMovement> program,
                                 db::Value counterLeft, const std::vector<std::string>& added) {
    stock::OpeningRecord record;
    record.movements = std::move(program);
    record.movements.insert(record.movements.end(), decision.held.begin(), decision.held.end());
    record.counter = std::move(counterLeft);
    if (decision.record) {
        record.articles = decision.record->articles;
    } else {
        record.articles = decision.openingCodes;
        for (const stock::CarriedQuantity& quantity : decision.plan.notBroughtBack) {
            record.articles.push_back(quantity.code);
        }
    }
    record.articles.insert(record.articles.end(), added.begin(), added.end());
    return record;
}

}  // namespace

RecarryPlan foreseeRecarry(db::Connection& openingArchive, int openingYear,
                           const std::vector<stock::CarriedQuantity>& closingCarried) {
    const std::vector<std::string> queries = openingYearQueries(openingYear);
    const db::FileReading read{
        {}, {rowsOf(openingArchive, queries[0], MovementColumns), rowsOf(openingArchive, queries[1], CodeColumn)}};
    return decide(read, stock::readOpeningRecord(openingArchive, openingYear), closingCarried).plan;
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

    // What is read and what is written lie in one transaction: movements, counter, stock, mark
    // and record become durable together at the commit, or not at all (a connection closed with
    // its transaction open rolls it back). Nothing to change ends it without a write.
    openingArchive.BeginTrans();
    {
        // A first read inside the transaction: from here on no other user can change the file.
        db::Recordset count;
        count.Open("select count(*) as Articles from ANAG_ART", openingArchive, db::CursorType::ForwardOnly,
                   db::LockType::ReadOnly, db::CommandType::Text);
    }
    const db::FileReading openingRead = openingYearNow(readAhead, openingArchive, openingYear);
    const std::vector<stock::ClosingArticle> closingStock = stock::closingArticles(closingArchive);
    Decision decision = decide(openingRead, stock::readOpeningRecord(openingArchive, openingYear),
                               stock::carriedByClosingStock(closingStock));
    RecarryResult result;
    result.plan = decision.plan;
    result.comparison = decision.plan.comparison;
    if (result.comparison.changes.empty()) {
        openingArchive.RollbackTrans();
        return result;
    }
    ctx.ui.setPointer(Pointer::Busy);
    std::vector<std::string> added;
    if (!decision.toAdd.empty()) {
        added = addMissingArticles(closingStock, decision.toAdd, closingArchive, openingArchive);
    }
    result.articlesAdded = static_cast<int>(added.size());
    db::Value counterLeft;
    std::vector<stock::RecordedMovement> program =
        replaceOpeningMovements(ctx, closingStock, openingArchive, decision, company, counterLeft);
    recomputeStock(ctx, openingArchive);
    stock::writeRecarryMark(openingArchive, ctx.clock, openingYear);
    stock::writeOpeningRecord(openingArchive, openingYear,
                              recordAfter(decision, std::move(program), std::move(counterLeft), added));
    testStopPoint("recarry-before-commit", company);
    openingArchive.CommitTrans();
    result.written = true;
    ctx.ui.setPointer(Pointer::Default);
    return result;
}

}  // namespace riapri
