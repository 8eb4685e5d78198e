/*
 * Restores the whole data folder from a safety copy by plugging DataFolderRestoreSteps into the
 * shared restore sequence of runRestoreSteps. prepare asks for the operator's confirmation, naming
 * the copy and the new safety copy. treat stages the copy beside the data folder and exchanges the
 * two folders. successMessage names both folders. The archives below the data folder stay held
 * until the exchange's commit clears the holds.
 */
#include "app/driver/data_restore.h"

#include "app/driver/restore_steps.h"
#include "archive/folder_exchange.h"
#include "archive/held_archives.h"
#include "platform/fs/file_system.h"
#include "platform/test_stop.h"
#include "run/copy_settings.h"
#include "run/layout.h"
#include "run/operator.h"
#include "run/run_context.h"
#include "run/translation.h"

namespace riapri {

namespace {

// The data folder's restore has one piece of work, the folder whole: it is named as company 0.
class DataFolderRestoreSteps : public RestoreSteps {
public:
    explicit DataFolderRestoreSteps(RestoreRequest request)
        : RestoreSteps(report::Operation::DataFolderRestore, "ripristino della cartella dati avviato",
                       std::move(request)) {}

    Prepared prepare(RunContext& ctx, report::RunRecord& /*record*/) override {
        // The safety copy's name is chosen before the question is asked, so that the question can
        // say where the present content will go.
        const std::string& safety = chooseSafetyCopyName(ctx);
        return confirmedOrDeclined(ctx,
                                   translated("The data folder will be replaced by the safety copy {1}; its present "
                                              "content is saved first in {2}. Restore?",
                                              {request().copy, safety}),
                                   archive::Company{});
    }

    report::CompanyOutcome treat(RunContext& ctx, const archive::Company& company) override {
        // The exchange is built outside the try, so the catch can still call recover on it.
        const archive::FolderExchange exchange(place().dataFolder);
        try {
            // No user's archive is taken from under them: each held until the data folder is replaced.
            archive::HeldArchives held = archive::holdArchivesBelow(place().root + std::string(layout::DataFolder));
            ctx.ui.showProgressText(translated("Copying {1} beside the data folder...", {request().copy}));
            exchange.makeStaging();
            // The copy goes into the staging folder next to the data folder, following copyRules,
            // and is not yet in the data folder's place.
            fs::copyFolder(copyData(), place().root + exchange.staging().filename().string(), {}, {}, copyRules());
            testStopPoint("staged");
            exchange.commit([&held] { held.clear(); });
        } catch (const std::exception& failure) {
            tellFailure(ctx.ui,
                        translated("the restore failed ({1}); the data folder is unchanged", {failureText(failure)}));
            // A failure of recover is swallowed, so the Failed outcome is still returned.
            try {
                exchange.recover();
            } catch (const std::exception&) {
                // What is left beside the data folder is cleared at the next start.
            }
            return {company.number, report::CompanyOutcome::Kind::Failed};
        }
        // On success the outcome is SetAside; the former content survives in the safety copy named
        // by successMessage.
        return {company.number, report::CompanyOutcome::Kind::SetAside};
    }

    std::string successMessage(const RunContext& /*ctx*/) const override {
        return translated("The data folder now holds exactly {1}; what it held before is in {2}.",
                          {request().copy, safetyCopyName()});
    }

    // No reconciliation report is written, because this restore replaces the folder that holds the
    // reports.
    bool writesReport() const override { return false; }
};

}  // namespace

RestoreOutcome restoreDataFolder(const RestoreRequest& request, Operator& ui, const Clock& clock) {
    DataFolderRestoreSteps steps(request);
    return runRestoreSteps(steps, ui, clock);
}

}  // namespace riapri
