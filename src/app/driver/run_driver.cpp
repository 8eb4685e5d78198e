#include "app/driver/run_driver.h"

#include <optional>
#include <string>

#include "app/driver/company_openings.h"
#include "app/driver/company_work.h"
#include "app/driver/run_ending.h"
#include "app/driver/run_start.h"
#include "archive/company_discovery.h"
#include "archive/new_year.h"
#include "archive/opening_decisions.h"
#include "archive/safety_copy.h"
#include "platform/fs/windows_path.h"
#include "purge/purge_steps.h"
#include "report/company_section.h"
#include "run/layout.h"
#include "run/run_context.h"
#include "run/stop_request.h"
#include "stock/totals_ahead.h"

namespace riapri {

namespace {

using archive::CompanyState;

void append(std::vector<std::string>& to, const std::vector<std::string>& more) {
    to.insert(to.end(), more.begin(), more.end());
}

}  // namespace

RunOutcome runReopening(RunContext& ctx, const RunOptions& options, report::ReportSummary* summary) {
    ctx.beginRun(options);
    if (ctx.ui.messageBox("Prima di continuare è preferibile scollegare tutti gli utenti\r\nContinuare?",
                          MsgStyle::YesNoExclamation, "Terval") == MsgAnswer::No) {
        return RunOutcome::Declined;
    }
    report::RunRecord record = startRecord(ctx, report::Operation::Opening);

    const std::optional<InstallationLock> lock = holdInstallation(ctx);
    if (!lock) return stoppedBeforeChange(ctx);
    if (stopRequested()) return stoppedOnRequest(ctx, openingTexts());
    if (!openRunLog(ctx)) return stoppedBeforeChange(ctx);

    const archive::Companies found = discoverCompanies(ctx);
    // Every company's opening-year archive is judged before anything is copied or overwritten.
    const archive::Companies judged = decideOpenings(ctx, found.list);
    append(record.otherErrors, found.failures);
    append(record.otherErrors, judged.failures);
    // Nothing to open (discovery said why): a run that changes nothing makes no safety copy.
    if (judged.list.empty()) return endedWithErrors(ctx, openingTexts(), [] {});
    if (stopRequested()) return stoppedOnRequest(ctx, openingTexts());
    // The closing years' movement totals are read beside the copies, which leave them as they are.
    stock::TotalsAhead ahead(closingArchiveFiles(judged.list));

    const std::optional<std::string> safetyCopy = makeSafetyCopy(ctx, ctx.rootPath + std::string(layout::DataFolder));
    if (!safetyCopy) return safetyCopyFailed(ctx, "RIAPERTURA ARCHIVI ANNULLATA: COPIA DI SALVATAGGIO NON RIUSCITA");
    record.root = ctx.rootPath;
    record.safetyCopy = *safetyCopy;
    RunReport report(ctx, record, summary, openingTexts());
    if (stopRequested()) return report.stop(judged.list);

    // Each company's work begins as soon as its opening-year archive is made.
    std::vector<archive::Company> candidates;
    for (const archive::Company& company : judged.list) {
        if (company.state == CompanyState::ToOpen) candidates.push_back(company);
    }
    CompanyOpenings openings(ctx, candidates, ahead);
    const archive::Companies copied = createOpeningYearArchives(
        ctx, judged.list, [&openings](const archive::Company& company) { openings.settle(company); },
        purge::MovementTables);
    for (const archive::Company& company : copied.list) openings.settle(company);
    append(record.otherErrors, copied.failures);
    bool failed = !record.otherErrors.empty();
    ctx.ui.showCompanies(0, static_cast<int>(copied.count(CompanyState::ToOpen)));
    for (auto company = copied.list.begin(); company != copied.list.end(); ++company) {
        if (stopRequested()) {
            openings.withdraw();
            return report.stop({company, copied.list.end()});
        }
        report::CompanyOutcome outcome =
            company->state == CompanyState::ToOpen ? openings.next() : untreatedCompany(*company, ctx.years);
        failed = failed || outcome.kind == report::CompanyOutcome::Kind::Failed;
        report.add(std::move(outcome));
    }

    if (failed) return endedWithErrors(ctx, openingTexts(), [&report] { report.write(); });
    ctx.ui.notify({RunEvent::Kind::RunOver});
    ctx.setProgressText("RIAPERTURA ARCHIVI CONCLUSA CON SUCCESSO!");
    report.write();
    ctx.ui.messageBox("APERTURA NUOVO ESERCIZIO ESEGUITA CORRETTAMENTE", MsgStyle::OkInformation, "Terval 2005");
    return RunOutcome::Completed;
}

}  // namespace riapri
