#include "app/driver/run_driver.h"

#include <optional>
#include <string>
#include <vector>

#include "app/driver/company_openings.h"
#include "app/driver/company_work.h"
#include "app/driver/operation.h"
#include "archive/company_discovery.h"
#include "archive/new_year.h"
#include "archive/opening_decisions.h"
#include "purge/purge_steps.h"
#include "run/run_context.h"
#include "stock/totals_ahead.h"

namespace riapri {

namespace {

using archive::CompanyState;

void append(std::vector<std::string>& to, const std::vector<std::string>& more) {
    to.insert(to.end(), more.begin(), more.end());
}

EndingTexts openingTexts() {
    return {"RIAPERTURA ARCHIVI CONCLUSA CON ERRORI!",
            "APERTURA NUOVO ESERCIZIO NON COMPLETATA: VERIFICARE GLI ERRORI SEGNALATI",
            "RIAPERTURA ARCHIVI INTERROTTA SU RICHIESTA: LA PROSSIMA ESECUZIONE COMPLETERA' IL LAVORO",
            "RIAPERTURA ARCHIVI ANNULLATA: COPIA DI SALVATAGGIO NON RIUSCITA",
            "RIAPERTURA ARCHIVI CONCLUSA CON SUCCESSO!"};
}

// The opening of the new year: every company found whose opening year is the run's to make gets
// it, copied from its closing year, purged and given its opening movements.
class OpeningSteps final : public OperationSteps {
public:
    OpeningSteps() : OperationSteps(report::Operation::Opening, "riapertura archivi avviata", openingTexts()) {}

    bool confirmedFirst(RunContext& ctx) override {
        return ctx.ui.messageBox("Prima di continuare è preferibile scollegare tutti gli utenti\r\nContinuare?",
                                 MessageStyle::YesNoExclamation, "Terval") != MessageAnswer::No;
    }

    Prepared prepare(RunContext& ctx, report::RunRecord& record) override {
        const archive::Companies found = discoverCompanies(ctx);
        // Every company's opening-year archive is judged before anything is copied or overwritten.
        const archive::Companies judged = decideOpenings(ctx, found.list);
        append(record.otherErrors, found.failures);
        append(record.otherErrors, judged.failures);
        // Nothing to open (discovery said why): a run that changes nothing makes no safety copy.
        if (judged.list.empty()) return Prepared::endedWith(endedWithErrors(ctx, texts(), [] {}));
        return Prepared::toTreat(judged.list);
    }

    // The closing years' movement totals are read beside the copies, which leave them as they are.
    void beforeSafetyCopy(RunContext& /*ctx*/, const std::vector<archive::Company>& companies) override {
        ahead_.emplace(closingArchiveFiles(companies));
    }

    // Each company's work begins as soon as its opening-year archive is made.
    std::vector<archive::Company> beginCompanies(RunContext& ctx, report::RunRecord& record,
                                                 std::vector<archive::Company> planned) override {
        std::vector<archive::Company> candidates;
        for (const archive::Company& company : planned) {
            if (company.state == CompanyState::ToOpen) candidates.push_back(company);
        }
        openings_.emplace(ctx, candidates, *ahead_, openCompany);
        const archive::Companies copied = createOpeningYearArchives(
            ctx, planned, [this](const archive::Company& company) { openings_->decide(company); },
            purge::MovementTables);
        for (const archive::Company& company : copied.list) openings_->decide(company);
        append(record.otherErrors, copied.failures);
        ctx.ui.showCompanies(0, static_cast<int>(copied.count(CompanyState::ToOpen)));
        return copied.list;
    }

    report::CompanyOutcome treat(RunContext& ctx, const archive::Company& company) override {
        return company.state == CompanyState::ToOpen ? openings_->next() : untreatedCompany(company, ctx.years);
    }

    void withdraw() override { openings_->withdraw(); }

    std::string successMessage(const RunContext& /*ctx*/) const override {
        return "APERTURA NUOVO ESERCIZIO ESEGUITA CORRETTAMENTE";
    }

private:
    // Declared before the openings, which take the totals from it: it outlives them.
    std::optional<stock::TotalsAhead> ahead_;
    std::optional<CompanyOpenings> openings_;
};

}  // namespace

RunOutcome runReopening(RunContext& ctx, const RunOptions& options, report::ReportSummary* summary) {
    OpeningSteps steps;
    return runOperation(ctx, options, steps, summary);
}

}  // namespace riapri
