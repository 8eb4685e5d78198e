#include "app/driver/run_driver.h"

#include <optional>
#include <string>

#include "app/driver/company_work.h"
#include "app/driver/run_start.h"
#include "archive/company_discovery.h"
#include "archive/new_year.h"
#include "archive/opening_decisions.h"
#include "archive/safety_copy.h"
#include "platform/fs/windows_path.h"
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

// A run stopped before its safety copy by a failure it reported: the window may be closed again.
RunOutcome stopped(RunContext& ctx) {
    ctx.ui.notify({RunEvent::Kind::RunOver});
    return RunOutcome::Stopped;
}

// The end of a run that reported failures; `writeReport` once the outcome is in the event list.
template <class WriteReport>
RunOutcome endedWithErrors(RunContext& ctx, WriteReport writeReport) {
    ctx.ui.notify({RunEvent::Kind::RunOver});
    // A failed step may have left the hourglass on; the run is over.
    ctx.ui.setPointer(Pointer::Default);
    ctx.setProgressText("RIAPERTURA ARCHIVI CONCLUSA CON ERRORI!");
    writeReport();
    ctx.ui.messageBox("APERTURA NUOVO ESERCIZIO NON COMPLETATA: VERIFICARE GLI ERRORI SEGNALATI",
                      MsgStyle::OkExclamation, "Terval 2005");
    return RunOutcome::CompletedWithErrors;
}

// A stop asked by a signal, at a point where nothing is half done: the run ends here, reported as
// stopped, and the next run takes up what is left.
RunOutcome stoppedOnRequest(RunContext& ctx) {
    ctx.ui.notify({RunEvent::Kind::RunOver});
    ctx.ui.setPointer(Pointer::Default);
    ctx.setProgressText("RIAPERTURA ARCHIVI INTERROTTA SU RICHIESTA: LA PROSSIMA ESECUZIONE COMPLETERA' IL LAVORO");
    return RunOutcome::Stopped;
}

// Once the safety copy is made, every end of the run writes the reconciliation report and names
// it at the end of the event list.
class RunReport {
public:
    RunReport(RunContext& ctx, report::RunRecord& record, report::ReportSummary* summary)
        : ctx_(ctx), record_(record), summary_(summary) {}

    // The run is done with a company: its section is read meanwhile, from files that hold every
    // write made to them.
    void add(report::CompanyOutcome outcome) {
        record_.companies.push_back(std::move(outcome));
        sections_.add(ctx_.rootPath, ctx_.years, record_.companies.back());
    }

    void write() {
        record_.end = ctx_.clock.now();
        const report::ReportSummary written = report::writeReconciliationReport(record_, sections_);
        ctx_.addEvent(written.reportPath.empty() ? "riepilogo della riapertura non scritto: " + written.problem
                                                 : "riepilogo della riapertura: " + written.reportPath);
        if (summary_) *summary_ = written;
    }

    // A stop asked by a signal: what was completed, and the companies still to open that the run
    // did not reach.
    RunOutcome stop(const std::vector<archive::Company>& notReached) {
        record_.stopped = true;
        for (const archive::Company& company : notReached) {
            if (company.state == CompanyState::ToOpen) record_.notReached.push_back(company.number);
        }
        const RunOutcome outcome = stoppedOnRequest(ctx_);
        write();
        return outcome;
    }

private:
    RunContext& ctx_;
    report::RunRecord& record_;
    report::ReportSummary* summary_;
    report::ReportSections sections_;
};

// The closing-year archives of the companies to open, in the order the run treats them.
std::vector<std::filesystem::path> closingArchiveFiles(const std::vector<archive::Company>& companies) {
    std::vector<std::filesystem::path> files;
    for (const archive::Company& company : companies) {
        if (company.state != CompanyState::ToOpen) continue;
        if (auto file = fs::resolve(company.closingArchive)) files.push_back(std::move(*file));
    }
    return files;
}

}  // namespace

RunOutcome runReopening(RunContext& ctx, const RunOptions& options, report::ReportSummary* summary) {
    ctx.beginRun(options);
    if (ctx.ui.messageBox("Prima di continuare è preferibile scollegare tutti gli utenti\r\nContinuare?",
                          MsgStyle::YesNoExclamation, "Terval") == MsgAnswer::No) {
        return RunOutcome::Declined;
    }
    report::RunRecord record;
    record.years = ctx.years;
    record.start = ctx.clock.now();

    const std::optional<InstallationLock> lock = holdInstallation(ctx);
    if (!lock) return stopped(ctx);
    if (stopRequested()) return stoppedOnRequest(ctx);
    if (!openRunLog(ctx)) return stopped(ctx);

    const archive::Companies found = discoverCompanies(ctx);
    // Every company's opening-year archive is judged before anything is copied or overwritten.
    const archive::Companies judged = decideOpenings(ctx, found.list);
    append(record.otherErrors, found.failures);
    append(record.otherErrors, judged.failures);
    // Nothing to open (discovery said why): a run that changes nothing makes no safety copy.
    if (judged.list.empty()) return endedWithErrors(ctx, [] {});
    if (stopRequested()) return stoppedOnRequest(ctx);
    // The closing years' movement totals are read beside the copies, which leave them as they are.
    stock::TotalsAhead ahead(closingArchiveFiles(judged.list));

    const std::optional<std::string> safetyCopy = makeSafetyCopy(ctx, ctx.rootPath + std::string(layout::DataFolder));
    if (!safetyCopy) {
        // Without a safety copy no archive may be changed. The copy left the hourglass on to show
        // where it stopped; the run is over, so the pointer goes back to normal.
        ctx.ui.notify({RunEvent::Kind::RunOver});
        ctx.ui.setPointer(Pointer::Default);
        ctx.setProgressText("RIAPERTURA ARCHIVI ANNULLATA: COPIA DI SALVATAGGIO NON RIUSCITA");
        return RunOutcome::Stopped;
    }
    record.root = ctx.rootPath;
    record.safetyCopy = *safetyCopy;
    RunReport report(ctx, record, summary);
    if (stopRequested()) return report.stop(judged.list);

    const archive::Companies copied = createOpeningYearArchives(ctx, judged.list);
    append(record.otherErrors, copied.failures);
    bool failed = !record.otherErrors.empty();
    int treated = 0;
    const int toTreat = copied.count(CompanyState::ToOpen);
    ctx.ui.showCompanies(treated, toTreat);
    for (auto company = copied.list.begin(); company != copied.list.end(); ++company) {
        if (stopRequested()) return report.stop({company, copied.list.end()});
        report::CompanyOutcome outcome =
            company->state == CompanyState::ToOpen
                ? openCompany(
                      ctx, *company, [&] { ctx.ui.showCompanies(++treated, toTreat); }, &ahead)
                : untreatedCompany(*company, ctx.years);
        failed = failed || outcome.kind == report::CompanyOutcome::Kind::Failed;
        report.add(std::move(outcome));
    }

    if (failed) return endedWithErrors(ctx, [&report] { report.write(); });
    ctx.ui.notify({RunEvent::Kind::RunOver});
    ctx.setProgressText("RIAPERTURA ARCHIVI CONCLUSA CON SUCCESSO!");
    report.write();
    ctx.ui.messageBox("APERTURA NUOVO ESERCIZIO ESEGUITA CORRETTAMENTE", MsgStyle::OkInformation, "Terval 2005");
    return RunOutcome::Completed;
}

}  // namespace riapri
