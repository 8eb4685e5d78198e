#include "app/driver/installation_place.h"

#include "platform/db/value.h"
#include "platform/db/workgroup.h"
#include "platform/error.h"
#include "platform/error_codes.h"
#include "platform/fs/file_system.h"
#include "platform/fs/windows_path.h"
#include "platform/sqlite/database.h"
#include "platform/sqlite/statement.h"
#include "run/error_report.h"
#include "run/layout.h"
#include "run/os_name.h"
#include "run/settings.h"
#include "run/translation.h"
#include "run/window_load.h"

namespace riapri {

namespace {

std::filesystem::path hostPath(const std::string& windowsPath) {
    const auto host = fs::resolve(windowsPath);
    if (!host) throw Error(errc::PathNotFound, "Path not found: " + windowsPath);
    return *host;
}

// The Percorso of the first system row, read without writing anything.
db::Value serverRoot() {
    db::verifyAccount(hostPath(std::string(layout::SystemWorkgroup)), "Operatore", databasePassword());
    const auto file = hostPath(std::string(layout::SystemDatabase));
    if (!std::filesystem::is_regular_file(file)) {
        throw Error(errc::CouldNotFindFile, "Could not find file '" + std::string(layout::SystemDatabase) + "'.");
    }
    sqlite::Database system(file, sqlite::Database::Mode::ReadOnly);
    sqlite::Statement first(system, "SELECT Percorso FROM system ORDER BY rowid LIMIT 1");
    if (!first.step())
        throw Error(errc::NoCurrentRecord, "Either BOF or EOF is True, or the current record has been deleted.");
    if (first.isNull(0)) return db::Value();
    return db::Value(first.getText(0));
}

}  // namespace

void requireDataFolder(const InstallationPlace& place) {
    // A data folder reached through a link is read as the run reads it, through the link.
    if (!std::filesystem::is_directory(place.dataFolder)) {
        throw Error(errc::PathNotFound, "Path not found: " + place.root + std::string(layout::DataFolder));
    }
}

InstallationPlace locateInstallation(const RunOptions& options, bool dataFolderMayBeMissing) {
    // The run opens the system database whatever the source: it must be there and accept us.
    // Its failures name the same files, host paths and settings as a run's.
    const db::Value percorso = withSubject(systemDatabaseSubject(), [] { return serverRoot(); });
    const std::string programs = programFilesFolder(windowsVersionName());
    const bool programFilesX86 = fs::directoryLookup(layout::ProgramFilesX86);

    InstallationPlace place;
    place.root = withSubject("column Percorso of table system", [&] {
        return layout::installationRoot(options, programFilesX86, programs, [&percorso] { return percorso; });
    });
    place.workgroup = layout::workgroupFile(programFilesX86, programs);
    const std::string data = place.root + std::string(layout::DataFolder);
    const bool onDriveC = data.size() >= 2 && (data[0] == 'C' || data[0] == 'c') && data[1] == ':';
    withSubject(lookedFor("data folder", data) + " in the installation folder " + place.root +
                    (onDriveC ? driveCSetting() : std::string()),
                [&] {
                    place.dataFolder = hostPath(data);
                    if (!dataFolderMayBeMissing) requireDataFolder(place);
                });
    place.besideData = place.dataFolder.parent_path();
    const std::string copies = place.root + std::string(layout::SafetyCopyPrefix);
    place.copyPrefix = copies.substr(copies.find_last_of('\\') + 1);
    return place;
}

std::string installationNotFound(const Error& failure) {
    // The error itself is written as the suite writes its errors, in every language.
    return translated("cannot find the installation: {1}",
                      {"Error " + std::to_string(failure.number()) + " (" + explainedDescription(failure) + ")"});
}

}  // namespace riapri
