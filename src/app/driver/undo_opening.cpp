/*
 * Undoes one company's opening of the new year within the frame every operation shares. prepare()
 * reads the company's opening state and stops with a progress text where there is nothing to undo.
 * Otherwise it reads what the opening year holds beyond the opening, shows it, and asks for
 * confirmation; when that work is not empty, the company number must also be typed. treat() then
 * holds the year's archives and sets the opening-year folder aside whole, under a name that
 * carries the undone-year word and the current time. Both methods report their failures rather
 * than throw them.
 */
#include "app/driver/undo_opening.h"

#include <optional>
#include <string>

#include "app/driver/company_overview.h"
#include "app/driver/operation.h"
#include "app/driver/procedure_names.h"
#include "archive/held_archives.h"
#include "archive/opening_set_aside.h"
#include "archive/opening_state.h"
#include "platform/error.h"
#include "platform/fs/errno_error.h"
#include "platform/fs/file_system.h"
#include "platform/fs/windows_path.h"
#include "platform/text/italian_number.h"
#include "platform/text/vb_text.h"
#include "report/opening_year_work.h"
#include "run/error_report.h"
#include "run/layout.h"
#include "run/run_context.h"

namespace riapri {

namespace {

// The procedure a failed set-aside is reported under, both in the error report and in the
// company's outcome.
constexpr const char* SetAsideProcedure = "ANNULLA_APERTURA";

// In the order of EndingTexts' fields: failed progress, failed message, stopped progress,
// safety-copy-failed progress, succeeded progress.
EndingTexts undoTexts() {
    return {"ANNULLAMENTO APERTURA CONCLUSO CON ERRORI!", "APERTURA NON ANNULLATA: VERIFICARE GLI ERRORI SEGNALATI",
            "ANNULLAMENTO APERTURA INTERROTTO SU RICHIESTA: NESSUN ARCHIVIO E' STATO SPOSTATO",
            "ANNULLAMENTO APERTURA NON ESEGUITO: COPIA DI SALVATAGGIO NON RIUSCITA",
            "ANNULLAMENTO APERTURA CONCLUSO CON SUCCESSO!"};
}

// The archive's path resolved to the entry it leads to; a path that does not resolve throws as a
// path not found, which tellYearWork catches and reports.
std::filesystem::path hostArchive(const RunContext& ctx, int n, int year) {
    const auto host = fs::resolve(layout::companyArchivePath(ctx.rootPath, n, year));
    if (!host) fs::raisePathNotFound();
    return *host;
}

// The singular word goes with exactly 1 only: counted(0, "movimento", "movimenti") and counted(2,
// ...) both take "movimenti".
std::string counted(long long count, const char* one, const char* many) {
    return text::italianCount(count) + " " + (count == 1 ? one : many);
}

// The year's own work in words, in small letters: the progress texts put it in capitals as they
// put everything, the question keeps it as written.
std::string workText(const report::OpeningYearWork& work) {
    // Always the same four counts in the same order: movements, documents, due dates and counters
    // in use, each with its number, even when it is zero.
    return counted(work.movements, "movimento", "movimenti") + ", " +
           counted(work.documents, "documento", "documenti") + ", " + counted(work.dueDates, "scadenza", "scadenze") +
           ", " + counted(work.counters, "contatore in uso", "contatori in uso");
}

// What the opening year holds beyond the opening, told before the confirmation; nothing when it
// cannot be read (reported: the undo does not go on blind).
std::optional<report::OpeningYearWork> tellYearWork(RunContext& ctx, int n) {
    const std::string opening = std::to_string(ctx.years.opening());
    const std::string company = std::to_string(n);
    try {
        // Both years' archives must resolve before anything is read; either failing ends in the
        // catch below, with no text shown.
        const report::OpeningYearWork work = withSubject("archives of company " + company, [&] {
            return report::openingYearWork(hostArchive(ctx, n, ctx.years.opening()),
                                           hostArchive(ctx, n, ctx.years.closing), ctx.years.opening());
        });
        // The progress text is set whether or not there is work, so the operator has read the
        // year's contents before the question.
        ctx.setProgressText(work.any() ? "L'ESERCIZIO " + opening + " DELL'AZIENDA N. " + company +
                                             " CONTIENE LAVORO PROPRIO: " + text::UCase(workText(work)) +
                                             " CHE NON SARANNO PIU' NELL'ARCHIVIO IN USO"
                                       : "L'ESERCIZIO " + opening + " DELL'AZIENDA N. " + company +
                                             " NON CONTIENE LAVORO OLTRE L'APERTURA");
        return work;
    } catch (const std::exception& failure) {
        // The empty result makes prepare() stop through stoppedBeforeChange, so no question is
        // asked.
        reportError(ctx, OpeningCheckProcedure, failure);
        return std::nullopt;
    }
}

// Two steps: a Yes/No box, where No declines at once; then, only when the year holds work of its
// own, the typed company number. A year with no work needs only the Yes.
bool confirmed(RunContext& ctx, int n, const report::OpeningYearWork& work) {
    const std::string opening = std::to_string(ctx.years.opening());
    const std::string company = std::to_string(n);
    const std::string question = "Annullare l'apertura " + opening + " dell'azienda " +
                                 shownCompany(ctx.rootPath, n, ctx.years) + "?\r\nL'archivio " + opening +
                                 " sarà messo da parte intero nella cartella dell'azienda (Annullata_" + opening +
                                 "_...) e la prossima riapertura aprirà di nuovo l'azienda dall'esercizio " +
                                 std::to_string(ctx.years.closing) + ".";
    // Any answer but No goes on.
    if (ctx.ui.messageBox(question, MessageStyle::YesNoExclamation, "Terval") == MessageAnswer::No) return false;
    if (!work.any()) return true;
    return ctx.ui.confirmTyped("L'esercizio " + opening + " dell'azienda N. " + company + " contiene lavoro proprio (" +
                                   workText(work) +
                                   ") che non sarà più nell'archivio in uso. Per confermare digitare il numero "
                                   "dell'azienda.",
                               company);
}

// The undo of one company's opening: checked and confirmed before any change, then its opening
// year set aside whole.
class UndoSteps final : public OperationSteps {
public:
    UndoSteps(const RunContext& ctx, int company)
        : OperationSteps(report::Operation::UndoOpening,
                         "annullamento dell'apertura " + std::to_string(ctx.years.opening()) + " dell'azienda n. " +
                             std::to_string(company) + " avviato",
                         undoTexts()),
          company_(company),
          opening_(std::to_string(ctx.years.opening())),
          number_(std::to_string(company)) {}

    // The checks come in order, and each early return ends as Stopped before the safety copy.
    // CannotCheck is reported as an error. OpenedByHand and NotOpened end with a progress text
    // only. Only a state past all of these reaches the reading of the year's work and the
    // question.
    Prepared prepare(RunContext& ctx, report::RunRecord& /*record*/) override {
        // Only a completed opening is undone: a year folder the opening never finished is the next
        // run's to open, and one that cannot be checked is left alone.
        const archive::OpeningDecision decision =
            archive::openingState(ctx.rootPath, ctx.workgroupPath, company_, ctx.years);
        if (decision.state == archive::OpeningState::CannotCheck) {
            // The decision's own number and reason become the reported error.
            reportError(ctx, OpeningCheckProcedure, Error(decision.number, decision.reason));
            return Prepared::endedWith(stoppedBeforeChange(ctx));
        }
        if (decision.state == archive::OpeningState::OpenedByHand) {
            return nothingToUndo(ctx, "L'APERTURA " + opening_ + " DELL'AZIENDA N. " + number_ +
                                          " E' STATA FATTA A MANO, NON DAL PROGRAMMA: NIENTE DA ANNULLARE");
        }
        // NotOpened is tested first with the closing-year archive missing, so that a company found
        // in neither year gets its own text; the test below then covers a NotOpened company that
        // has a closing year.
        if (decision.state == archive::OpeningState::NotOpened &&
            !fs::fileExists(layout::companyArchivePath(ctx.rootPath, company_, ctx.years.closing))) {
            return nothingToUndo(ctx,
                                 "L'AZIENDA N. " + number_ + " NON ESISTE IN QUESTA INSTALLAZIONE: NESSUN ARCHIVIO " +
                                     std::to_string(ctx.years.closing) + " NE' " + opening_ + ", NIENTE DA ANNULLARE");
        }
        if (decision.state == archive::OpeningState::NotOpened) {
            return nothingToUndo(ctx, "L'APERTURA " + opening_ + " DELL'AZIENDA N. " + number_ +
                                          " NON RISULTA ESEGUITA: NIENTE DA ANNULLARE");
        }
        const std::optional<report::OpeningYearWork> work = tellYearWork(ctx, company_);
        // An unreadable year stops here, already reported, without asking anything.
        if (!work) return Prepared::endedWith(stoppedBeforeChange(ctx));
        // A refusal sets its own progress text and RunOver, and ends as Declined rather than
        // Stopped.
        if (!confirmed(ctx, company_, *work)) {
            ctx.setProgressText("ANNULLAMENTO APERTURA NON CONFERMATO: NESSUNA MODIFICA");
            ctx.ui.notify({RunEvent::Kind::RunOver});
            return Prepared::endedWith(RunOutcome::Declined);
        }
        // Opened: a stop before the year is set aside leaves nothing for the next run to take up.
        return Prepared::toTreat({archive::Company{company_, {}, archive::CompanyState::Opened}});
    }

    report::CompanyOutcome treat(RunContext& ctx, const archive::Company& company) override {
        const int n = company.number;
        try {
            // Kept for the whole treatment, until the year is set aside or the treatment fails.
            const CompanyAtWork atWork(ctx, n);
            // No user's archive is taken from under them: each held until the year is set aside.
            const archive::HeldArchives held =
                archive::holdArchivesBelow(layout::companyYearFolder(ctx.rootPath, n, ctx.years.opening()));
            // The outcome lists the folder path that setAsideYearFolder returns; the progress text
            // below names the same path.
            report::CompanyOutcome outcome{n, report::CompanyOutcome::Kind::SetAside};
            outcome.setAside.push_back(archive::setAsideYearFolder(ctx.rootPath, n, ctx.years.opening(),
                                                                   layout::UndoneYearWord, ctx.clock.now()));
            ctx.setProgressText("APERTURA " + opening_ + " DELL'AZIENDA N. " + number_ +
                                " ANNULLATA: ARCHIVIO SPOSTATO IN " + outcome.setAside.back());
            return outcome;
        } catch (const std::exception& failure) {
            // Any failure, in holding the archives or in moving the folder, becomes a Failed
            // outcome that carries the procedure and what reportError returned.
            return {n, report::CompanyOutcome::Kind::Failed, SetAsideProcedure,
                    reportError(ctx, SetAsideProcedure, failure)};
        }
    }

    std::string successMessage(const RunContext& /*ctx*/) const override {
        return "APERTURA " + opening_ + " DELL'AZIENDA N. " + number_ + " ANNULLATA CORRETTAMENTE";
    }

private:
    // Every nothing-to-undo case ends as Stopped, with the reason left as the progress text.
    static Prepared nothingToUndo(RunContext& ctx, const std::string& why) {
        ctx.setProgressText(why);
        return Prepared::endedWith(stoppedBeforeChange(ctx));
    }

    int company_;
    // Fixed as text at construction, from the context's opening year, so every message names the
    // same year and number.
    std::string opening_;
    std::string number_;
};

}  // namespace

RunOutcome runUndoOpening(RunContext& ctx, const RunOptions& options, int company, report::ReportSummary* summary) {
    // The steps live in this frame for the whole runOperation call.
    UndoSteps steps(ctx, company);
    return runOperation(ctx, options, steps, summary);
}

}  // namespace riapri
