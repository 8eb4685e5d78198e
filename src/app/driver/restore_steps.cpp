/*
 * Adds to startRestore the checks that a restore from a safety copy needs, and plugs restores into
 * the generic operation run. startRestoreFrom refuses, in this order, a lock held elsewhere, a
 * name that is not a copy's, a missing confirmation, an incomplete copy and a copy holding links
 * that lead out. RestoreSteps supplies the operation's hooks: holdInstallation records the place
 * that chooseSafetyCopyName and makeSafetyCopy later read, so it must come first, and
 * RestoreEnding turns each way of ending into an outcome. runRestoreSteps runs the operation and
 * turns its RunOutcome into a RestoreResult, taking the reason recorded in unfinished_ for
 * anything short of completion.
 */
#include "app/driver/restore_steps.h"

#include <utility>
#include <vector>

#include "app/driver/copy_check.h"
#include "app/driver/restore_sources.h"
#include "archive/safety_copy.h"
#include "platform/clock.h"
#include "platform/fs/file_system.h"
#include "platform/test_stop.h"
#include "run/copy_settings.h"
#include "run/layout.h"
#include "run/operator.h"
#include "run/run_context.h"
#include "run/translation.h"

namespace riapri {

void tellFailure(Operator& ui, const std::string& text) {
    ui.messageBox(text, MessageStyle::OkExclamation, RestoreTitle);
}

RestoreStart startRestoreFrom(const RestoreRequest& request, Operator& ui) {
    RestoreStart start = startRestore(request.options, true, ui);
    if (start.stopped) return start;
    const InstallationPlace& place = start.place;
    // Each refusal shows its box, sets how the restore ends and returns the whole start by move,
    // lock included.
    const auto refuse = [&](RestoreResult result, const std::string& text) {
        tellFailure(ui, text);
        start.stopped = result;
        return std::move(start);
    };
    // Another run or restore holds the lock, so this is Failed (exit 1, data folder untouched),
    // unlike the CannotStart cases below (exit 2).
    if (!start.alone()) {
        return refuse(RestoreResult::Failed, translated("a run is in progress on this installation; nothing was "
                                                        "restored"));
    }
    const std::filesystem::path copy = place.besideData / request.copy;
    // symlink_status makes a link named like a copy fail the folder test instead of being
    // followed.
    if (!safetyCopyName(request.copy, place.copyPrefix) ||
        !std::filesystem::is_directory(std::filesystem::symlink_status(copy))) {
        return refuse(RestoreResult::CannotStart,
                      translated("{1} is not a safety copy in {2} (riapri --restore lists them)",
                                 {request.copy, place.besideData.string()}));
    }
    // Given (--yes) and an interactive confirmation both pass here; confirmedOrDeclined later asks
    // only when not Given.
    if (request.confirmation == Confirmation::Unavailable) {
        return refuse(RestoreResult::CannotStart,
                      translated("a restore must be confirmed: run it from a terminal, or add --yes"));
    }
    if (const std::string why = notWholeCopy(place, request.copy, request.years.closing); !why.empty()) {
        return refuse(
            RestoreResult::Failed,
            translated("{1} is not a whole copy of the data folder ({2}); nothing was restored", {request.copy, why}));
    }
    try {
        // A non-empty path is a link found in the copy that leads outside besideData; a failure
        // while reading the copy is refused as Failed too.
        if (const auto link = linkLeadingOut(copy, place.besideData); !link.empty()) {
            return refuse(RestoreResult::Failed,
                          translated("the copy holds a link leading out of the installation ({1}); nothing was "
                                     "restored",
                                     {link.string()}));
        }
    } catch (const std::exception& failure) {
        return refuse(RestoreResult::Failed,
                      translated("cannot read the copy: {1}; nothing was restored", {failure.what()}));
    }
    return start;
}

namespace {

// The restores end in their boxes: the steps told each failure where it happened.
class RestoreEnding : public OperationEnding {
public:
    RestoreEnding(RunContext& ctx, report::RunRecord& record, report::ReportSummary* summary, bool writesReport)
        : ctx_(ctx), record_(record), summary_(summary), writesReport_(writesReport) {}

    // These two end Stopped without the "Nothing was restored." event that stoppedOnRequest and
    // stop add.
    RunOutcome stoppedBeforeChange() override { return RunOutcome::Stopped; }
    RunOutcome safetyCopyFailed() override { return RunOutcome::Stopped; }
    RunOutcome stoppedOnRequest() override { return nothingRestored(); }

    void add(report::CompanyOutcome outcome) override { record_.companies.push_back(std::move(outcome)); }
    RunOutcome endWithErrors() override { return RunOutcome::CompletedWithErrors; }

    // The report is written only when writesReport_ is set, after the end time is stamped; its
    // summary goes to the caller, and runRestoreSteps reads it to tell whether a report exists.
    RunOutcome complete(const std::string& message) override {
        if (writesReport_) {
            record_.end = ctx_.clock.now();
            const report::ReportSummary written = report::writeReconciliationReport(record_);
            ctx_.ui.appendEvent(report::reportEntry(record_.operation, written));
            if (summary_) *summary_ = written;
        }
        ctx_.ui.messageBox(message, MessageStyle::OkInformation, RestoreTitle);
        return RunOutcome::Completed;
    }

    RunOutcome stop(const std::vector<archive::Company>& /*notReached*/) override { return nothingRestored(); }

private:
    RunOutcome nothingRestored() {
        ctx_.ui.appendEvent(translated("Nothing was restored."));
        return RunOutcome::Stopped;
    }

    RunContext& ctx_;
    report::RunRecord& record_;
    report::ReportSummary* summary_;
    bool writesReport_;
};

}  // namespace

RestoreSteps::RestoreSteps(report::Operation kind, std::string heading, RestoreRequest request)
    : OperationSteps(kind, std::move(heading), {}), request_(std::move(request)) {}

// On a stop, the result is kept for runRestoreSteps and no lock is returned; otherwise the place
// is kept, ctx.rootPath is pointed at its root and the lock is moved out to the caller.
std::optional<InstallationLock> RestoreSteps::holdInstallation(RunContext& ctx) {
    RestoreStart start = startRestoreFrom(request_, ctx.ui);
    if (start.stopped) {
        unfinished_ = *start.stopped;
        return std::nullopt;
    }
    place_ = start.place;
    ctx.rootPath = place_.root;
    return std::move(start.lock);
}

const std::string& RestoreSteps::chooseSafetyCopyName(const RunContext& ctx) {
    // The free name depends on the clock at this moment; makeSafetyCopy copies into it, so this
    // must run first.
    safetyCopyName_ = freeSafetyCopyName(place_.root, ctx.clock.now());
    return safetyCopyName_;
}

// --yes skips the box; any answer but Yes ends the operation Declined and treats no work.
Prepared RestoreSteps::confirmedOrDeclined(RunContext& ctx, const std::string& question, archive::Company work) {
    if (request_.confirmation == Confirmation::Given ||
        ctx.ui.messageBox(question, MessageStyle::YesNoExclamation, RestoreTitle) == MessageAnswer::Yes) {
        return Prepared::toTreat({std::move(work)});
    }
    ctx.ui.appendEvent(translated("Nothing was restored."));
    return Prepared::endedWith(RunOutcome::Declined);
}

// The operation sees Stopped, while unfinished_ keeps the RestoreResult that runRestoreSteps
// reports.
Prepared RestoreSteps::refused(RunContext& ctx, RestoreResult result, const std::string& text) {
    tellFailure(ctx.ui, text);
    unfinished_ = result;
    return Prepared::endedWith(RunOutcome::Stopped);
}

std::optional<std::string> RestoreSteps::makeSafetyCopy(RunContext& ctx) {
    try {
        ctx.ui.showProgressText(translated("Saving the data folder in {1}...", {safetyCopyName_}));
        // On any exception the failure is boxed, nullopt is returned, and safetyCopy_ stays unset,
        // so the outcome names no copy.
        fs::copyFolderWhole(place_.root + std::string(layout::DataFolder), place_.root + safetyCopyName_, {},
                            copyRules());
    } catch (const std::exception& failure) {
        tellFailure(ctx.ui, translated("the safety copy of the data folder failed ({1}); nothing was restored",
                                       {failureText(failure)}));
        return std::nullopt;
    }
    // The test stop comes after the copy exists but before safetyCopy_ records it.
    testStopPoint("saved");
    safetyCopy_ = place_.root + safetyCopyName_;
    return safetyCopy_;
}

std::unique_ptr<OperationEnding> RestoreSteps::ending(RunContext& ctx, report::RunRecord& record,
                                                      report::ReportSummary* summary) {
    return std::make_unique<RestoreEnding>(ctx, record, summary, writesReport());
}

RestoreOutcome runRestoreSteps(RestoreSteps& steps, Operator& ui, const Clock& clock) {
    RunContext ctx(ui, clock, steps.request().years);
    report::ReportSummary summary;
    const RunOutcome ran = runOperation(ctx, steps.request().options, steps, &summary);
    RestoreOutcome outcome;
    // Completed is the only RunOutcome that yields Done; CompletedWithErrors, Declined and Stopped
    // all take what unfinished() gives.
    outcome.result = ran == RunOutcome::Completed ? RestoreResult::Done : steps.unfinished();
    outcome.safetyCopy = steps.safetyCopy();
    // An empty safetyCopy in the summary is taken to mean no report was written, and then report
    // stays empty.
    if (!summary.safetyCopy.empty()) outcome.report = summary;
    return outcome;
}

}  // namespace riapri
