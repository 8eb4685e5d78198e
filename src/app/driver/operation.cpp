#include "app/driver/operation.h"

#include <string>
#include <utility>

#include "app/driver/run_start.h"
#include "archive/safety_copy.h"
#include "run/layout.h"
#include "run/run_context.h"
#include "run/stop_request.h"

namespace riapri {

RunOutcome runOperation(RunContext& ctx, const RunOptions& options, OperationSteps& steps,
                        report::ReportSummary* summary) {
    ctx.beginRun(options, steps.heading());
    if (!steps.confirmedFirst(ctx)) return RunOutcome::Declined;
    const EndingTexts& texts = steps.texts();
    report::RunRecord record = startRecord(ctx, steps.kind());

    const std::optional<InstallationLock> lock = holdInstallation(ctx);
    if (!lock) return stoppedBeforeChange(ctx);
    if (stopRequested()) return stoppedOnRequest(ctx, texts);
    if (!openRunLog(ctx)) return stoppedBeforeChange(ctx);

    const Prepared prepared = steps.prepare(ctx, record);
    if (prepared.ended) return *prepared.ended;
    if (stopRequested()) return stoppedOnRequest(ctx, texts);
    if (prepared.withoutSafetyCopy.empty()) {
        steps.beforeSafetyCopy(ctx, prepared.companies);
        const std::optional<std::string> safetyCopy =
            makeSafetyCopy(ctx, ctx.rootPath + std::string(layout::DataFolder));
        if (!safetyCopy) return safetyCopyFailed(ctx, texts.safetyCopyFailedProgress);
        record.safetyCopy = *safetyCopy;
    } else {
        record.safetyCopy = prepared.withoutSafetyCopy;
    }
    record.root = ctx.rootPath;

    // The outcomes known before the copy are the report's first companies.
    std::vector<report::CompanyOutcome> known = std::exchange(record.companies, {});
    RunReport report(ctx, record, summary, texts);
    for (report::CompanyOutcome& outcome : known) report.add(std::move(outcome));
    if (stopRequested()) return report.stop(prepared.companies);

    const std::vector<archive::Company> companies = steps.beginCompanies(ctx, record, prepared.companies);
    for (auto company = companies.begin(); company != companies.end(); ++company) {
        if (stopRequested()) {
            steps.withdraw();
            return report.stop({company, companies.end()});
        }
        report.add(steps.treat(ctx, *company));
    }
    return anyFailure(record) ? report.endWithErrors() : report.complete(steps.successMessage(ctx));
}

}  // namespace riapri
