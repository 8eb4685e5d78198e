/*
 * Finds where the suite is installed and where its data folder lies on this host.
 * findInstallationRoot opens the system database read-only and reads its first row. The layout
 * rules then derive the root from the options, from whether a Program Files (x86) folder exists,
 * and from that row's Percorso column. locateInstallation adds the data folder's host path, the
 * folder beside it and the safety copies' name prefix. Failures are raised as riapri::Error inside
 * withSubject, which names what was looked at; installationNotFound turns one into the operator's
 * text.
 */
#include "app/driver/installation_place.h"

#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "platform/error.h"
#include "platform/error_codes.h"
#include "platform/fs/file_system.h"
#include "platform/fs/windows_path.h"
#include "run/error_report.h"
#include "run/layout.h"
#include "run/os_name.h"
#include "run/translation.h"
#include "run/window_load.h"

namespace riapri {

namespace {

// A Windows path that resolves to no host path throws PathNotFound.
std::filesystem::path hostPath(const std::string& windowsPath) {
    const auto host = fs::resolve(windowsPath);
    if (!host) throw Error(errc::PathNotFound, "Path not found: " + windowsPath);
    return *host;
}

}  // namespace

void requireDataFolder(const InstallationPlace& place) {
    // A data folder reached through a link is read as the run reads it, through the link.
    if (!std::filesystem::is_directory(place.dataFolder)) {
        // The message names the Windows path the operator knows, not the host path.
        throw Error(errc::PathNotFound, "Path not found: " + place.root + std::string(layout::DataFolder));
    }
}

InstallationRoot findInstallationRoot(const RunOptions& options, std::string_view programFilesName,
                                      const std::function<void()>& systemDatabaseRead) {
    // The system database is opened whatever the source: it must be there and accept the account.
    // It is the suite's, and the program only reads it.
    db::Connection system;
    db::Recordset row;
    // Opening, querying and moving to the first row share one subject, so a failure at any of
    // them, an empty table included, names the system database.
    withSubject(systemDatabaseSubject(), [&] {
        system.Open(layout::readingOnly(layout::systemConnectionString()));
        row.Open("select * from system", system, db::CursorType::Keyset, db::LockType::ReadOnly, db::CommandType::Text);
        row.MoveFirst();
    });
    // The callback runs once the row is read, before the root is chosen.
    if (systemDatabaseRead) systemDatabaseRead();

    const bool programFilesX86 = fs::directoryLookup(layout::ProgramFilesX86);
    InstallationRoot found;
    // Percorso is read only if the layout rules call the lambda, so `row` must stay open until
    // this point.
    found.root = withSubject("column Percorso of table system", [&] {
        return layout::installationRoot(options, programFilesX86, programFilesName,
                                        [&row] { return row.Field("Percorso"); });
    });
    found.workgroup = layout::workgroupFile(programFilesX86, programFilesName);
    return found;
}

InstallationPlace locateInstallation(const RunOptions& options, bool dataFolderMayBeMissing) {
    const InstallationRoot found = findInstallationRoot(options, programFilesFolder(windowsVersionName()));
    InstallationPlace place;
    place.root = found.root;
    place.workgroup = found.workgroup;
    const std::string data = place.root + std::string(layout::DataFolder);
    // For example, "c:\..." and "C:\..." both count as drive C; only then does the subject add the
    // drive C setting.
    const bool onDriveC = data.size() >= 2 && (data[0] == 'C' || data[0] == 'c') && data[1] == ':';
    withSubject(lookedFor("data folder", data) + " in the installation folder " + place.root +
                    (onDriveC ? driveCSetting() : std::string()),
                [&] {
                    place.dataFolder = hostPath(data);
                    // The folder check runs inside the same subject, so its error also names the
                    // lookup.
                    if (!dataFolderMayBeMissing) requireDataFolder(place);
                });
    place.besideData = place.dataFolder.parent_path();
    const std::string copies = place.root + std::string(layout::SafetyCopyPrefix);
    // Only the text after the last backslash is kept. With a root of "C:\Suite\" the prefix is
    // just "Copia_dati_"; with "C:\Suite" it becomes "SuiteCopia_dati_". With no backslash at all,
    // npos + 1 is 0 and the whole string is kept.
    place.copyPrefix = copies.substr(copies.find_last_of('\\') + 1);
    return place;
}

std::string installationNotFound(const Error& failure) {
    // The error itself is written as the suite writes its errors, in every language.
    return translated("cannot find the installation: {1}",
                      {"Error " + std::to_string(failure.number()) + " (" + explainedDescription(failure) + ")"});
}

}  // namespace riapri
