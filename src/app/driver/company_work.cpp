#include "app/driver/company_work.h"

#include <optional>
#include <string>

#include "app/driver/procedure_names.h"
#include "archive/opening_set_aside.h"
#include "platform/db/connection.h"
#include "platform/db/held_transaction.h"
#include "platform/db/recordset.h"
#include "platform/fs/windows_path.h"
#include "platform/test_stop.h"
#include "purge/archive_initialization.h"
#include "run/error_report.h"
#include "run/layout.h"
#include "run/run_context.h"
#include "stock/opening_movements.h"
#include "stock/stock_recomputation.h"
#include "stock/totals_ahead.h"

namespace riapri {

namespace {

constexpr const char* OpeningWork = "Riapertura nuovo esercizio";

// The company's name, told to the operator as soon as it is read, and its closing-year stock
// recomputed inside a transaction (`held`'s, when given). Failures reach the caller, with whatever
// name was read. The movement totals made ahead, if any, count only where the archive has not
// changed since.
void recomputeClosingYear(RunContext& ctx, const archive::Company& company, std::string& name,
                          std::optional<stock::MovementTotals::Ahead>& madeAhead, db::HeldTransaction* held,
                          stock::StockCorrection* correction) {
    const int n = company.number;
    const std::string connection = layout::archiveConnectionString(company.closingArchive, ctx.workgroupPath);
    if (held) held->begin(connection);
    db::Connection archive;
    archive.Open(connection);

    db::Recordset row;
    row.Open("select * from AZIENDE where ID_Azienda='" + layout::companyFolderName(n) + "'", archive,
             db::CursorType::Keyset, db::LockType::ReadOnly, db::CommandType::Text);
    name = row.Field("Ragione_Sociale1").toText();
    ctx.ui.notify({RunEvent::Kind::CompanyNamed, n, name});

    // Closing the connection on a failure rolls the company's transaction back.
    archive.BeginTrans();
    ctx.setProgressText("RIPRISTINO MAGAZZINO AZIENDA N. " + std::to_string(n) + " IN CORSO...");
    int blankEdged = 0;
    recomputeStock(
        ctx, archive, &blankEdged, [&madeAhead](db::Connection& read) { return stock::totalsNow(madeAhead, read); },
        correction);
    if (blankEdged > 0) {
        ctx.setProgressText("AZIENDA N. " + std::to_string(n) + ": " + std::to_string(blankEdged) +
                            (blankEdged == 1 ? " CODICE ARTICOLO" : " CODICI ARTICOLO") +
                            " CON SPAZI INIZIALI O FINALI, ABBINATI AI MOVIMENTI SENZA GLI SPAZI");
    }
    archive.CommitTrans();
}

}  // namespace

std::optional<std::string> recomputeClosingStock(RunContext& ctx, const archive::Company& company, std::string& name,
                                                 std::optional<stock::MovementTotals::Ahead> madeAhead,
                                                 db::HeldTransaction* held,
                                                 std::optional<stock::StockCorrection>* corrected) {
    try {
        stock::StockCorrection correction;
        withSubject(lookedFor("closing-year archive", company.closingArchive) + ", " +
                        lookedFor("workgroup file", ctx.workgroupPath) +
                        driveCSettingWhereMissing({company.closingArchive, ctx.workgroupPath}),
                    [&] { recomputeClosingYear(ctx, company, name, madeAhead, held, &correction); });
        if (corrected) *corrected = std::move(correction);
        testStopPoint("closing-recomputed", company.number);
        return std::nullopt;
    } catch (const std::exception& failure) {
        return reportError(ctx, RunProcedure, failure);
    }
}

std::optional<stock::MovementTotals::Ahead> takenAhead(stock::TotalsAhead& ahead, const archive::Company& company) {
    if (const auto file = fs::resolve(company.closingArchive)) return ahead.take(*file);
    return std::nullopt;
}

std::vector<std::filesystem::path> closingArchiveFiles(const std::vector<archive::Company>& companies) {
    std::vector<std::filesystem::path> files;
    for (const archive::Company& company : companies) {
        if (company.state != archive::CompanyState::ToOpen) continue;
        if (auto file = fs::resolve(company.closingArchive)) files.push_back(std::move(*file));
    }
    return files;
}

std::string closingRecomputationStep(const FiscalYears& years) {
    return "RIPRISTINA_MAGAZZINO (" + std::to_string(years.closing) + ")";
}

void tellCompanyOver(RunContext& ctx, const std::string& operation, const std::string& name, int n, bool done) {
    const std::string shown = name.empty() ? layout::companyFolderName(n) : name;
    if (done) {
        ctx.ui.messageBox(operation + " per L'azienda: " + shown + " eseguita", MessageStyle::OkInformation, "Terval");
    } else {
        ctx.ui.messageBox(operation + " per L'azienda: " + shown + " NON completata", MessageStyle::OkExclamation,
                          "Terval");
    }
}

void markFailed(report::CompanyOutcome& outcome, std::string step, const std::string& error) {
    outcome.kind = report::CompanyOutcome::Kind::Failed;
    outcome.step = std::move(step);
    outcome.error = error;
}

report::CompanyOutcome openCompany(RunContext& ctx, const archive::Company& company, const std::function<void()>& over,
                                   std::optional<stock::MovementTotals::Ahead> madeAhead,
                                   const std::function<void()>& awaitTurn) {
    const int n = company.number;
    ctx.ui.notify({RunEvent::Kind::CompanyStarted, n});
    const CompanyAtWork atWork(ctx, n);
    report::CompanyOutcome outcome{n, report::CompanyOutcome::Kind::Opened};
    std::string name;
    // The closing year's recomputation lasts only once the company's turn has come; released
    // before, it is rolled back.
    db::HeldTransaction closingYear;
    if (const std::optional<std::string> failure =
            recomputeClosingStock(ctx, company, name, std::move(madeAhead), &closingYear, &outcome.correction)) {
        markFailed(outcome, closingRecomputationStep(ctx.years), *failure);
        // Nothing to make durable; the company still ends at its turn, in the run's order.
        awaitTurn();
        over();
        tellCompanyOver(ctx, OpeningWork, name, n, false);
        return outcome;
    }
    bool turnReached = false;
    const auto reachTurn = [&] {
        if (turnReached) return;
        awaitTurn();
        turnReached = true;
        closingYear.commit();
    };

    // Opening movements written over an archive that was not emptied would double every stock.
    const std::optional<std::string> purgeFailure = purgeOpeningArchive(ctx, n);
    testStopPoint("purged", n);
    if (purgeFailure) {
        markFailed(outcome, "INIZIALIZZAZIONE_FILE", *purgeFailure);
    } else if (const std::optional<std::string> failure = createOpeningMovements(ctx, n, reachTurn)) {
        markFailed(outcome, "CREAZIONE_MOVIMENTI_MAGAZZINO", *failure);
    }
    // Where the opening failed, the closing year's recomputation still stands, as it would had it
    // been committed at once.
    try {
        reachTurn();
    } catch (const std::exception& failure) {
        markFailed(outcome, closingRecomputationStep(ctx.years), reportError(ctx, RunProcedure, failure));
        // Its transaction did not last: the stored stock is as it was.
        outcome.correction.reset();
    }
    // An opening that failed leaves no half-made year to work in.
    if (outcome.kind == report::CompanyOutcome::Kind::Failed && outcome.step != closingRecomputationStep(ctx.years)) {
        const std::string aside = archive::setFailedOpeningAside(ctx.rootPath, n, ctx.years.opening(), ctx.clock.now());
        if (!aside.empty()) {
            ctx.setProgressText("AZIENDA N. " + std::to_string(n) + ": ARCHIVIO " +
                                std::to_string(ctx.years.opening()) + " MESSO DA PARTE");
            outcome.error += " - " + aside;
        }
    }
    over();
    tellCompanyOver(ctx, OpeningWork, name, n, outcome.kind == report::CompanyOutcome::Kind::Opened);
    testStopPoint("company-done", n);
    return outcome;
}

report::CompanyOutcome untreatedCompany(const archive::Company& company, const FiscalYears& years) {
    using archive::CompanyState;
    report::CompanyOutcome outcome{company.number, report::CompanyOutcome::Kind::PassedOver};
    if (company.state == CompanyState::Opened) return outcome;
    // A company left untreated is a failure of the run, whatever kept it from its work.
    const std::string opening = std::to_string(years.opening());
    if (company.state == CompanyState::NotCopied) {
        markFailed(outcome, "CREO_NUOVO_ANNO",
                   "archivio " + opening + " non creato dalla cartella " + std::to_string(years.closing) +
                       ": azienda non elaborata");
    } else {
        markFailed(outcome, OpeningCheckProcedure, "archivio " + opening + " non verificabile (NON VERIFICATA)");
    }
    return outcome;
}

}  // namespace riapri
