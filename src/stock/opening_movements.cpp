#include "stock/opening_movements.h"

#include <exception>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "platform/test_stop.h"
#include "run/error_report.h"
#include "run/layout.h"
#include "run/run_context.h"
#include "stock/carried_stock.h"
#include "stock/opening_mark.h"
#include "stock/opening_movement_row.h"
#include "stock/opening_record.h"
#include "stock/stock_recomputation.h"

namespace riapri {

namespace {

constexpr std::string_view Procedure = "CREAZIONE_MOVIMENTI_MAGAZZINO";

void openArchive(db::Connection& connection, const RunContext& ctx, int company, int year) {
    connection.setConnectionString(
        layout::companyArchiveConnectionString(ctx.rootPath, company, year, ctx.workgroupPath));
    connection.Open();
}

// The opening movements are written once per company: finding one already there means the
// opening-year archive was not emptied, and carrying the stock again would double it.
void guardAgainstRepeat(RunContext& ctx, db::Connection& openingArchive) {
    db::Recordset openingMovementProbe;
    openingMovementProbe.Open("select TOP 1 TipoMov from MOV_MAG where TipoMov='RIAPERTURA'", openingArchive,
                              db::CursorType::Keyset, db::LockType::ReadOnly, db::CommandType::Text);
    if (openingMovementProbe.RecordCount() != 1) return;
    ctx.ui.messageBox("Ripertura Magazzino Già esistente, impossibile continuare!", MessageStyle::OkExclamation,
                      "Terval");
    ctx.ui.setPointer(Pointer::Default);
    ctx.ui.endApplication();
    throw ApplicationEnded{};
}

// One movement per article and depot 1 and 2 whose stock is not zero (a null stock is none),
// numbered from the counter, which afterwards holds the next number. All of it lies inside the
// company's one transaction, so the movements go through one table recordset (one prepared
// insert) and the counter is stored once, at the end, with the value it would have reached
// movement by movement. `record` receives each movement written and the counter left.
void writeOpeningMovements(RunContext& ctx, db::Connection& openingArchive,
                           const std::vector<stock::ClosingArticle>& closingStock, db::Recordset& counterRow,
                           stock::OpeningRecord& record) {
    db::Recordset movementTable;
    movementTable.Open("MOV_MAG", openingArchive, db::CursorType::Keyset, db::LockType::Optimistic,
                       db::CommandType::Table);
    const stock::OpeningMovementRow row(ctx.clock, ctx.years.opening(), movementTable);
    const db::Value first = counterRow.Field("Progr_Mov_Mag");
    db::Value number = first;
    for (const stock::ClosingArticle& article : closingStock) {
        ctx.ui.yield();
        for (int depot = 1; depot <= 2; ++depot) {
            const std::optional<db::Value>& stock = article.stock[static_cast<std::size_t>(depot - 1)];
            if (!stock) continue;
            row.write(article.carried, depot, number, *stock);
            record.movements.push_back(
                {number, article.code().isNull() ? std::string() : article.code().toText(), depot, stock->toDouble()});
            number = stock::nextMovementNumber(number);
        }
    }
    record.counter = number;
    if (number == first) return;
    counterRow.SetField("Progr_Mov_Mag", number);
    counterRow.Update();
}

// Ends a transaction left open by a failure; the failure itself is what gets reported, and a
// connection released with its transaction open rolls it back all the same.
void rollBackIfOpen(db::Connection& connection) noexcept {
    try {
        if (connection.State() == db::ObjectState::Open && connection.inTransaction()) connection.RollbackTrans();
    } catch (const std::exception&) {}
}

// After a failure while the movements were being written nothing of them may stay.
void abandonOpeningMovements(db::Connection& closingArchive, db::Connection& openingArchive) noexcept {
    rollBackIfOpen(openingArchive);
    rollBackIfOpen(closingArchive);
}

// The article codes the opening year holds as it is opened.
std::vector<std::string> openingYearArticles(db::Connection& openingArchive) {
    db::Recordset list;
    list.Open("select CodArt from ANAG_ART", openingArchive, db::CursorType::ForwardOnly, db::LockType::ReadOnly,
              db::CommandType::Text);
    std::vector<std::string> codes;
    for (; !list.IsEOF(); list.MoveNext()) {
        const db::Value code = list.Field("CodArt");
        if (!code.isNull()) codes.push_back(code.toText());
    }
    return codes;
}

// What the opening wrote, kept beside its mark in the same transaction: a later re-carry, undo or
// report tells the program's rows from the office's by it.
void recordOpening(RunContext& ctx, db::Connection& openingArchive, stock::OpeningRecord record) {
    record.articles = openingYearArticles(openingArchive);
    stock::writeOpeningRecord(openingArchive, ctx.years.opening(), record);
}

}  // namespace

std::optional<std::string> createOpeningMovements(RunContext& ctx, int company,
                                                  const std::function<void()>& reachTurn) {
    db::Connection closingArchive;
    db::Connection openingArchive;
    bool writing = false;
    try {
        ctx.setProgressText("STO CREANDO I MOVIMENTI DI MAGAZZINO NEL NUOVO DB");
        openArchive(closingArchive, ctx, company, ctx.years.closing);
        openArchive(openingArchive, ctx, company, ctx.years.opening());

        guardAgainstRepeat(ctx, openingArchive);

        db::Recordset counterRow;
        counterRow.Open("select progr_mov_mag from Contatori", openingArchive, db::CursorType::Keyset,
                        db::LockType::Optimistic, db::CommandType::Text);
        // The closing list is read once, inside the closing year's transaction: no other user can
        // change it until the opening's commit.
        writing = true;
        closingArchive.BeginTrans();
        const std::vector<stock::ClosingArticle> closingStock = stock::closingArticles(closingArchive);
        if (closingStock.empty()) {
            closingArchive.RollbackTrans();
            ctx.ui.messageBox("Nessun Articolo trovato", MessageStyle::OkExclamation, "Terval");
            // Nothing to carry, but the opening is complete all the same: without its mark the
            // next run would overwrite the year's work.
            openingArchive.BeginTrans();
            stock::writeOpeningMark(openingArchive, ctx.clock, ctx.years.opening());
            recordOpening(ctx, openingArchive, {{}, counterRow.Field("Progr_Mov_Mag"), {}});
            reachTurn();
            openingArchive.CommitTrans();
            return std::nullopt;
        }

        // The company's opening is one unit: its movements, the counter, the recomputed stock and
        // the mark of a completed opening become durable together at the last commit, or not at
        // all, so an interruption anywhere leaves the archive as the purge left it.
        openingArchive.BeginTrans();
        ctx.ui.setPointer(Pointer::Busy);
        stock::OpeningRecord record;
        writeOpeningMovements(ctx, openingArchive, closingStock, counterRow, record);
        testStopPoint("opening-movements-written", company);
        recomputeStock(ctx, openingArchive);
        stock::writeOpeningMark(openingArchive, ctx.clock, ctx.years.opening());
        recordOpening(ctx, openingArchive, std::move(record));
        testStopPoint("opening-before-commit", company);
        reachTurn();
        closingArchive.CommitTrans();
        openingArchive.CommitTrans();
        writing = false;
        openingArchive.Close();
        ctx.ui.notify({RunEvent::Kind::OpeningMovementsWritten});
        ctx.ui.setPointer(Pointer::Default);
        ctx.setProgressText(std::string("Riapertura Magazzino ") + " completata!");
        return std::nullopt;
    } catch (const std::exception& failure) {
        if (writing) abandonOpeningMovements(closingArchive, openingArchive);
        return reportError(ctx, Procedure, failure);
    }
}

}  // namespace riapri
