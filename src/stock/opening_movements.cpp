#include "stock/opening_movements.h"

#include <exception>

#include "platform/db/recordset.h"
#include "riapri/years.h"
#include "run/error_report.h"
#include "run/layout.h"
#include "run/run_context.h"
#include "riapri/years.h"
#include "platform/test_stop.h"
#include "stock/opening_mark.h"
#include "stock/opening_movement_row.h"
#include "stock/stock_recomputation.h"

namespace riapri {

namespace {

constexpr std::string_view Procedure = "CREAZIONE_MOVIMENTI_MAGAZZINO";

void openArchive(db::Connection& connection, const RunContext& ctx, const std::string& Numero_Azienda, int year) {
    connection.setConnectionString(
        layout::companyArchiveConnectionString(ctx.PercorsoBase, Numero_Azienda, year, ctx.PercorsoMdw));
    connection.Open();
}

// The opening movements are written once per company: finding one already there means the
// opening-year archive was not emptied, and carrying the stock again would double it.
void guardAgainstRepeat(RunContext& ctx, db::Connection& DbNuovo) {
    db::Recordset RsRiapertura;
    RsRiapertura.Open("select TOP 1 TipoMov from MOV_MAG where TipoMov='RIAPERTURA'", DbNuovo, db::CursorType::Keyset,
                      db::LockType::ReadOnly, db::CommandType::Text);
    if (RsRiapertura.RecordCount() != 1) return;
    ctx.ui.messageBox("Ripertura Magazzino Già esistente, impossibile continuare!", MsgStyle::OkExclamation, "Terval");
    ctx.ui.setPointer(Pointer::Default);
    ctx.ui.endApplication();
    throw ApplicationEnded{};
}

// One movement per article and depot 1 and 2 whose stock is not zero (a null stock is none),
// numbered from the counter, which always holds the next number.
void writeOpeningMovements(RunContext& ctx, db::Connection& DbNuovo, db::Recordset& RsGiacenze,
                           db::Recordset& RsContatori) {
    static constexpr std::string_view CarriedStock[] = {"Giacenza1", "Giacenza2"};
    const stock::OpeningMovementRow row(ctx.clock);
    db::Recordset RsMovimenti;
    do {
        ctx.ui.yield();
        RsMovimenti = db::Recordset();
        RsMovimenti.Open("MOV_MAG", DbNuovo, db::CursorType::Keyset, db::LockType::Optimistic, db::CommandType::Table);
        for (int depot = 1; depot <= 2; ++depot) {
            const db::Value stock = RsGiacenze.Field(CarriedStock[depot - 1]);
            if (stock.isNull() || stock.toDouble() == 0) continue;
            const db::Value number = RsContatori.Field("Progr_Mov_Mag");
            row.write(RsMovimenti, RsGiacenze, depot, number, stock);
            RsContatori.SetField("Progr_Mov_Mag", stock::nextMovementNumber(number));
            RsContatori.Update();
        }
        RsGiacenze.MoveNext();
    } while (!RsGiacenze.IsEOF());
}

// Ends a transaction left open by a failure; the failure itself is what gets reported, and a
// connection released with its transaction open rolls it back all the same.
void rollBackIfOpen(db::Connection& connection) noexcept {
    try {
        if (connection.State() == db::ObjectState::Open && connection.inTransaction()) connection.RollbackTrans();
    } catch (const std::exception&) {}
}

// After a failure while the movements were being written nothing of them may stay, and the
// closing-year connection must not hold a transaction into the next company's step.
void abandonOpeningMovements(RunContext& ctx, db::Connection& DbNuovo) noexcept {
    rollBackIfOpen(DbNuovo);
    rollBackIfOpen(ctx.DbVecchio);
    try {
        if (ctx.DbVecchio.State() == db::ObjectState::Open) ctx.DbVecchio.Close();
    } catch (const std::exception&) {}
}

// The company number at the end of "Azienda_" + n, for the test stop points.
int companyNumber(const std::string& Numero_Azienda) {
    const std::size_t digits = Numero_Azienda.find_last_not_of("0123456789") + 1;
    return digits < Numero_Azienda.size() ? std::stoi(Numero_Azienda.substr(digits)) : 0;
}

}  // namespace

bool CREAZIONE_MOVIMENTI_MAGAZZINO(RunContext& ctx, const std::string& Numero_Azienda) {
    db::Connection DbNuovo;
    bool writing = false;
    try {
        ctx.setProgressText("STO CREANDO I MOVIMENTI DI MAGAZZINO NEL NUOVO DB");
        if (ctx.DbVecchio.State() == db::ObjectState::Open) ctx.DbVecchio.Close();
        openArchive(ctx.DbVecchio, ctx, Numero_Azienda, ClosingYear);
        openArchive(DbNuovo, ctx, Numero_Azienda, OpeningYear);

        guardAgainstRepeat(ctx, DbNuovo);

        db::Recordset RsContatori;
        RsContatori.Open("select progr_mov_mag from Contatori", DbNuovo, db::CursorType::Keyset,
                         db::LockType::Optimistic, db::CommandType::Text);
        db::Recordset RsGiacenze;
        RsGiacenze.Open("select codart,Giacenza1,Giacenza2,CodIva,CostoStandard,CostoMedio,CostoUltimo from ANAG_ART",
                        ctx.DbVecchio, db::CursorType::Keyset, db::LockType::ReadOnly, db::CommandType::Text);
        if (!(RsGiacenze.RecordCount() > 0)) {
            ctx.ui.messageBox("Nessun Articolo trovato", MsgStyle::OkExclamation, "Terval");
            // Nothing to carry, but the opening is complete all the same: without its mark the
            // next run would overwrite the year's work.
            writing = true;
            DbNuovo.BeginTrans();
            stock::writeOpeningMark(DbNuovo, ctx.clock);
            DbNuovo.CommitTrans();
            return true;
        }

        // The company's opening is one unit: its movements, the counter, the recomputed stock and
        // the mark of a completed opening become durable together at the last commit, or not at
        // all, so an interruption anywhere leaves the archive as the purge left it.
        writing = true;
        ctx.DbVecchio.BeginTrans();
        DbNuovo.BeginTrans();
        RsGiacenze.MoveFirst();
        ctx.ui.setPointer(Pointer::Busy);
        writeOpeningMovements(ctx, DbNuovo, RsGiacenze, RsContatori);
        testStopPoint("opening-movements-written", companyNumber(Numero_Azienda));
        RIPRISTINA_MAGAZZINO(ctx, DbNuovo, Numero_Azienda);
        stock::writeOpeningMark(DbNuovo, ctx.clock);
        testStopPoint("opening-before-commit", companyNumber(Numero_Azienda));
        ctx.DbVecchio.CommitTrans();
        DbNuovo.CommitTrans();
        writing = false;
        DbNuovo.Close();
        ctx.ui.setTicked(Control::chkCreazioneMagazzino, true);
        ctx.ui.setPointer(Pointer::Default);
        ctx.setProgressText(std::string("Riapertura Magazzino ") + " completata!");
        return true;
    } catch (const std::exception& failure) {
        if (writing) abandonOpeningMovements(ctx, DbNuovo);
        reportError(ctx, Procedure, failure);
        return false;
    }
}

}  // namespace riapri
