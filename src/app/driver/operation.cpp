/*
 * Gives the default steps of the operations on the archives, and runs any OperationSteps in one
 * fixed order. That order is: confirm, start the record and create the ending, take the lock, open
 * the log if kept, prepare, make the safety copy, then treat the companies one at a time. Every
 * exit after the ending's creation goes through it. A stop request is checked between the steps,
 * and `record` is shared by the steps and the ending throughout.
 */
#include "app/driver/operation.h"

#include <memory>
#include <string>
#include <utility>

#include "app/driver/run_start.h"
#include "archive/safety_copy.h"
#include "run/layout.h"
#include "run/run_context.h"
#include "run/stop_request.h"

namespace riapri {

std::optional<InstallationLock> OperationSteps::holdInstallation(RunContext& ctx) {
    // Qualified, so the free function is called rather than this member recursively.
    return riapri::holdInstallation(ctx);
}

std::optional<std::string> OperationSteps::makeSafetyCopy(RunContext& ctx) {
    return riapri::makeSafetyCopy(ctx, ctx.rootPath + std::string(layout::DataFolder));
}

std::unique_ptr<OperationEnding> OperationSteps::ending(RunContext& ctx, report::RunRecord& record,
                                                        report::ReportSummary* summary) {
    return std::make_unique<RunReport>(ctx, record, summary, texts_);
}

RunOutcome runOperation(RunContext& ctx, const RunOptions& options, OperationSteps& steps,
                        report::ReportSummary* summary) {
    ctx.beginRun(options, steps.heading());
    if (!steps.confirmedFirst(ctx)) return RunOutcome::Declined;
    report::RunRecord record = startRecord(ctx, steps.kind());
    // The ending is created before the lock, so that each exit from then on goes through it.
    const std::unique_ptr<OperationEnding> ending = steps.ending(ctx, record, summary);

    const std::optional<InstallationLock> lock = steps.holdInstallation(ctx);
    if (!lock) return ending->stoppedBeforeChange();
    if (stopRequested()) return ending->stoppedOnRequest();
    if (steps.keepsLog() && !openRunLog(ctx)) return ending->stoppedBeforeChange();

    const Prepared prepared = steps.prepare(ctx, record);
    if (prepared.ended) return *prepared.ended;
    if (stopRequested()) return ending->stoppedOnRequest();
    // An empty withoutSafetyCopy means the operation will change something, so a copy must be
    // made. Otherwise that text stands where the report names the copy.
    if (prepared.withoutSafetyCopy.empty()) {
        steps.beforeSafetyCopy(ctx, prepared.companies);
        const std::optional<std::string> safetyCopy = steps.makeSafetyCopy(ctx);
        if (!safetyCopy) return ending->safetyCopyFailed();
        record.safetyCopy = *safetyCopy;
    } else {
        record.safetyCopy = prepared.withoutSafetyCopy;
    }
    record.root = ctx.rootPath;

    // The outcomes known before the copy are the report's first companies.
    std::vector<report::CompanyOutcome> known = std::exchange(record.companies, {});
    for (report::CompanyOutcome& outcome : known) ending->add(std::move(outcome));
    // A stop here reports every planned company as not reached.
    if (stopRequested()) return ending->stop(prepared.companies);

    const std::vector<archive::Company> companies = steps.beginCompanies(ctx, record, prepared.companies);
    for (auto company = companies.begin(); company != companies.end(); ++company) {
        if (stopRequested()) {
            // Work begun ahead is given up first. The range handed to stop starts at the current
            // company, which has not been treated.
            steps.withdraw();
            return ending->stop({company, companies.end()});
        }
        ending->add(steps.treat(ctx, *company));
    }
    // Whether the run ends with errors is decided from the record, which holds the failures of
    // prepare, of beginCompanies and of each company.
    return anyFailure(record) ? ending->endWithErrors() : ending->complete(steps.successMessage(ctx));
}

}  // namespace riapri
