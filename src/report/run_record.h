#pragma once

#include <string>
#include <vector>

#include "platform/date_time.h"
#include "run/fiscal_years.h"

namespace riapri::report {

// What happened to one company in a run, as the run saw it.
struct CompanyOutcome {
    enum class Kind { Opened, PassedOver, Failed };
    int number = 0;
    Kind kind = Kind::Opened;
    std::string step;   // Failed: the procedure that failed
    std::string error;  // Failed: the text the operator was shown
};

// The facts of a run that the archives cannot tell: where, when, and each company's outcome.
struct RunRecord {
    FiscalYears years;
    std::string root;        // rootPath
    std::string safetyCopy;  // the safety copy's folder, as a Windows path
    DateTime start;
    DateTime end;
    std::vector<CompanyOutcome> companies;
    std::vector<std::string> otherErrors;  // failures reported outside the companies' own steps
    bool stopped = false;                  // a stop asked by a signal ended the run early
    std::vector<int> notReached;           // stopped: the companies found that it did not treat
};

// The few lines the unattended mode prints at its end.
struct ReportSummary {
    int opened = 0;
    int passedOver = 0;
    int failed = 0;
    bool stopped = false;  // the run was stopped before its end
    int notReached = 0;    // stopped: the companies it did not treat
    long long articlesCarried = 0;
    std::string safetyCopy;
    std::string reportPath;  // Windows path; empty when the report could not be written
    std::string problem;     // why it could not
};

class ReportSections;

// Writes the reconciliation report beside the log file: root + "dati\tmp\riepilogo_Riapertura_"
// + opening year + "_" + end as ddmmyyyy_hhmmss + ".html", one self-contained page in Italian
// that prints on A4. Its figures are read from the archives as the run left them, by plain SQL
// on read-only connections. Never raises: a report that cannot be written is told in the summary.
// `sections` holds the companies' sections, added in the order of record.companies; without it
// they are read here.
ReportSummary writeReconciliationReport(const RunRecord& record, ReportSections& sections);
ReportSummary writeReconciliationReport(const RunRecord& record);

}  // namespace riapri::report
