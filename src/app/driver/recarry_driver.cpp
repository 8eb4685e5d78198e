/*
 * Runs the re-carry through the shared operation frame, with RecarrySteps supplying its hooks.
 * prepare discovers the companies and keeps those opened by the program, recording an outcome for
 * each of the others; it then asks for confirmation and reads each kept company to see whether
 * anything would be written. When nothing would be, unchanged_ holds every plan: the operation
 * changes nothing, no safety copy is made, and treat only reports those plans. Otherwise
 * beforeSafetyCopy starts the prefetchers, and treat recomputes each closing stock, re-carries it
 * into the opening year, and counts what changed for the success message.
 */
#include "app/driver/recarry_driver.h"

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/driver/company_overview.h"
#include "app/driver/company_work.h"
#include "app/driver/operation.h"
#include "app/driver/procedure_names.h"
#include "archive/company_discovery.h"
#include "archive/opening_state.h"
#include "platform/db/connection.h"
#include "platform/error.h"
#include "platform/error_codes.h"
#include "platform/fs/windows_path.h"
#include "platform/prefetcher.h"
#include "platform/test_stop.h"
#include "platform/text/italian_number.h"
#include "run/error_report.h"
#include "run/layout.h"
#include "run/run_context.h"
#include "stock/carried_stock.h"
#include "stock/opening_recarry.h"
#include "stock/totals_ahead.h"

namespace riapri {

namespace {

using archive::CompanyState;
using Kind = report::CompanyOutcome::Kind;

// Used both as the procedure named in the error report and as the failed step recorded in the
// outcome.
constexpr const char* RecarryStep = "RIPORTO_GIACENZE";

EndingTexts recarryTexts() {
    // The five texts are passed by position, so their order must follow the members of
    // EndingTexts.
    return {"RIPORTO GIACENZE CONCLUSO CON ERRORI!",
            "NUOVO RIPORTO DELLE GIACENZE NON COMPLETATO: VERIFICARE GLI ERRORI SEGNALATI",
            "RIPORTO GIACENZE INTERROTTO SU RICHIESTA: LA PROSSIMA ESECUZIONE COMPLETERA' IL LAVORO",
            "RIPORTO GIACENZE ANNULLATO: COPIA DI SALVATAGGIO NON RIUSCITA", "RIPORTO GIACENZE CONCLUSO CON SUCCESSO!"};
}

std::string companyWords(int n) { return "AZIENDA N. " + std::to_string(n); }

// The companies the re-carry works on: those found that are opened, of those asked for. The
// others get their outcome in `record` at once: not opened, not checkable, or asked for and not
// found. Nothing is read beyond the opened-year check.
std::vector<archive::Company> opened(RunContext& ctx, const archive::Companies& found, const std::vector<int>& asked,
                                     report::RunRecord& record) {
    std::vector<archive::Company> chosen;
    // Asked numbers with no archive are reported as FileNotFound in otherErrors, not as company
    // outcomes; for example, asking for {2, 12} when 1 and 2 are found reports only 12.
    for (const int n : asked) {
        const bool exists =
            std::any_of(found.list.begin(), found.list.end(), [n](const archive::Company& c) { return c.number == n; });
        if (exists) continue;
        record.otherErrors.push_back(reportError(
            ctx, OpeningCheckProcedure,
            Error(errc::FileNotFound, companyWords(n) + ": archivio " + std::to_string(ctx.years.closing) +
                                          " non trovato (" +
                                          layout::companyArchivePath(ctx.rootPath, n, ctx.years.closing) + ")")));
    }
    for (const archive::Company& each : found.list) {
        // An empty asked list keeps every company found.
        if (!asked.empty() && std::find(asked.begin(), asked.end(), each.number) == asked.end()) continue;
        const archive::OpeningDecision decision =
            archive::openingState(ctx.rootPath, ctx.workgroupPath, each.number, ctx.years);
        switch (decision.state) {
            case archive::OpeningState::Opened:
                chosen.push_back(each);
                break;
            // Not opened and opened by hand are both recorded as NotOpened, which is not a
            // failure; nothing is written for either.
            case archive::OpeningState::NotOpened:
                ctx.setProgressText(companyWords(each.number) +
                                    " NON APERTA: ESEGUIRE LA RIAPERTURA, NULLA MODIFICATO");
                record.companies.emplace_back(each.number, Kind::NotOpened);
                break;
            case archive::OpeningState::OpenedByHand:
                ctx.setProgressText(companyWords(each.number) +
                                    " APERTA A MANO, NON DAL PROGRAMMA: GIACENZE NON RIPORTATE, NULLA MODIFICATO");
                record.companies.emplace_back(each.number, Kind::NotOpened);
                break;
            // A company whose opening cannot be checked fails with the check's error number and
            // reason, and is never treated.
            case archive::OpeningState::CannotCheck:
                record.companies.emplace_back(
                    each.number, Kind::Failed, OpeningCheckProcedure,
                    reportError(ctx, OpeningCheckProcedure,
                                Error(decision.number, decision.reason + " - archivio " + decision.archivePath +
                                                           " non verificabile: azienda non elaborata, nulla "
                                                           "modificato")));
                break;
        }
    }
    return chosen;
}

using OpeningYearsAhead = Prefetcher<db::FileReading>;

// Company n's opening-year archive as a host path; empty when its drive is not mapped.
std::filesystem::path openingArchiveFile(const RunContext& ctx, int n) {
    // The same function builds the list handed to the prefetcher and the file each company takes
    // from it, so the two paths always agree.
    return fs::resolve(layout::companyArchivePath(ctx.rootPath, n, ctx.years.opening()))
        .value_or(std::filesystem::path());
}

std::vector<std::filesystem::path> openingArchiveFiles(const RunContext& ctx,
                                                       const std::vector<archive::Company>& companies) {
    std::vector<std::filesystem::path> files;
    // One entry per company, in company order, including empty paths for unmapped drives.
    for (const archive::Company& company : companies) files.push_back(openingArchiveFile(ctx, company.number));
    return files;
}

std::string changedText(int n, const RecarryResult& result) {
    const std::size_t changed = result.comparison.changes.size();
    // For example, 0 gives "ARCHIVIO NON MODIFICATO", 1 gives "QUANTITA' RIPORTATA CAMBIATA" and 3
    // gives "QUANTITA' RIPORTATE CAMBIATE".
    if (changed == 0) {
        return companyWords(n) + ": NESSUNA QUANTITA' RIPORTATA E' CAMBIATA, ARCHIVIO NON MODIFICATO";
    }
    return companyWords(n) + ": " + text::italianCount(static_cast<long long>(changed)) +
           (changed == 1 ? " QUANTITA' RIPORTATA CAMBIATA" : " QUANTITA' RIPORTATE CAMBIATE");
}

std::string quantityWords(double quantity) { return text::italianQuantity(quantity, 6); }

// What the re-carry left as the office made it, one line each: the program's movements the office
// changed or removed, and the articles the office removed or recoded, with what they would carry.
void tellOfficeWork(RunContext& ctx, int n, const RecarryPlan& plan) {
    const std::string year = std::to_string(ctx.years.opening());
    for (const HandChangedMovement& movement : plan.handChanged) {
        const std::string carried = companyWords(n) + ": " + movement.article + " deposito " +
                                    std::to_string(movement.depot) + " (riportato " + quantityWords(movement.carried);
        // A removed movement is shown only with what was carried; a changed one also shows its
        // current article, depot and quantity.
        ctx.setProgressText(movement.removed ? carried + ") rimosso a mano nel " + year + ": non riportato"
                                             : carried + ", ora " + movement.nowArticle + " deposito " +
                                                   movement.nowDepot + " " + quantityWords(movement.nowQuantity) +
                                                   ") modificato a mano nel " + year + ": non riportato");
    }
    // These are closing quantities whose article is no longer in the opening year's register, so
    // the re-carry skips them.
    for (const stock::CarriedQuantity& quantity : plan.notBroughtBack) {
        ctx.setProgressText(companyWords(n) + ": " + quantity.code + " deposito " + std::to_string(quantity.depot) +
                            " (giacenza di chiusura " + quantityWords(quantity.quantity) +
                            ") assente dall'anagrafica " + year + ", rimosso o ricodificato: non riportato");
    }
}

// What a re-carry of company n would do when it would write nothing at all (neither the closing
// year's stock nor the opening year); nothing when it would write, or when that cannot be read
// (the re-carry itself then reports it). Reads only.
std::optional<RecarryPlan> planIfUnchanged(const RunContext& ctx, int n) {
    try {
        db::Connection closing;
        closing.Open(layout::companyArchiveConnectionString(ctx.rootPath, n, ctx.years.closing, ctx.workgroupPath));
        const stock::RecomputedStock recomputed = stock::recomputedStock(closing);
        // If the recomputation would store changes in the closing year, a write is due and the
        // company must go through the full run.
        if (recomputed.changesStored) return std::nullopt;
        db::Connection opening;
        opening.Open(layout::companyArchiveConnectionString(ctx.rootPath, n, ctx.years.opening(), ctx.workgroupPath));
        RecarryPlan plan = foreseeRecarry(opening, ctx.years.opening(), recomputed.carried);
        // Any differing quantity means the opening year would be written.
        if (!plan.comparison.changes.empty()) return std::nullopt;
        return plan;
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

// The message that ends a company's re-carry: carried again, left unchanged, or not completed.
void tellRecarryOver(RunContext& ctx, const std::string& name, int n, Kind kind) {
    const std::string company =
        "Nuovo riporto delle giacenze per l'azienda " + (name.empty() ? layout::companyFolderName(n) : name);
    // A failed company gets an exclamation box; an unchanged one is told that its opening archive
    // stayed as it was; a re-carried one is told "eseguito".
    if (kind == Kind::Failed) {
        ctx.ui.messageBox(company + " NON completato", MessageStyle::OkExclamation, "Terval");
    } else if (kind == Kind::Unchanged) {
        ctx.ui.messageBox(company + ": nessuna quantità riportata è cambiata, l'archivio " +
                              std::to_string(ctx.years.opening()) + " è rimasto invariato",
                          MessageStyle::OkInformation, "Terval");
    } else {
        ctx.ui.messageBox(company + " eseguito", MessageStyle::OkInformation, "Terval");
    }
}

report::CompanyOutcome recarryCompany(RunContext& ctx, const archive::Company& company,
                                      const std::function<void()>& over, stock::TotalsAhead& ahead,
                                      OpeningYearsAhead& openingYears) {
    const int n = company.number;
    ctx.ui.notify({RunEvent::Kind::CompanyStarted, n});
    const CompanyAtWork atWork(ctx, n);
    report::CompanyOutcome outcome{n, Kind::Recarried};
    std::string name;
    // The closing stock is recomputed first, using the prefetched totals; it also fills `name` and
    // the correction. On failure the opening year is never touched.
    if (const std::optional<std::string> failure =
            recomputeClosingStock(ctx, company, name, takenAhead(ahead, company), nullptr, &outcome.correction)) {
        markFailed(outcome, closingRecomputationStep(ctx.years), *failure);
    } else {
        try {
            // What fails here lies in the opening year: the error says so.
            const RecarryResult result =
                withSubject("esercizio " + std::to_string(ctx.years.opening()) + ", archivio " +
                                layout::companyArchivePath(ctx.rootPath, n, ctx.years.opening()),
                            [&] { return recarryOpeningYear(ctx, n, openingYears.take(openingArchiveFile(ctx, n))); });
            // A company that was treated but not written is recorded as Unchanged, which keeps it
            // out of the re-carried counts.
            outcome.kind = result.written ? Kind::Recarried : Kind::Unchanged;
            outcome.changes = result.comparison.changes;
            outcome.before = result.comparison.before;
            outcome.after = result.comparison.after;
            ctx.setProgressText(changedText(n, result));
            tellOfficeWork(ctx, n, result.plan);
            // italianCount spells the count, and the singular form is chosen for exactly one
            // article.
            if (result.articlesAdded > 0) {
                const bool one = result.articlesAdded == 1;
                ctx.setProgressText(companyWords(n) + ": " + text::italianCount(result.articlesAdded) +
                                    (one ? " ARTICOLO NUOVO DEL " : " ARTICOLI NUOVI DEL ") +
                                    std::to_string(ctx.years.closing) + (one ? " AGGIUNTO" : " AGGIUNTI") +
                                    " ALL'ANAGRAFICA " + std::to_string(ctx.years.opening()));
            }
        } catch (const std::exception& problem) {
            ctx.ui.setPointer(Pointer::Default);
            markFailed(outcome, RecarryStep, reportError(ctx, RecarryStep, problem));
        }
    }
    // The progress count advances on success and on failure alike, before the closing message box.
    over();
    tellRecarryOver(ctx, name, n, outcome.kind);
    testStopPoint("recarry-company-done", n);
    return outcome;
}

// The re-carry of the closing-year stock into the opening year of the companies already opened.
// When no archive would change, it writes nothing, makes no safety copy and tells each company's
// comparison as it stands.
class RecarrySteps final : public OperationSteps {
public:
    explicit RecarrySteps(const std::vector<int>& asked)
        : OperationSteps(report::Operation::Recarry, "nuovo riporto delle giacenze avviato", recarryTexts()),
          asked_(asked) {}

    Prepared prepare(RunContext& ctx, report::RunRecord& record) override {
        const archive::Companies found = discoverCompanies(ctx);
        // Discovery failures are assigned first, because opened() then appends the not-found
        // errors; assigning afterwards would drop those.
        record.otherErrors = found.failures;
        std::vector<archive::Company> chosen = opened(ctx, found, asked_, record);
        // With no opened company the run ends at once, before confirmation and without any safety
        // copy.
        if (chosen.empty()) return Prepared::endedWith(nothingOpened(ctx, record));
        // Asked once the companies are known, so that the operator knows which ones will change.
        if (!confirmed(ctx, chosen)) {
            ctx.setProgressText("NUOVO RIPORTO DELLE GIACENZE NON CONFERMATO: NESSUNA MODIFICA");
            ctx.ui.notify({RunEvent::Kind::RunOver});
            return Prepared::endedWith(RunOutcome::Declined);
        }
        // Decided under the installation lock, reading only: when no company would be written, no
        // safety copy is made and no archive is opened for writing.
        std::vector<std::pair<int, RecarryPlan>> unchanged;
        // The loop stops at the first company that would be written, since one write already
        // requires the full run with its safety copy. For example, with 3 chosen and the second
        // changing, unchanged holds 1 entry and all 3 are treated normally.
        for (const archive::Company& company : chosen) {
            std::optional<RecarryPlan> plan = planIfUnchanged(ctx, company.number);
            if (!plan) break;
            unchanged.emplace_back(company.number, std::move(*plan));
        }
        if (unchanged.size() < chosen.size()) return Prepared::toTreat(std::move(chosen));
        // unchanged_ is filled only when every company is unchanged; its emptiness switches the
        // behaviour of beginCompanies, treat and successMessage.
        unchanged_ = std::move(unchanged);
        ctx.setProgressText("NESSUN ARCHIVIO DA MODIFICARE: COPIA DI SALVATAGGIO NON NECESSARIA");
        return Prepared::changingNothing(std::move(chosen), "nessuna: nessun archivio da modificare");
    }

    // The closing years' movement totals, and what the re-carry reads of the opening years (one
    // company ahead at most, for memory), are read beside the safety copy, which leaves them as
    // they are.
    void beforeSafetyCopy(RunContext& ctx, const std::vector<archive::Company>& companies) override {
        // Both prefetchers are created here, and treat dereferences them whenever unchanged_ is
        // empty. The year is captured by value for the reading thread's lambda.
        ahead_.emplace(closingArchiveFiles(companies));
        openingYears_.emplace(
            "prefetch-years", openingArchiveFiles(ctx, companies),
            [year = ctx.years.opening()](const std::filesystem::path& file) { return readOpeningYear(file, year); }, 1);
    }

    std::vector<archive::Company> beginCompanies(RunContext& ctx, report::RunRecord& /*record*/,
                                                 std::vector<archive::Company> planned) override {
        // The progress count is shown only when companies are actually written.
        toTreat_ = static_cast<int>(planned.size());
        if (unchanged_.empty()) ctx.ui.showCompanies(treated_, toTreat_);
        return planned;
    }

    report::CompanyOutcome treat(RunContext& ctx, const archive::Company& company) override {
        // In the unchanged case treat reads nothing more: it reports the plan stored during
        // prepare.
        if (!unchanged_.empty()) return unchangedCompany(ctx, company.number);
        report::CompanyOutcome outcome = recarryCompany(
            ctx, company, [&] { ctx.ui.showCompanies(++treated_, toTreat_); }, *ahead_, *openingYears_);
        // Only companies actually written feed the totals; unchanged and failed companies do not.
        if (outcome.kind == report::CompanyOutcome::Kind::Recarried) {
            ++recarried_;
            quantitiesChanged_ += outcome.changes.size();
        }
        return outcome;
    }

    std::string successMessage(const RunContext& /*ctx*/) const override {
        if (!unchanged_.empty()) {
            return "NUOVO RIPORTO DELLE GIACENZE ESEGUITO CORRETTAMENTE: NESSUNA QUANTITA' DA CAMBIARE";
        }
        // The planned companies minus those re-carried; for example, 4 planned with 3 re-carried
        // gives "1 AZIENDA INVARIATA".
        const int unchanged = toTreat_ - recarried_;
        return "NUOVO RIPORTO DELLE GIACENZE ESEGUITO CORRETTAMENTE: " + std::to_string(recarried_) +
               (recarried_ == 1 ? " AZIENDA RIPORTATA DI NUOVO, " : " AZIENDE RIPORTATE DI NUOVO, ") +
               text::italianCount(static_cast<long long>(quantitiesChanged_)) +
               (quantitiesChanged_ == 1 ? " QUANTITA' CAMBIATA, " : " QUANTITA' CAMBIATE, ") +
               std::to_string(unchanged) + (unchanged == 1 ? " AZIENDA INVARIATA" : " AZIENDE INVARIATE");
    }

private:
    // Any answer other than No continues. One company reads "dell'azienda già aperta"; three read
    // "delle 3 aziende già aperte".
    static bool confirmed(RunContext& ctx, const std::vector<archive::Company>& chosen) {
        std::string named;
        for (const archive::Company& company : chosen) {
            named += "\r\n  " + shownCompany(ctx.rootPath, company.number, ctx.years);
        }
        const bool one = chosen.size() == 1;
        return ctx.ui.messageBox("Le giacenze di chiusura " + std::to_string(ctx.years.closing) +
                                     " saranno riportate di nuovo nell'esercizio " +
                                     std::to_string(ctx.years.opening()) + (one ? " dell'azienda" : " delle ") +
                                     (one ? "" : std::to_string(chosen.size()) + " aziende") + " già apert" +
                                     (one ? "a" : "e") + ":" + named +
                                     "\r\nPrima di continuare è preferibile scollegare tutti gli utenti\r\nContinuare?",
                                 MessageStyle::YesNoExclamation, "Terval") != MessageAnswer::No;
    }

    // Nothing to carry again: nothing changes, so no safety copy is made. Before any opening this
    // is no error: the operator is told to run the opening first.
    RunOutcome nothingOpened(RunContext& ctx, const report::RunRecord& record) const {
        // If opened() or discovery recorded a failure, the run ends with errors rather than
        // Completed.
        if (anyFailure(record)) return endedWithErrors(ctx, texts(), [] {});
        ctx.setProgressText(
            "NESSUNA AZIENDA APERTA DA RIPORTARE DI NUOVO: ESEGUIRE PRIMA LA RIAPERTURA, NULLA "
            "MODIFICATO");
        ctx.ui.notify({RunEvent::Kind::RunOver});
        ctx.ui.messageBox("NESSUNA AZIENDA E' ANCORA APERTA NELL'ESERCIZIO " + std::to_string(ctx.years.opening()) +
                              ": ESEGUIRE PRIMA LA RIAPERTURA. NESSUN ARCHIVIO E' STATO MODIFICATO",
                          MessageStyle::OkInformation, "Terval");
        return RunOutcome::Completed;
    }

    // A company the re-carry would not change, told as its comparison stands.
    report::CompanyOutcome unchangedCompany(RunContext& ctx, int n) const {
        // The lookup relies on unchanged_ holding an entry for every company prepare chose.
        const auto planned =
            std::find_if(unchanged_.begin(), unchanged_.end(), [n](const auto& each) { return each.first == n; });
        const RecarryPlan& plan = planned->second;
        // A result that was not written, with no articles added, is built so that the unchanged
        // company gets the same line a real run would give.
        ctx.setProgressText(changedText(n, RecarryResult{plan.comparison, plan, false, 0}));
        tellOfficeWork(ctx, n, plan);
        report::CompanyOutcome outcome{n, Kind::Unchanged};
        outcome.before = plan.comparison.before;
        outcome.after = plan.comparison.after;
        return outcome;
    }

    std::vector<int> asked_;
    std::vector<std::pair<int, RecarryPlan>> unchanged_;  // every company's plan, when none would change
    // Both are set in beforeSafetyCopy and used only when some company would be written.
    std::optional<stock::TotalsAhead> ahead_;
    std::optional<OpeningYearsAhead> openingYears_;
    // The treated count and the total shown to the operator as companies progress.
    int treated_ = 0;
    int toTreat_ = 0;
    // The totals the ending gives.
    int recarried_ = 0;
    std::size_t quantitiesChanged_ = 0;
};

}  // namespace

RunOutcome runRecarry(RunContext& ctx, const RunOptions& options, const std::vector<int>& companies,
                      report::ReportSummary* summary) {
    // An empty list asks for every company found.
    RecarrySteps steps(companies);
    return runOperation(ctx, options, steps, summary);
}

}  // namespace riapri
