/*
 * Restores one company's closing-year and opening-year folders from a safety copy, as a set of
 * RestoreSteps. prepare checks that the copy holds the closing-year folder, records what the copy
 * and the data folder hold, and asks for confirmation naming the safety copy. treat holds every
 * archive under both year folders, stages the copy's folders and then swaps them in, setting the
 * present ones aside. successMessage reports the result. The flags set in prepare steer both treat
 * and the message.
 */
#include <string>
#include <vector>

#include "app/driver/data_restore.h"
#include "app/driver/restore_steps.h"
#include "archive/company_folder.h"
#include "archive/held_archives.h"
#include "archive/year_folder_swap.h"
#include "platform/fs/file_system.h"
#include "platform/test_stop.h"
#include "run/layout.h"
#include "run/operator.h"
#include "run/run_context.h"
#include "run/translation.h"

namespace riapri {

namespace {

// Per-company restore: n_ is the company number; the base gets the operation kind, the start text
// and the request.
class CompanyRestoreSteps : public RestoreSteps {
public:
    CompanyRestoreSteps(RestoreRequest request, int company)
        : RestoreSteps(report::Operation::CompanyRestore, "ripristino di un'azienda avviato", std::move(request)),
          n_(company) {}

    // When the copy has no closing-year folder for the company, the request is refused as Failed
    // before any confirmation.
    Prepared prepare(RunContext& ctx, report::RunRecord& /*record*/) override {
        const FiscalYears& years = request().years;
        if (!fs::folderExists(source(years.closing))) {
            return refused(
                ctx, RestoreResult::Failed,
                translated("{1} holds no {2} folder of company {3} ({4}); nothing was restored",
                           {request().copy, std::to_string(years.closing), std::to_string(n_), source(years.closing)}));
        }
        // With no opening-year folder in the copy, that year is neither staged nor swapped, and
        // the shorter success message is used.
        openingInCopy_ = fs::folderExists(source(years.opening()));
        // A company whose folder is gone from the data folder gets it back, with the copy's years.
        companyMissing_ = !fs::folderExists(layout::companyFolder(place().root, n_));
        // The safety copy name is chosen before the question, because the question shows it.
        const std::string& safety = chooseSafetyCopyName(ctx);
        return confirmedOrDeclined(
            ctx,
            translated("The {1} and {2} folders of company {3} will be those of the safety copy {4}; the present "
                       "ones are set aside in the company's folder and the data folder is saved first in {5}. "
                       "Restore?",
                       {std::to_string(years.closing), std::to_string(years.opening()), std::to_string(n_),
                        request().copy, safety}),
            archive::Company{n_, {}, archive::CompanyState::ToOpen});
    }

    // Works in two phases. A failure while holding archives changes nothing. A failure after that
    // is left for the next start to finish or clear.
    report::CompanyOutcome treat(RunContext& ctx, const archive::Company& /*company*/) override {
        const FiscalYears& years = request().years;
        const std::string company = std::to_string(n_);
        report::CompanyOutcome outcome{n_, report::CompanyOutcome::Kind::Failed};
        archive::HeldArchives held;
        try {
            // No user's archive is taken from under them: each held until its year is set aside.
            for (const int year : {years.closing, years.opening()}) {
                // Holds the archives under both year folders; the holds last until treat returns.
                for (auto& archive : archive::holdArchivesBelow(layout::companyYearFolder(place().root, n_, year))) {
                    held.push_back(std::move(archive));
                }
            }
        } catch (const std::exception& failure) {
            tellFailure(ctx.ui, translated("company {1} was not restored ({2}); nothing was changed",
                                           {company, failureText(failure)}));
            return outcome;
        }
        try {
            ctx.ui.showProgressText(
                translated("Copying the folders of company {1} from {2}...", {company, request().copy}));
            // A missing company folder is rebuilt from the copy's company folder before anything
            // is staged into it.
            if (companyMissing_) archive::makeCompanyFolder(place().root, n_, layout::companyFolderIn(copyData(), n_));
            archive::stageYearFolder(place().root, n_, years.closing, source(years.closing));
            if (openingInCopy_) archive::stageYearFolder(place().root, n_, years.opening(), source(years.opening()));
            testStopPoint("company-staged", n_);
            // The closing year is always swapped in, marked with ReplacedYearWord. The opening
            // year is swapped only when the copy holds it, marked with UndoneYearWord. The folders
            // set aside are kept in the outcome.
            outcome.setAside =
                archive::swapYearFolders(place().root, n_,
                                         {{years.closing, std::string(layout::ReplacedYearWord), true},
                                          {years.opening(), std::string(layout::UndoneYearWord), openingInCopy_}},
                                         ctx.clock.now());
        } catch (const std::exception& failure) {
            tellFailure(ctx.ui, translated("the restore of company {1} failed ({2}); the next start of the program "
                                           "finishes or clears what it left",
                                           {company, failureText(failure)}));
            return outcome;
        }
        // SetAside is reported only when staging and swap both succeeded; every earlier return
        // leaves Failed.
        outcome.kind = report::CompanyOutcome::Kind::SetAside;
        return outcome;
    }

    std::string successMessage(const RunContext& /*ctx*/) const override {
        const FiscalYears& years = request().years;
        const std::string company = std::to_string(n_);
        const std::string closing = std::to_string(years.closing);
        // Names both years only when the copy held the opening year.
        return openingInCopy_
                   ? translated(
                         "Company {1} now holds the {2} and {3} folders of {4}; what the data "
                         "folder held before is in {5}.",
                         {company, closing, std::to_string(years.opening()), request().copy, safetyCopyName()})
                   : translated(
                         "Company {1} now holds the {2} folders of {3}; what the data folder "
                         "held before is in {4}.",
                         {company, closing, request().copy, safetyCopyName()});
    }

    bool writesReport() const override { return true; }

private:
    // The copy's folder of the company's `year`.
    std::string source(int year) const { return layout::companyYearFolderIn(copyData(), n_, year); }

    // Set by prepare and read by treat and successMessage; both flags stay false unless prepare
    // ran first.
    int n_;
    bool openingInCopy_ = false;
    bool companyMissing_ = false;
};

}  // namespace

// Builds the steps for the company and hands them to runRestoreSteps, with the operator and clock
// given.
RestoreOutcome restoreOneCompany(const RestoreRequest& request, int company, Operator& ui, const Clock& clock) {
    CompanyRestoreSteps steps(request, company);
    return runRestoreSteps(steps, ui, clock);
}

}  // namespace riapri
