#include "app/driver/undo_opening.h"

#include <optional>
#include <string>

#include "app/driver/run_ending.h"
#include "app/driver/run_start.h"
#include "archive/held_archives.h"
#include "archive/opening_set_aside.h"
#include "archive/opening_state.h"
#include "archive/safety_copy.h"
#include "platform/error.h"
#include "platform/fs/errno_error.h"
#include "platform/fs/file_system.h"
#include "platform/fs/windows_path.h"
#include "report/opening_year_work.h"
#include "run/error_report.h"
#include "run/layout.h"
#include "run/run_context.h"
#include "run/stop_request.h"

namespace riapri {

namespace {

constexpr const char* CheckProcedure = "CONTROLLO_APERTURE";
constexpr const char* SetAsideProcedure = "ANNULLA_APERTURA";

EndingTexts undoTexts() {
    return {"ANNULLAMENTO APERTURA CONCLUSO CON ERRORI!", "APERTURA NON ANNULLATA: VERIFICARE GLI ERRORI SEGNALATI",
            "ANNULLAMENTO APERTURA INTERROTTO SU RICHIESTA: NESSUN ARCHIVIO E' STATO SPOSTATO"};
}

std::filesystem::path hostArchive(const RunContext& ctx, int n, int year) {
    const auto host = fs::resolve(layout::companyArchivePath(ctx.rootPath, n, year));
    if (!host) fs::raisePathNotFound();
    return *host;
}

std::string counted(long long count, const char* one, const char* many) {
    return std::to_string(count) + " " + (count == 1 ? one : many);
}

std::string workText(const report::OpeningYearWork& work) {
    return counted(work.movements, "MOVIMENTO", "MOVIMENTI") + ", " +
           counted(work.documents, "DOCUMENTO", "DOCUMENTI") + ", " + counted(work.dueDates, "SCADENZA", "SCADENZE") +
           ", " + counted(work.counters, "CONTATORE IN USO", "CONTATORI IN USO");
}

// What the opening year holds beyond the opening, told before the confirmation; nothing when it
// cannot be read (reported: the undo does not go on blind).
std::optional<report::OpeningYearWork> tellYearWork(RunContext& ctx, int n) {
    const std::string opening = std::to_string(ctx.years.opening());
    const std::string company = std::to_string(n);
    try {
        const report::OpeningYearWork work = concerning("archives of company " + company, [&] {
            return report::openingYearWork(hostArchive(ctx, n, ctx.years.opening()),
                                           hostArchive(ctx, n, ctx.years.closing), ctx.years.opening());
        });
        ctx.setProgressText(
            work.any()
                ? "L'ESERCIZIO " + opening + " DELL'AZIENDA N. " + company +
                      " CONTIENE LAVORO PROPRIO: " + workText(work) + " CHE NON SARANNO PIU' NELL'ARCHIVIO IN USO"
                : "L'ESERCIZIO " + opening + " DELL'AZIENDA N. " + company + " NON CONTIENE LAVORO OLTRE L'APERTURA");
        return work;
    } catch (const std::exception& failure) {
        reportError(ctx, CheckProcedure, failure);
        return std::nullopt;
    }
}

bool confirmed(RunContext& ctx, int n, const report::OpeningYearWork& work) {
    const std::string opening = std::to_string(ctx.years.opening());
    const std::string company = std::to_string(n);
    const std::string question = "Annullare l'apertura " + opening + " dell'azienda N. " + company +
                                 "?\r\nL'archivio " + opening +
                                 " sarà messo da parte intero nella cartella dell'azienda (Annullata_" + opening +
                                 "_...) e la prossima riapertura aprirà di nuovo l'azienda dall'esercizio " +
                                 std::to_string(ctx.years.closing) + ".";
    if (ctx.ui.messageBox(question, MsgStyle::YesNoExclamation, "Terval") == MsgAnswer::No) return false;
    if (!work.any()) return true;
    return ctx.ui.confirmTyped("L'esercizio " + opening + " dell'azienda N. " + company + " contiene lavoro proprio (" +
                                   workText(work) +
                                   ") che non sarà più nell'archivio in uso. Per confermare digitare il numero "
                                   "dell'azienda.",
                               company);
}

}  // namespace

RunOutcome runUndoOpening(RunContext& ctx, const RunOptions& options, int company, report::ReportSummary* summary) {
    ctx.beginRun(options, "annullamento dell'apertura " + std::to_string(ctx.years.opening()) + " dell'azienda n. " +
                              std::to_string(company) + " avviato");
    report::RunRecord record = startRecord(ctx, report::Operation::UndoOpening);

    const std::optional<InstallationLock> lock = holdInstallation(ctx);
    if (!lock) return stoppedBeforeChange(ctx);
    if (!openRunLog(ctx)) return stoppedBeforeChange(ctx);
    const std::string opening = std::to_string(ctx.years.opening());
    const std::string number = std::to_string(company);

    // Only a completed opening is undone: a year folder the opening never finished is the next
    // run's to open, and one that cannot be checked is left alone.
    const archive::OpeningDecision decision =
        archive::openingState(ctx.rootPath, ctx.workgroupPath, company, ctx.years);
    if (decision.state == archive::OpeningState::CannotCheck) {
        reportError(ctx, CheckProcedure, Error(decision.number, decision.reason));
        return stoppedBeforeChange(ctx);
    }
    if (decision.state == archive::OpeningState::OpenedByHand) {
        ctx.setProgressText("L'APERTURA " + opening + " DELL'AZIENDA N. " + number +
                            " E' STATA FATTA A MANO, NON DAL PROGRAMMA: NIENTE DA ANNULLARE");
        return stoppedBeforeChange(ctx);
    }
    if (decision.state == archive::OpeningState::NotOpened &&
        !fs::fileExists(layout::companyArchivePath(ctx.rootPath, company, ctx.years.closing))) {
        ctx.setProgressText("L'AZIENDA N. " + number + " NON ESISTE IN QUESTA INSTALLAZIONE: NESSUN ARCHIVIO " +
                            std::to_string(ctx.years.closing) + " NE' " + opening + ", NIENTE DA ANNULLARE");
        return stoppedBeforeChange(ctx);
    }
    if (decision.state == archive::OpeningState::NotOpened) {
        ctx.setProgressText("L'APERTURA " + opening + " DELL'AZIENDA N. " + number +
                            " NON RISULTA ESEGUITA: NIENTE DA ANNULLARE");
        return stoppedBeforeChange(ctx);
    }
    const std::optional<report::OpeningYearWork> work = tellYearWork(ctx, company);
    if (!work) return stoppedBeforeChange(ctx);
    if (!confirmed(ctx, company, *work)) {
        ctx.setProgressText("ANNULLAMENTO APERTURA NON CONFERMATO: NESSUNA MODIFICA");
        ctx.ui.notify({RunEvent::Kind::RunOver});
        return RunOutcome::Declined;
    }
    if (stopRequested()) return stoppedOnRequest(ctx, undoTexts());

    const std::optional<std::string> safetyCopy = makeSafetyCopy(ctx, ctx.rootPath + std::string(layout::DataFolder));
    if (!safetyCopy)
        return safetyCopyFailed(ctx, "ANNULLAMENTO APERTURA NON ESEGUITO: COPIA DI SALVATAGGIO NON RIUSCITA");
    record.root = ctx.rootPath;
    record.safetyCopy = *safetyCopy;
    RunReport report(ctx, record, summary, undoTexts());
    if (stopRequested()) return report.stop({});

    report::CompanyOutcome outcome{company, report::CompanyOutcome::Kind::SetAside};
    try {
        const CompanyAtWork atWork(ctx, company);
        // No user's archive is taken from under them: each held until the year is set aside.
        const archive::HeldArchives held =
            archive::holdArchivesBelow(layout::companyYearFolder(ctx.rootPath, company, ctx.years.opening()));
        const std::string setAside = archive::setAsideYearFolder(ctx.rootPath, company, ctx.years.opening(),
                                                                 layout::UndoneYearWord, ctx.clock.now());
        outcome.setAside.push_back(setAside);
        ctx.setProgressText("APERTURA " + opening + " DELL'AZIENDA N. " + number + " ANNULLATA: ARCHIVIO SPOSTATO IN " +
                            setAside);
    } catch (const std::exception& failure) {
        outcome = {company, report::CompanyOutcome::Kind::Failed, SetAsideProcedure,
                   reportError(ctx, SetAsideProcedure, failure)};
        report.add(std::move(outcome));
        return endedWithErrors(ctx, undoTexts(), [&report] { report.write(); });
    }
    report.add(std::move(outcome));
    ctx.ui.notify({RunEvent::Kind::RunOver});
    ctx.setProgressText("ANNULLAMENTO APERTURA CONCLUSO CON SUCCESSO!");
    report.write();
    ctx.ui.messageBox("APERTURA " + opening + " DELL'AZIENDA N. " + number + " ANNULLATA CORRETTAMENTE",
                      MsgStyle::OkInformation, "Terval 2005");
    return RunOutcome::Completed;
}

}  // namespace riapri
