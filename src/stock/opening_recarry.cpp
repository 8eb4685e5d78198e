#include "stock/opening_recarry.h"

#include <cstddef>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/db/command.h"
#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "platform/error.h"
#include "platform/error_codes.h"
#include "platform/test_stop.h"
#include "run/layout.h"
#include "run/run_context.h"
#include "stock/article_key.h"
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

// The numbers of the new opening movements: first those of the movements they replace, in
// ascending order, then numbers from `firstFree` on.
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

std::vector<db::Value> replacedNumbers(db::Connection& openingArchive, int openingYear) {
    db::Recordset replaced;
    replaced.Open("select Progr_Mov_Mag from MOV_MAG where " + openingMovementsOf(openingYear) +
                      " and Progr_Mov_Mag is not null order by Progr_Mov_Mag",
                  openingArchive, db::CursorType::Keyset, db::LockType::ReadOnly, db::CommandType::Text);
    std::vector<db::Value> numbers;
    for (; !replaced.IsEOF(); replaced.MoveNext()) numbers.push_back(replaced.Field("Progr_Mov_Mag"));
    return numbers;
}

// The article-list columns an article brought over from the closing year takes (its stock is
// recomputed with the year's): those the suite's article list has, where the archive has them.
constexpr std::string_view ArticleColumns[] = {"CodArt",     "DescrArt",    "CodIva",      "CostoStandard",
                                               "CostoMedio", "CostoUltimo", "UnitaMisura", "PrezzoVendita"};

// An article made in the closing year after the opening is missing from the opening year's list:
// one that carries stock is added to it, so that its opening movements belong to an article.
// Returns how many were added.
int addMissingArticles(db::Connection& closingArchive, db::Connection& openingArchive) {
    std::set<std::string> known;
    db::Recordset present;
    present.Open("select CodArt from ANAG_ART", openingArchive, db::CursorType::Keyset, db::LockType::ReadOnly,
                 db::CommandType::Text);
    for (; !present.IsEOF(); present.MoveNext()) {
        const db::Value code = present.Field("CodArt");
        if (!code.isNull()) known.insert(stock::articleKey(code.toText()));
    }
    db::Recordset closing;
    closing.Open("select * from ANAG_ART", closingArchive, db::CursorType::Keyset, db::LockType::ReadOnly,
                 db::CommandType::Text);
    db::Recordset list;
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

void replaceOpeningMovements(RunContext& ctx, db::Connection& closingArchive, db::Connection& openingArchive,
                             int company) {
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
    MovementNumbers numbers(replacedNumbers(openingArchive, openingYear), firstFree);

    db::Command removal;
    removal.setActiveConnection(openingArchive);
    removal.setCommandText("delete * from MOV_MAG where " + openingMovementsOf(openingYear));
    removal.Execute();

    const stock::OpeningMovementRow row(ctx.clock, openingYear);
    db::Recordset movementTable;
    movementTable.Open("MOV_MAG", openingArchive, db::CursorType::Keyset, db::LockType::Optimistic,
                       db::CommandType::Table);
    db::Recordset closingStock;
    closingStock.Open(stock::ClosingStockList, closingArchive, db::CursorType::Keyset, db::LockType::ReadOnly,
                      db::CommandType::Text);
    for (; !closingStock.IsEOF(); closingStock.MoveNext()) {
        ctx.ui.yield();
        for (int depot = 1; depot <= 2; ++depot) {
            if (const auto stock = stock::carriedStock(closingStock, depot)) {
                row.write(movementTable, closingStock, depot, numbers.next(), *stock);
            }
        }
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

RecarryResult recarryOpeningYear(RunContext& ctx, int company) {
    ctx.setProgressText("STO RIPORTANDO DI NUOVO LE GIACENZE NEL NUOVO DB");
    const int openingYear = ctx.years.opening();
    db::Connection closingArchive;
    closingArchive.Open(
        layout::companyArchiveConnectionString(ctx.rootPath, company, ctx.years.closing, ctx.workgroupPath));
    db::Connection openingArchive;
    openingArchive.Open(layout::companyArchiveConnectionString(ctx.rootPath, company, openingYear, ctx.workgroupPath));

    RecarryResult result;
    result.comparison = stock::compareCarried(stock::carriedByOpeningMovements(openingArchive, openingYear),
                                              stock::carriedByClosingStock(closingArchive));
    if (result.comparison.changes.empty()) return result;

    // Movements, counter, stock and mark become durable together at the commit, or not at all:
    // a connection closed with its transaction open rolls it back.
    openingArchive.BeginTrans();
    ctx.ui.setPointer(Pointer::Busy);
    result.articlesAdded = addMissingArticles(closingArchive, openingArchive);
    replaceOpeningMovements(ctx, closingArchive, openingArchive, company);
    recomputeStock(ctx, openingArchive);
    stock::writeRecarryMark(openingArchive, ctx.clock, openingYear);
    testStopPoint("recarry-before-commit", company);
    openingArchive.CommitTrans();
    result.written = true;
    ctx.ui.setPointer(Pointer::Default);
    return result;
}

}  // namespace riapri
