#pragma once

#include "report/run_record.h"
#include "run/run_options.h"

namespace riapri {

class RunContext;

enum class RunOutcome {
    Declined,             // the operator answered No: nothing changed
    Completed,            // the run ended with the success texts
    CompletedWithErrors,  // the run went to its end, but some step reported a failure
    Stopped,              // the run stopped early after reporting why
};

// One complete run over every company, with the options the operator chose. Throws
// ApplicationEnded when a step ended the application.
// Every run that got past its safety copy ends by writing the reconciliation report and
// naming it at the end of the event list; `summary`, when given, receives its summary.
RunOutcome runReopening(RunContext& ctx, const RunOptions& options, report::ReportSummary* summary = nullptr);

}  // namespace riapri
