#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "platform/date_time.h"
#include "platform/db/value.h"

// Where the suite's databases and folders lie and how they are reached.
namespace riapri::layout {

inline constexpr std::string_view SystemDatabase = "C:\\Program Files (x86)\\Terval\\Struvia\\Dati\\system\\zeta.mdb";
inline constexpr std::string_view SystemWorkgroup =
    "C:\\Program Files (x86)\\Terval\\Struvia\\dati\\system\\system.mdw";
inline constexpr std::string_view ProgramFilesX86 = "C:\\Program Files (x86)";
// Connection strings carry the password of the setting RIAPRI_DB_PASSWORD (run/settings.h); a
// password or path the connection-string rules cannot carry raises InvalidArgument.
std::string systemConnectionString();
std::string archiveConnectionString(std::string_view archivePath, std::string_view workgroupPath);
// The archive of one company and year: rootPath + "Dati\Esercizi\" + companyFolder + "\" +
// year + "\dati.mdb".
std::string companyArchiveConnectionString(std::string_view rootPath, std::string_view companyFolder, int year,
                                           std::string_view workgroupPath);

// "Azienda_" followed by the company number.
std::string companyFolderName(int n);

// The installation root. `percorso` reads the Percorso column of the first system row; it is
// called only when the source is not LOCAL (index 0).
std::string installationRoot(int sourceIndex, bool zeta, bool programFilesX86Exists, std::string_view programFilesName,
                             const std::function<db::Value()>& percorso);
std::string workgroupFile(bool programFilesX86Exists, std::string_view programFilesName);

// Paths after rootPath, spelled as the run spells them.
inline constexpr std::string_view DataFolder = "dati";
inline constexpr std::string_view TempFolder = "dati\\Tmp\\";
std::string logFilePath(std::string_view rootPath);                // dati\tmp\log_Riapertura_<opening>.txt
std::string lockFilePath(std::string_view rootPath);               // riapri.lock beside the data folder
std::string closingArchivePath(std::string_view rootPath, int n);  // dati\esercizi\Azienda_n\<closing>\dati.mdb
std::string safetyCopyFolderName(const DateTime& today);           // Copia_dati_ddmmyyyy

}  // namespace riapri::layout
