#pragma once

#include <functional>
#include <string>
#include <vector>

#include "app/driver/operation_ending.h"
#include "app/driver/run_driver.h"
#include "archive/company.h"
#include "report/company_section.h"
#include "report/run_record.h"

namespace riapri {

class RunContext;

// The texts that end an operation, in the words of that operation.
struct EndingTexts {
    std::string failedProgress;            // the progress text of an end with errors
    std::string failedMessage;             // the message box that follows it
    std::string stoppedProgress;           // the progress text of a stop asked by a signal
    std::string safetyCopyFailedProgress;  // the progress text when the safety copy failed
    std::string succeededProgress;         // the progress text of a success
};

// The record of an operation starting now: what the report will need that the archives cannot tell.
report::RunRecord startRecord(const RunContext& ctx, report::Operation operation);

// Whether the operation reported a failure, of a company or of its own.
bool anyFailure(const report::RunRecord& record);

// An operation stopped before its safety copy by a failure it reported: the window may be closed
// again.
RunOutcome stoppedBeforeChange(RunContext& ctx);

// An operation stopped because its safety copy failed: nothing was changed.
RunOutcome safetyCopyFailed(RunContext& ctx, const std::string& progressText);

// The end of an operation that reported failures; `writeReport` once the outcome is in the event list.
RunOutcome endedWithErrors(RunContext& ctx, const EndingTexts& texts, const std::function<void()>& writeReport);

// A stop asked by a signal, at a point where nothing is half done: the operation ends here,
// reported as stopped, and the next one takes up what is left.
RunOutcome stoppedOnRequest(RunContext& ctx, const EndingTexts& texts);

// How an operation on the archives ends: in the words of its EndingTexts, and, once the safety copy
// is made, at every end, with the reconciliation report named at the end of the event list.
class RunReport : public OperationEnding {
public:
    RunReport(RunContext& ctx, report::RunRecord& record, report::ReportSummary* summary, EndingTexts texts);

    RunOutcome stoppedBeforeChange() override;
    RunOutcome safetyCopyFailed() override;
    RunOutcome stoppedOnRequest() override;

    // The operation is done with a company: its section is read meanwhile, from files that hold
    // every write made to them.
    void add(report::CompanyOutcome outcome) override;
    void write();

    RunOutcome endWithErrors() override;

    // The end of a success: its progress text, the report, then `message` in an information box.
    RunOutcome complete(const std::string& message) override;

    RunOutcome stop(const std::vector<archive::Company>& notReached) override;

private:
    RunContext& ctx_;
    report::RunRecord& record_;
    report::ReportSummary* summary_;
    EndingTexts texts_;
    report::ReportSections sections_;
};

}  // namespace riapri
