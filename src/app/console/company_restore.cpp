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

namespace riapri {

namespace {

constexpr int Restored = 0;
constexpr int Failed = 1;

std::string describe(const std::exception& failure) {
    const Error* known = dynamic_cast<const Error*>(&failure);
    return known ? known->description() : std::string(failure.what());
}

bool confirmed(const CompanyRestore& restore, const std::string& safety, std::istream& in, std::ostream& out) {
    out << "The " << restore.years.closing << " and " << restore.years.opening() << " folders of company "
        << restore.company << " will be those of the safety copy " << restore.copy
        << "; the present ones are set aside in the company's folder and the data folder is saved first in " << safety
        << ". Restore? [y/N] " << std::flush;
    return answeredYes(in);
}

}  // namespace

int restoreCompany(const CompanyRestore& restore, bool yes, const Clock& clock, std::istream& in, std::ostream& out,
                   std::ostream& err) {
    const int n = restore.company;
    const std::string copyData = restore.place.root + restore.copy;
    const std::string closingSource = layout::companyYearFolderIn(copyData, n, restore.years.closing);
    const std::string openingSource = layout::companyYearFolderIn(copyData, n, restore.years.opening());
    const fs::FileSystemObject fso;
    if (!fso.FolderExists(closingSource)) {
        err << "riapri: " << restore.copy << " holds no " << restore.years.closing << " folder of company " << n << " ("
            << closingSource << "); nothing was restored\n";
        return Failed;
    }
    const bool openingInCopy = fso.FolderExists(openingSource);
    // A company whose folder is gone from the data folder gets it back, with the copy's years.
    const bool companyMissing = !fso.FolderExists(layout::companyFolder(restore.place.root, n));

    const DateTime start = clock.now();
    const std::string safety = freeSafetyCopyName(restore.place.root, start);
    if (!yes && !confirmed(restore, safety, in, out)) {
        out << "Nothing was restored.\n";
        return Failed;
    }
    try {
        out << "Saving the data folder in " << safety << "...\n";
        fs::copyFolderWhole(restore.place.root + std::string(layout::DataFolder), restore.place.root + safety, {},
                            copyRules());
    } catch (const std::exception& failure) {
        err << "riapri: the safety copy of the data folder failed (" << describe(failure)
            << "); nothing was restored\n";
        return Failed;
    }
    testStopPoint("saved");
    std::vector<std::string> setAside;
    archive::HeldArchives held;
    try {
        // No user's archive is taken from under them: each held until its year is set aside.
        for (const int year : {restore.years.closing, restore.years.opening()}) {
            for (auto& archive : archive::holdArchivesBelow(layout::companyYearFolder(restore.place.root, n, year))) {
                held.push_back(std::move(archive));
            }
        }
    } catch (const std::exception& failure) {
        err << "riapri: company " << n << " was not restored (" << describe(failure) << "); nothing was changed\n";
        return Failed;
    }
    try {
        out << "Copying the folders of company " << n << " from " << restore.copy << "...\n";
        if (companyMissing) archive::makeCompanyFolder(restore.place.root, n, layout::companyFolderIn(copyData, n));
        archive::stageYearFolder(restore.place.root, n, restore.years.closing, closingSource);
        if (openingInCopy) archive::stageYearFolder(restore.place.root, n, restore.years.opening(), openingSource);
        testStopPoint("company-staged", n);
        setAside =
            archive::swapYearFolders(restore.place.root, n,
                                     {{restore.years.closing, std::string(layout::ReplacedYearWord), true},
                                      {restore.years.opening(), std::string(layout::UndoneYearWord), openingInCopy}},
                                     clock.now());
    } catch (const std::exception& failure) {
        err << "riapri: the restore of company " << n << " failed (" << describe(failure)
            << "); the next start of the program finishes or clears what it left\n";
        return Failed;
    }
    out << "Company " << n << " now holds the " << restore.years.closing
        << (openingInCopy ? " and " + std::to_string(restore.years.opening()) : std::string()) << " folders of "
        << restore.copy << "; what the data folder held before is in " << safety << ".\n";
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
    for (const std::string& folder : summary.setAsideFolders) out << "summary: set aside " << folder << "\n";
    printSafetyCopyAndReport(summary, out);
    return Restored;
}

}  // namespace riapri
