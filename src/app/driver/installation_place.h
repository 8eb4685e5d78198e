#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

#include "platform/error.h"
#include "run/run_options.h"

namespace riapri {

// Where the installation lies for every operation, the run's included: the system database read
// through the database layer as every step reads the suite's databases (its account checked, the
// Percorso of its first row for the SERVER source), then the root and the workgroup file chosen by
// the run's rules. Its failures are the run's, in every mode; where every database is read-only
// (the previews), so is this one. `systemDatabaseRead` is called once the system database has
// been read. Raises riapri::Error.
struct InstallationRoot {
    std::string root;       // rootPath, as the run builds it
    std::string workgroup;  // workgroupPath
};
InstallationRoot findInstallationRoot(const RunOptions& options, std::string_view programFilesName,
                                      const std::function<void()>& systemDatabaseRead = {});

// The installation found by findInstallationRoot, with its data folder on this host.
struct InstallationPlace {
    std::string root;                  // rootPath, as the run builds it
    std::string workgroup;             // workgroupPath
    std::filesystem::path dataFolder;  // host path of root + "dati"
    // The host folder holding the data folder and its safety copies, and the name prefix of the
    // copies there ("Copia_dati_", or glued to the root's last folder when the root has no final
    // backslash).
    std::filesystem::path besideData;
    std::string copyPrefix;
};

// Raises riapri::Error when the system database cannot be read, its account is refused, it has
// no system row, or the data folder does not exist (unless `dataFolderMayBeMissing`: a restore
// stopped between its two renames leaves it set aside until the next start puts it back).
InstallationPlace locateInstallation(const RunOptions& options, bool dataFolderMayBeMissing = false);

// Raises riapri::Error when the place's data folder is not a folder.
void requireDataFolder(const InstallationPlace& place);

// What the operator is told when locateInstallation fails: the error's number and the same
// description a run gives for it (the files and host paths looked at, the settings to change).
std::string installationNotFound(const Error& failure);

}  // namespace riapri
