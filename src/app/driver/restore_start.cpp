#include "app/driver/restore_start.h"

#include <cstring>
#include <filesystem>

#include "archive/folder_exchange.h"
#include "archive/year_folder_swap.h"
#include "platform/error.h"
#include "platform/fs/file_system.h"
#include "platform/fs/windows_path.h"
#include "run/error_report.h"
#include "run/layout.h"
#include "run/operator.h"
#include "run/translation.h"

namespace riapri {

namespace {

void fail(Operator& ui, const std::string& text) { ui.messageBox(text, MessageStyle::OkExclamation, RestoreTitle); }

void tellRecovery(archive::FolderExchange::Recovery recovery, Operator& ui) {
    switch (recovery) {
        case archive::FolderExchange::Recovery::Finished:
            ui.appendEvent(
                translated("An interrupted restore had already replaced the data folder; its leftovers were removed."));
            break;
        case archive::FolderExchange::Recovery::Undone:
            ui.appendEvent(
                translated("An interrupted restore had not replaced the data folder; its leftovers were removed."));
            break;
        case archive::FolderExchange::Recovery::Nothing:
            break;
    }
}

// A restore stopped between the two renames that stand in for an exchange leaves the suite's data
// folder set aside, and with it the system database by which the installation is found: it is put
// back first, under the installation's lock, as the next start of any restore would.
void putBackSetAsideDataFolder(Operator& ui) {
    try {
        const auto aside = fs::resolve(layout::suiteDataFolder() + archive::FolderExchange::SetAsideSuffix);
        if (!aside || !std::filesystem::is_directory(std::filesystem::symlink_status(*aside))) return;
        // The data folder's own name, in the case it has on this host.
        const std::string asideName = aside->filename().string();
        const std::filesystem::path place =
            aside->parent_path() /
            asideName.substr(0, asideName.size() - std::strlen(archive::FolderExchange::SetAsideSuffix));
        if (std::filesystem::exists(std::filesystem::symlink_status(place))) return;
        const InstallationLock lock(layout::lockFilePath(layout::SuiteRoot));
        if (lock.held()) tellRecovery(archive::FolderExchange(place).recover(), ui);
    } catch (const std::exception&) {
        // The installation is then not found, and the operator is told so.
    }
}

}  // namespace

std::string failureText(const std::exception& failure) { return addSubject(failure, {}).description(); }

RestoreStart startRestore(const RunOptions& options, bool toReplace, Operator& ui) {
    RestoreStart start;
    putBackSetAsideDataFolder(ui);
    try {
        start.place = locateInstallation(options, true);
    } catch (const Error& failure) {
        fail(ui, installationNotFound(failure));
        start.stopped = RestoreResult::CannotStart;
        return start;
    }
    InstallationPlace& place = start.place;
    // No run or other restore may work on the data folder while this one clears or replaces it.
    // The lock lies beside the data folder, outside what a restore swaps, and is made when missing.
    try {
        start.lock.emplace(layout::lockFilePath(place.root));
    } catch (const Error& failure) {
        fail(ui, toReplace ? translated("cannot take the installation's lock ({1}); nothing was restored",
                                        {failure.description()})
                           : translated("cannot take the installation's lock ({1})", {failure.description()}));
        start.stopped = RestoreResult::Failed;
        return start;
    }
    if (start.alone()) {
        try {
            tellRecovery(archive::FolderExchange(place.dataFolder).recover(), ui);
            // A restore of one company stopped among its renames: finished as its journal says.
            for (const int n : archive::recoverYearFolderSwaps(place.root)) {
                ui.appendEvent(translated("An interrupted restore of company {1} was completed.", {std::to_string(n)}));
            }
            // Safety copies that a killed restore or run never finished.
            fs::removeUnfinishedCopies(place.besideData);
        } catch (const std::exception& failure) {
            fail(ui, translated("cannot clear an interrupted restore: {1}", {failure.what()}));
            start.stopped = RestoreResult::CannotStart;
            return start;
        }
    }
    try {
        requireDataFolder(place);
    } catch (const Error& failure) {
        fail(ui, translated("cannot find the installation: {1}", {failure.description()}));
        start.stopped = RestoreResult::CannotStart;
        return start;
    }
    if (toReplace && std::filesystem::is_symlink(place.dataFolder)) {
        // The exchange would replace the link, not the folder it leads to.
        fail(ui, translated("the data folder {1} is a symbolic link; a restore replaces only a folder. Nothing "
                            "was restored",
                            {place.dataFolder.string()}));
        start.stopped = RestoreResult::CannotStart;
    }
    return start;
}

}  // namespace riapri
