#include <string>
#include <vector>

#include "app/driver/data_restore.h"
#include "app/driver/restore_steps.h"
#include "archive/company_folder.h"
#include "archive/held_archives.h"
#include "archive/safety_copy.h"
#include "archive/year_folder_swap.h"
#include "platform/clock.h"
#include "platform/fs/file_system.h"
#include "platform/test_stop.h"
#include "report/run_record.h"
#include "run/layout.h"
#include "run/operator.h"
#include "run/translation.h"

namespace riapri {

namespace {

report::ReportSummary writeReport(const RestoreRequest& request, const InstallationPlace& place, int n,
                                  const std::string& safety, const DateTime& start, const Clock& clock,
                                  const std::vector<std::string>& setAside) {
    report::RunRecord record;
    record.operation = report::Operation::CompanyRestore;
    record.years = request.years;
    record.root = place.root;
    record.safetyCopy = place.root + safety;
    record.start = start;
    record.end = clock.now();
    report::CompanyOutcome outcome{n, report::CompanyOutcome::Kind::SetAside};
    outcome.setAside = setAside;
    record.companies.push_back(std::move(outcome));
    return report::writeReconciliationReport(record);
}

RestoreOutcome replaceCompanyYears(const InstallationPlace& place, const RestoreRequest& request, int n, Operator& ui,
                                   const Clock& clock) {
    RestoreOutcome outcome;
    const FiscalYears& years = request.years;
    const std::string company = std::to_string(n);
    const std::string copyData = place.root + request.copy;
    const std::string closingSource = layout::companyYearFolderIn(copyData, n, years.closing);
    const std::string openingSource = layout::companyYearFolderIn(copyData, n, years.opening());
    if (!fs::folderExists(closingSource)) {
        tellFailure(ui, translated("{1} holds no {2} folder of company {3} ({4}); nothing was restored",
                                   {request.copy, std::to_string(years.closing), company, closingSource}));
        return outcome;
    }
    const bool openingInCopy = fs::folderExists(openingSource);
    // A company whose folder is gone from the data folder gets it back, with the copy's years.
    const bool companyMissing = !fs::folderExists(layout::companyFolder(place.root, n));

    const DateTime started = clock.now();
    const std::string safety = freeSafetyCopyName(place.root, started);
    const std::string question = translated(
        "The {1} and {2} folders of company {3} will be those of the safety copy {4}; the present ones "
        "are set aside in the company's folder and the data folder is saved first in {5}. Restore?",
        {std::to_string(years.closing), std::to_string(years.opening()), company, request.copy, safety});
    if (!confirmedRestore(request, question, ui) || !saveDataFolder(place, safety, ui)) return outcome;
    outcome.safetyCopy = place.root + safety;
    std::vector<std::string> setAside;
    archive::HeldArchives held;
    try {
        // No user's archive is taken from under them: each held until its year is set aside.
        for (const int year : {years.closing, years.opening()}) {
            for (auto& archive : archive::holdArchivesBelow(layout::companyYearFolder(place.root, n, year))) {
                held.push_back(std::move(archive));
            }
        }
    } catch (const std::exception& failure) {
        tellFailure(
            ui, translated("company {1} was not restored ({2}); nothing was changed", {company, failureText(failure)}));
        return outcome;
    }
    try {
        ui.showProgressText(translated("Copying the folders of company {1} from {2}...", {company, request.copy}));
        if (companyMissing) archive::makeCompanyFolder(place.root, n, layout::companyFolderIn(copyData, n));
        archive::stageYearFolder(place.root, n, years.closing, closingSource);
        if (openingInCopy) archive::stageYearFolder(place.root, n, years.opening(), openingSource);
        testStopPoint("company-staged", n);
        setAside = archive::swapYearFolders(place.root, n,
                                            {{years.closing, std::string(layout::ReplacedYearWord), true},
                                             {years.opening(), std::string(layout::UndoneYearWord), openingInCopy}},
                                            clock.now());
    } catch (const std::exception& failure) {
        tellFailure(ui, translated("the restore of company {1} failed ({2}); the next start of the program finishes "
                                   "or clears what it left",
                                   {company, failureText(failure)}));
        return outcome;
    }
    const std::string closing = std::to_string(years.closing);
    ui.messageBox(openingInCopy ? translated("Company {1} now holds the {2} and {3} folders of {4}; what the data "
                                             "folder held before is in {5}.",
                                             {company, closing, std::to_string(years.opening()), request.copy, safety})
                                : translated("Company {1} now holds the {2} folders of {3}; what the data folder "
                                             "held before is in {4}.",
                                             {company, closing, request.copy, safety}),
                  MessageStyle::OkInformation, RestoreTitle);
    outcome.report = writeReport(request, place, n, safety, started, clock, setAside);
    outcome.result = RestoreResult::Done;
    return outcome;
}

}  // namespace

RestoreOutcome restoreOneCompany(const RestoreRequest& request, int company, Operator& ui, const Clock& clock) {
    return restoreOnceStarted(request, ui, [&](const InstallationPlace& place) {
        return replaceCompanyYears(place, request, company, ui, clock);
    });
}

}  // namespace riapri
