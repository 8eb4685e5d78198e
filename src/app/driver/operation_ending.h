#pragma once

#include <string>
#include <vector>

#include "app/driver/run_driver.h"
#include "archive/company.h"
#include "report/run_record.h"

namespace riapri {

// How an operation ends, in its own words: the operations on the archives in the event list, the
// progress label and the reconciliation report (RunReport, run_ending.h); the restores in their
// boxes (restore_steps.h).
class OperationEnding {
public:
    virtual ~OperationEnding() = default;

    // Stopped before its safety copy by a failure it told the operator.
    virtual RunOutcome stoppedBeforeChange() = 0;
    // Stopped because its safety copy failed: nothing was changed.
    virtual RunOutcome safetyCopyFailed() = 0;
    // Stopped by a signal before its safety copy.
    virtual RunOutcome stoppedOnRequest() = 0;

    // Once the safety copy is made: the operation is done with a company.
    virtual void add(report::CompanyOutcome outcome) = 0;
    // The end of an operation that reported failures.
    virtual RunOutcome endWithErrors() = 0;
    // The end of a success, `message` told last.
    virtual RunOutcome complete(const std::string& message) = 0;
    // Stopped by a signal between two companies: what was completed, and the companies still to
    // treat that the operation did not reach.
    virtual RunOutcome stop(const std::vector<archive::Company>& notReached) = 0;
};

}  // namespace riapri
