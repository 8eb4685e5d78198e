/*
 * Brings back one company's closing-year folder, and its opening-year folder when the copy holds
 * one, from a named safety copy into the data folder. restoreCompany first checks that the copy
 * holds the closing-year folder and asks for confirmation unless `yes` is set. It then saves the
 * whole data folder in a new safety copy, holds the company's archives in both years, stages the
 * copy's folders, and swaps them in. Each failing step writes one line to `err` and returns 1,
 * while a completed restore writes a report and returns 0.
 */
#include "app/console/company_restore.h"

#include <istream>
#include <ostream>
#include <vector>

#include "app/console/console_run.h"
#include "app/console/installation_place.h"
#include "app/console/terminal_answer.h"
#include "archive/company_folder.h"
#include "archive/held_archives.h"
#include "archive/safety_copy.h"
#include "archive/year_folder_swap.h"
#include "platform/clock.h"
#include "platform/error.h"
#include "platform/fs/file_system.h"
#include "platform/test_stop.h"
#include "report/run_record.h"
#include "run/copy_settings.h"
#include "run/layout.h"
#include "run/translation.h"

namespace riapri {

namespace {

// The exit statuses this restore returns to its caller.
constexpr int Restored = 0;
constexpr int Failed = 1;

// A riapri::Error gives its own description, and any other exception gives what().
std::string describe(const std::exception& failure) {
    const Error* known = dynamic_cast<const Error*>(&failure);
    return known ? known->description() : std::string(failure.what());
}

// The prompt is flushed before answeredYes reads `in`, so the question is visible before the
// program waits for the answer.
bool confirmed(const CompanyRestore& restore, const std::string& safety, std::istream& in, std::ostream& out) {
    out << translated(
               "The {1} and {2} folders of company {3} will be those of the safety copy {4}; the present ones "
               "are set aside in the company's folder and the data folder is saved first in {5}. Restore? "
               "[y/N] ",
               {std::to_string(restore.years.closing), std::to_string(restore.years.opening()),
                std::to_string(restore.company), restore.copy, safety})
        << std::flush;
    return answeredYes(in);
}

}  // namespace

int restoreCompany(const CompanyRestore& restore, bool yes, const Clock& clock, std::istream& in, std::ostream& out,
                   std::ostream& err) {
    const int n = restore.company;
    // The copy sits directly under the installation root, beside the data folder, just as the new
    // safety copy does.
    const std::string copyData = restore.place.root + restore.copy;
    const std::string closingSource = layout::companyYearFolderIn(copyData, n, restore.years.closing);
    const std::string openingSource = layout::companyYearFolderIn(copyData, n, restore.years.opening());
    const fs::FileSystemObject fso;
    // This check comes before confirmation and before the safety copy, so a copy without the
    // closing-year folder changes nothing at all.
    if (!fso.FolderExists(closingSource)) {
        err << translated("riapri: {1} holds no {2} folder of company {3} ({4}); nothing was restored",
                          {restore.copy, std::to_string(restore.years.closing), std::to_string(n), closingSource})
            << "\n";
        return Failed;
    }
    // The opening-year folder is optional, and this flag decides its staging, its swap and which
    // final message is printed.
    const bool openingInCopy = fso.FolderExists(openingSource);
    // A company whose folder is gone from the data folder gets it back, with the copy's years.
    const bool companyMissing = !fso.FolderExists(layout::companyFolder(restore.place.root, n));

    const DateTime start = clock.now();
    // The name is chosen from `start` before asking, so the prompt can name the copy that will
    // then be made.
    const std::string safety = freeSafetyCopyName(restore.place.root, start);
    // With `yes` set, the prompt is skipped entirely. A refusal returns Failed before anything is
    // written.
    if (!yes && !confirmed(restore, safety, in, out)) {
        out << translated("Nothing was restored.") << "\n";
        return Failed;
    }
    try {
        out << translated("Saving the data folder in {1}...", {safety}) << "\n";
        // The whole data folder is copied under `copyRules()`. If that copy fails, the function
        // returns before any company folder is touched.
        fs::copyFolderWhole(restore.place.root + std::string(layout::DataFolder), restore.place.root + safety, {},
                            copyRules());
    } catch (const std::exception& failure) {
        err << translated("riapri: the safety copy of the data folder failed ({1}); nothing was restored",
                          {describe(failure)})
            << "\n";
        return Failed;
    }
    testStopPoint("saved");
    std::vector<std::string> setAside;
    // `held` is declared outside the try blocks, so the archives it holds stay in scope through
    // staging and swapping until the function returns.
    archive::HeldArchives held;
    try {
        // No user's archive is taken from under them: each held until its year is set aside.
        for (const int year : {restore.years.closing, restore.years.opening()}) {
            for (auto& archive : archive::holdArchivesBelow(layout::companyYearFolder(restore.place.root, n, year))) {
                held.push_back(std::move(archive));
            }
        }
    } catch (const std::exception& failure) {
        err << translated("riapri: company {1} was not restored ({2}); nothing was changed",
                          {std::to_string(n), describe(failure)})
            << "\n";
        return Failed;
    }
    try {
        out << translated("Copying the folders of company {1} from {2}...", {std::to_string(n), restore.copy}) << "\n";
        // A company whose folder is missing gets one made from the copy's company folder before
        // its year folders are staged.
        if (companyMissing) archive::makeCompanyFolder(restore.place.root, n, layout::companyFolderIn(copyData, n));
        archive::stageYearFolder(restore.place.root, n, restore.years.closing, closingSource);
        if (openingInCopy) archive::stageYearFolder(restore.place.root, n, restore.years.opening(), openingSource);
        testStopPoint("company-staged", n);
        // The closing year is listed with true, and the opening year with `openingInCopy`, the
        // same condition under which it was staged. `setAside` receives the folders that were
        // moved out, which the report then lists.
        setAside =
            archive::swapYearFolders(restore.place.root, n,
                                     {{restore.years.closing, std::string(layout::ReplacedYearWord), true},
                                      {restore.years.opening(), std::string(layout::UndoneYearWord), openingInCopy}},
                                     clock.now());
    } catch (const std::exception& failure) {
        err << translated(
                   "riapri: the restore of company {1} failed ({2}); the next start of the program finishes or "
                   "clears what it left",
                   {std::to_string(n), describe(failure)})
            << "\n";
        return Failed;
    }
    const std::string closing = std::to_string(restore.years.closing);
    // The message names the opening year only when the copy held it.
    out << (openingInCopy ? translated("Company {1} now holds the {2} and {3} folders of {4}; what the data folder "
                                       "held before is in {5}.",
                                       {std::to_string(n), closing, std::to_string(restore.years.opening()),
                                        restore.copy, safety})
                          : translated("Company {1} now holds the {2} folders of {3}; what the data folder held "
                                       "before is in {4}.",
                                       {std::to_string(n), closing, restore.copy, safety}))
        << "\n";
    // The record of a company restore: `end` is taken after the swap, and the single company
    // outcome is SetAside, carrying the folders set aside.
    report::RunRecord record;
    record.operation = report::Operation::CompanyRestore;
    record.years = restore.years;
    record.root = restore.place.root;
    record.safetyCopy = restore.place.root + safety;
    record.start = start;
    record.end = clock.now();
    report::CompanyOutcome outcome{n, report::CompanyOutcome::Kind::SetAside};
    outcome.setAside = setAside;
    record.companies.push_back(std::move(outcome));
    const report::ReportSummary summary = report::writeReconciliationReport(record);
    // One "summary: set aside" line per folder the report lists, followed by the safety-copy and
    // report summary lines.
    for (const std::string& folder : summary.setAsideFolders) out << "summary: set aside " << folder << "\n";
    printSafetyCopyAndReport(summary, out);
    return Restored;
}

}  // namespace riapri
