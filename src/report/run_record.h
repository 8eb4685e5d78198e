#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/date_time.h"
#include "run/fiscal_years.h"
#include "stock/carried_stock.h"
#include "stock/stock_correction.h"

namespace riapri::report {

// What a run did: open the year, carry the stock again after the opening, undo one company's
// opening, bring one company back from a safety copy, or the whole data folder (which writes no
// report: it leaves the data folder exactly as its copy).
enum class Operation { Opening, Recarry, UndoOpening, CompanyRestore, DataFolderRestore };

// What happened to one company in a run, as the run saw it.
struct CompanyOutcome {
    enum class Kind {
        Opened,      // opened by this run
        PassedOver,  // already opened: left alone
        Failed,      // a step failed (step, error)
        Recarried,   // its stock carried again: `changes`
        Unchanged,   // carried again with nothing changed: its opening-year archive not written
        NotOpened,   // a re-carry found no opening to carry again: left alone
        SetAside,    // its opening year (or, from a copy, both years) set aside in `setAside`
    };
    CompanyOutcome() = default;
    CompanyOutcome(int company, Kind outcome, std::string failedStep = {}, std::string failure = {})
        : number(company), kind(outcome), step(std::move(failedStep)), error(std::move(failure)) {}

    int number = 0;
    Kind kind = Kind::Opened;
    std::string step;                           // Failed: the procedure that failed
    std::string error;                          // Failed: the text the operator was shown
    std::vector<stock::CarriedChange> changes;  // Recarried: the quantities that changed
    stock::CarriedTotals before;                // Recarried, Unchanged: the carried totals before and after
    stock::CarriedTotals after;
    std::vector<std::string> setAside;  // SetAside: the folders set aside, as Windows paths
    // What the closing year's recomputation changed in its stored stock, captured inside its
    // transaction; nothing where the operation did not recompute it, or the recomputation failed.
    std::optional<stock::StockCorrection> correction;
};

// The facts of a run that the archives cannot tell: where, when, and each company's outcome.
struct RunRecord {
    Operation operation = Operation::Opening;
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
    int recarried = 0;                // carried again with changes
    int unchanged = 0;                // carried again with nothing to change
    int notOpened = 0;                // found with no opening to carry again
    int setAside = 0;                 // openings undone, companies restored
    long long quantitiesChanged = 0;  // carried quantities a re-carry changed
    bool stopped = false;             // the run was stopped before its end
    int notReached = 0;               // stopped: the companies it did not treat
    long long articlesCarried = 0;
    std::string safetyCopy;
    std::string reportPath;      // Windows path; empty when the report could not be written
    std::string reportHostPath;  // the same on this host
    std::string problem;         // why it could not
    // The folders that the undone openings and the restored companies set aside, as Windows paths.
    std::vector<std::string> setAsideFolders;
};

class ReportSections;

// Writes the reconciliation report beside the log file: root + "dati\tmp\riepilogo_" + the
// operation (Riapertura, Riporto, Annullamento, Ripristino) + "_" + opening year + "_" + end as
// ddmmyyyy_hhmmss + ".html" (or its first free "_2", "_3"... when a report of the same second
// holds the name), one self-contained page in Italian that prints on A4. Its figures are read from the archives as the
// run left them, by plain SQL on read-only connections. Never raises: a report that cannot be written is told in the
// summary. `sections` holds the companies' sections, added in the order of record.companies; without it they are read
// here.
ReportSummary writeReconciliationReport(const RunRecord& record, ReportSections& sections);
ReportSummary writeReconciliationReport(const RunRecord& record);

// The entry of the event list (and the log) that names a report written, or says why it was not,
// in the words of its operation: "riepilogo della riapertura: C:\...".
std::string reportEntry(Operation operation, const ReportSummary& written);

}  // namespace riapri::report
