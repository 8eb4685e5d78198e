#pragma once

#include <future>
#include <optional>
#include <string>
#include <vector>

#include "platform/executor.h"
#include "report/run_record.h"
#include "run/fiscal_years.h"

namespace riapri::report {

// One company's part of the reconciliation report: its outcome, its figures read back from its
// archives by plain SQL on read-only connections, and the silent losses to warn about.
struct CompanySection {
    std::string html;
    long long articlesCarried = 0;
};

// Reads the section of a company of the installation at `root` (a Windows path ending with a
// backslash). Never raises: a section that cannot be read says so in its place.
CompanySection readCompanySection(const std::string& root, const FiscalYears& years, const CompanyOutcome& outcome);

// The sections of a run's companies, read one after another on a thread of their own
// ("report-sections") as soon as the run is done with each company, so that the reading goes on
// beside the run's work on the next ones without taking more than one core or one section's memory.
//
// Thread rule: add() and take() are called by the run's thread only. Each reading opens read-only
// handles of its own (ArchiveReader) and shares nothing with the run but its copies of what add()
// was given and the section it hands back through its future.
class ReportSections {
public:
    ReportSections() = default;
    // Sections not yet read are not read; the one being read is waited for.
    ~ReportSections() = default;
    ReportSections(const ReportSections&) = delete;
    ReportSections& operator=(const ReportSections&) = delete;

    // Queues the reading of the section of a company whose archives the run will not touch again:
    // every write to them must be in the files already.
    void add(const std::string& root, const FiscalYears& years, const CompanyOutcome& outcome);
    // The sections in the order they were added, once all are read; the list is then empty.
    std::vector<CompanySection> take();

private:
    std::vector<std::future<CompanySection>> sections_;
    // Started at the first section; last, so that it is joined before the futures go.
    std::optional<Executor> reader_;
};

}  // namespace riapri::report
