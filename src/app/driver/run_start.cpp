#include "app/driver/run_start.h"

#include <filesystem>
#include <string>

#include "app/driver/installation_place.h"
#include "app/driver/procedure_names.h"
#include "archive/year_folder_swap.h"
#include "platform/fs/errno_error.h"
#include "platform/fs/file_system.h"
#include "platform/fs/own_entry.h"
#include "platform/fs/windows_path.h"
#include "platform/test_stop.h"
#include "run/error_report.h"
#include "run/layout.h"
#include "run/run_context.h"

namespace riapri {

namespace {

// The system database gives the server's root; the root and the workgroup file follow from it and
// the options. Failures reach the caller.
void findInstallation(RunContext& ctx) {
    const InstallationRoot found = findInstallationRoot(ctx.options, ctx.programFilesName,
                                                        [&ctx] { ctx.ui.notify({RunEvent::Kind::RunStarted}); });
    ctx.rootPath = found.root;
    ctx.workgroupPath = found.workgroup;
}

std::string tempFolderSubject(const RunContext& ctx) {
    return lookedFor("folder", ctx.rootPath + std::string(layout::TempFolder)) + " in the installation folder " +
           ctx.rootPath + driveCSettingWhereMissing({ctx.rootPath + std::string(layout::DataFolder)});
}

// Before the lock, which lies beside it: the data folder must be there (76 otherwise), told as the
// temporary folder it should hold.
void checkDataFolder(const RunContext& ctx) {
    withSubject(tempFolderSubject(ctx), [&] {
        if (!fs::folderExists(ctx.rootPath + std::string(layout::DataFolder))) {
            fs::raisePathNotFound();
        }
    });
}

}  // namespace

std::optional<InstallationLock> holdInstallation(RunContext& ctx) {
    try {
        findInstallation(ctx);
        // Two runs on one installation would carry the same stock twice, and a restore under a run
        // would take its archives away: the second one stops here, before it has changed anything
        // (the temporary folder and its log line included).
        checkDataFolder(ctx);
        const std::string lockPath = layout::lockFilePath(ctx.rootPath);
        InstallationLock lock = withSubject("lock file " + lockPath, [&] { return InstallationLock(lockPath); });
        if (!lock.held()) {
            ctx.ui.messageBox(std::string(AnotherRunInProgress), MessageStyle::OkExclamation, "Terval");
            return std::nullopt;
        }
        testStopPoint("run-locked");
        // A restore of one company stopped among its renames is finished before anything reads
        // that company's years: its journal says which renames are still to make.
        for (const int n : archive::recoverYearFolderSwaps(ctx.rootPath)) {
            ctx.addEvent("ripristino dell'azienda n. " + std::to_string(n) + " interrotto: completato");
        }
        return lock;
    } catch (const std::exception& failure) {
        reportError(ctx, RunProcedure, failure);
        return std::nullopt;
    }
}

bool openRunLog(RunContext& ctx) {
    const std::string tempFolder = ctx.rootPath + std::string(layout::TempFolder);
    try {
        withSubject(tempFolderSubject(ctx), [&] {
            // The log and the report are written there: never through a link planted in its place.
            const auto host = fs::resolve(tempFolder);
            if (host && std::filesystem::is_symlink(*host)) fs::raiseInTheWay(*host, "is a symbolic link");
            if (!fs::folderExists(tempFolder)) fs::makeDirectory(tempFolder);
        });
        if (ctx.options.log) {
            const std::string logPath = layout::logFilePath(ctx.rootPath, ctx.years.opening());
            withSubject("log file " + logPath, [&] { ctx.openLog(logPath); });
        }
        return true;
    } catch (const std::exception& failure) {
        reportError(ctx, RunProcedure, failure);
        return false;
    }
}

}  // namespace riapri
