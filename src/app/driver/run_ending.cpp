/*
 * Ends an operation in that operation's own words: the free functions carry each ending's screen
 * steps (the RunOver notice, the pointer, the progress text, a box), and RunReport binds them to
 * one context, record and set of EndingTexts. As companies are done, RunReport stores each outcome
 * and reads its report section. write() stamps the end time, writes the reconciliation report,
 * adds its entry to the event list and hands out the summary. Of RunReport's endings,
 * endWithErrors, complete and stop write the report; the others do not.
 */
#include "app/driver/run_ending.h"

#include <algorithm>

#include "run/run_context.h"

namespace riapri {

// The end time is left unset here; write() stamps it.
report::RunRecord startRecord(const RunContext& ctx, report::Operation operation) {
    report::RunRecord record;
    record.operation = operation;
    record.years = ctx.years;
    record.start = ctx.clock.now();
    return record;
}

// An empty record counts as no failure; otherwise any error not tied to a company, or any company
// outcome of kind Failed, is one.
bool anyFailure(const report::RunRecord& record) {
    return !record.otherErrors.empty() ||
           std::any_of(record.companies.begin(), record.companies.end(), [](const report::CompanyOutcome& outcome) {
               return outcome.kind == report::CompanyOutcome::Kind::Failed;
           });
}

RunOutcome stoppedBeforeChange(RunContext& ctx) {
    ctx.ui.notify({RunEvent::Kind::RunOver});
    return RunOutcome::Stopped;
}

RunOutcome safetyCopyFailed(RunContext& ctx, const std::string& progressText) {
    // Without a safety copy no archive may be changed. The copy left the hourglass on to show
    // where it stopped; the operation is over, so the pointer goes back to normal.
    ctx.ui.notify({RunEvent::Kind::RunOver});
    ctx.ui.setPointer(Pointer::Default);
    ctx.setProgressText(progressText);
    return RunOutcome::Stopped;
}

// Order: RunOver, the default pointer, the progress text, then the report, so its entry follows
// the outcome in the event list, and last the box the operator dismisses.
RunOutcome endedWithErrors(RunContext& ctx, const EndingTexts& texts, const std::function<void()>& writeReport) {
    ctx.ui.notify({RunEvent::Kind::RunOver});
    // A failed step may have left the hourglass on; the operation is over.
    ctx.ui.setPointer(Pointer::Default);
    ctx.setProgressText(texts.failedProgress);
    writeReport();
    ctx.ui.messageBox(texts.failedMessage, MessageStyle::OkExclamation, "Terval 2005");
    return RunOutcome::CompletedWithErrors;
}

RunOutcome stoppedOnRequest(RunContext& ctx, const EndingTexts& texts) {
    ctx.ui.notify({RunEvent::Kind::RunOver});
    ctx.ui.setPointer(Pointer::Default);
    ctx.setProgressText(texts.stoppedProgress);
    return RunOutcome::Stopped;
}

RunReport::RunReport(RunContext& ctx, report::RunRecord& record, report::ReportSummary* summary, EndingTexts texts)
    : ctx_(ctx), record_(record), summary_(summary), texts_(std::move(texts)) {}

RunOutcome RunReport::stoppedBeforeChange() { return riapri::stoppedBeforeChange(ctx_); }

RunOutcome RunReport::safetyCopyFailed() { return riapri::safetyCopyFailed(ctx_, texts_.safetyCopyFailedProgress); }

RunOutcome RunReport::stoppedOnRequest() { return riapri::stoppedOnRequest(ctx_, texts_); }

void RunReport::add(report::CompanyOutcome outcome) {
    record_.companies.push_back(std::move(outcome));
    // The section is read from the outcome's copy held in the record, after it is stored there.
    sections_.add(ctx_.rootPath, ctx_.years, record_.companies.back());
}

void RunReport::write() {
    record_.end = ctx_.clock.now();
    const report::ReportSummary written = report::writeReconciliationReport(record_, sections_);
    ctx_.addEvent(report::reportEntry(record_.operation, written));
    // A null summary skips the hand-out; the report is written either way.
    if (summary_) *summary_ = written;
}

RunOutcome RunReport::endWithErrors() {
    return endedWithErrors(ctx_, texts_, [this] { write(); });
}

RunOutcome RunReport::complete(const std::string& message) {
    ctx_.ui.notify({RunEvent::Kind::RunOver});
    ctx_.setProgressText(texts_.succeededProgress);
    write();
    ctx_.ui.messageBox(message, MessageStyle::OkInformation, "Terval 2005");
    return RunOutcome::Completed;
}

// Only companies still ToOpen count as not reached. The report is written after the stop's
// progress text, as in endWithErrors.
RunOutcome RunReport::stop(const std::vector<archive::Company>& notReached) {
    record_.stopped = true;
    for (const archive::Company& company : notReached) {
        if (company.state == archive::CompanyState::ToOpen) record_.notReached.push_back(company.number);
    }
    const RunOutcome outcome = riapri::stoppedOnRequest(ctx_, texts_);
    write();
    return outcome;
}

}  // namespace riapri
