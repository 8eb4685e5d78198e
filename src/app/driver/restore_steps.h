#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "app/driver/data_restore.h"
#include "app/driver/operation.h"
#include "app/driver/restore_start.h"

// What the restore of the data folder and the restore of one company do alike, within the frame
// every operation shares (operation.h).
namespace riapri {

class Clock;
class Operator;

// The restores as operations. Their start is startRestoreFrom's; they keep no log (the restore of
// the data folder replaces the folder that holds it); each asks the operator's confirmation in
// prepare(), once the copy is checked, naming the safety copy it is about to make; the safety copy
// is of the whole data folder, beside it; the ending is told in the restore's boxes, "Nothing was
// restored." on a stop, and a report is written only where the steps say so.
class RestoreSteps : public OperationSteps {
public:
    RestoreSteps(report::Operation kind, std::string heading, RestoreRequest request);

    std::optional<InstallationLock> holdInstallation(RunContext& ctx) override;
    bool keepsLog() const override { return false; }
    std::optional<std::string> makeSafetyCopy(RunContext& ctx) override;
    std::unique_ptr<OperationEnding> ending(RunContext& ctx, report::RunRecord& record,
                                            report::ReportSummary* summary) override;

    const RestoreRequest& request() const { return request_; }
    // How a restore that did not complete ends for the console: Failed unless a refusal said
    // CannotStart.
    RestoreResult unfinished() const { return unfinished_; }
    // The safety copy made, as a Windows path; empty before it is.
    const std::string& safetyCopy() const { return safetyCopy_; }

protected:
    const InstallationPlace& place() const { return place_; }
    // The copy's data folder, as a Windows path.
    std::string copyData() const { return place_.root + request_.copy; }
    // The safety copy's folder name, chosen for the question: the day's first free one.
    const std::string& chooseSafetyCopyName(const RunContext& ctx);
    const std::string& safetyCopyName() const { return safetyCopyName_; }

    // The operator's answer to `question`, or the confirmation given beforehand; what prepare()
    // returns either way.
    Prepared confirmedOrDeclined(RunContext& ctx, const std::string& question, archive::Company work);
    // A refusal told in a box: the restore ends with `result`, nothing changed.
    Prepared refused(RunContext& ctx, RestoreResult result, const std::string& text);

    // Whether a success writes the reconciliation report.
    virtual bool writesReport() const = 0;

private:
    RestoreRequest request_;
    InstallationPlace place_;
    std::string safetyCopyName_;
    std::string safetyCopy_;
    RestoreResult unfinished_ = RestoreResult::Failed;
};

// `steps` run as an operation (runOperation) on `ui`, with `clock`: the restore's outcome.
RestoreOutcome runRestoreSteps(RestoreSteps& steps, Operator& ui, const Clock& clock);

// startRestore for a restore from `request.copy`, then its refusals, in this order: a run or
// another restore holding the installation (Failed), a name that is not a safety copy's beside the
// data folder (CannotStart), no confirmation to be had (CannotStart), a copy that is not whole or
// holds a link leading out of the installation (Failed). Each told in a box.
RestoreStart startRestoreFrom(const RestoreRequest& request, Operator& ui);

// A failure told in the restore's box.
void tellFailure(Operator& ui, const std::string& text);

}  // namespace riapri
