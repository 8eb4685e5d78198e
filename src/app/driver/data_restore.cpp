#include "app/driver/data_restore.h"

#include "app/driver/restore_steps.h"
#include "archive/folder_exchange.h"
#include "archive/held_archives.h"
#include "archive/safety_copy.h"
#include "platform/clock.h"
#include "platform/fs/file_system.h"
#include "platform/test_stop.h"
#include "run/copy_settings.h"
#include "run/layout.h"
#include "run/operator.h"
#include "run/translation.h"

namespace riapri {

namespace {

RestoreOutcome replaceDataFolder(const InstallationPlace& place, const RestoreRequest& request, Operator& ui,
                                 const Clock& clock) {
    RestoreOutcome outcome;
    const std::string safety = freeSafetyCopyName(place.root, clock.now());
    if (!confirmedRestore(request,
                          translated("The data folder will be replaced by the safety copy {1}; its present content "
                                     "is saved first in {2}. Restore?",
                                     {request.copy, safety}),
                          ui) ||
        !saveDataFolder(place, safety, ui)) {
        return outcome;
    }
    outcome.safetyCopy = place.root + safety;
    const archive::FolderExchange exchange(place.dataFolder);
    try {
        // No user's archive is taken from under them: each held until the data folder is replaced.
        archive::HeldArchives held = archive::holdArchivesBelow(place.root + std::string(layout::DataFolder));
        ui.showProgressText(translated("Copying {1} beside the data folder...", {request.copy}));
        exchange.makeStaging();
        fs::copyFolder(place.root + request.copy, place.root + exchange.staging().filename().string(), {}, {},
                       copyRules());
        testStopPoint("staged");
        exchange.commit([&held] { held.clear(); });
    } catch (const std::exception& failure) {
        tellFailure(ui, translated("the restore failed ({1}); the data folder is unchanged", {failureText(failure)}));
        try {
            exchange.recover();
        } catch (const std::exception&) {
            // What is left beside the data folder is cleared at the next start.
        }
        return outcome;
    }
    ui.messageBox(
        translated("The data folder now holds exactly {1}; what it held before is in {2}.", {request.copy, safety}),
        MessageStyle::OkInformation, RestoreTitle);
    outcome.result = RestoreResult::Done;
    return outcome;
}

}  // namespace

RestoreOutcome restoreDataFolder(const RestoreRequest& request, Operator& ui, const Clock& clock) {
    return restoreOnceStarted(
        request, ui, [&](const InstallationPlace& place) { return replaceDataFolder(place, request, ui, clock); });
}

}  // namespace riapri
