#pragma once

#include <filesystem>
#include <string>

#include "platform/error.h"
#include "run/run_options.h"

namespace riapri {

// Where an installation lies, found as a run finds it but reading only: the system database is
// opened read-only and its workgroup account checked, the root chosen by the run's rules.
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
