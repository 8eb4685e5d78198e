#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "platform/date_time.h"
#include "platform/db/value.h"
#include "run/run_options.h"

// Where the suite's databases and folders lie and how they are reached.
namespace riapri::layout {

inline constexpr std::string_view SystemDatabase = "C:\\Program Files (x86)\\Terval\\Struvia\\Dati\\system\\zeta.mdb";
inline constexpr std::string_view SystemWorkgroup =
    "C:\\Program Files (x86)\\Terval\\Struvia\\dati\\system\\system.mdw";
inline constexpr std::string_view ProgramFilesX86 = "C:\\Program Files (x86)";
// The folder the suite itself is installed in, and its data folder, which holds the system
// database whatever source a run reads the companies from.
inline constexpr std::string_view SuiteRoot = "C:\\Program Files (x86)\\Terval\\Struvia\\";
static_assert(SystemDatabase.starts_with(SuiteRoot) && SystemWorkgroup.starts_with(SuiteRoot));
std::string suiteDataFolder();  // SuiteRoot + "Dati"
// The account every database of the suite is opened with.
inline constexpr std::string_view DatabaseUser = "Operatore";
// Connection strings carry the password of the setting RIAPRI_DB_PASSWORD (run/settings.h); a
// password or path the connection-string rules cannot carry raises InvalidArgument.
std::string systemConnectionString();
std::string archiveConnectionString(std::string_view archivePath, std::string_view workgroupPath);
// The archive of company n for one year (companyArchivePath).
std::string companyArchiveConnectionString(std::string_view rootPath, int n, int year, std::string_view workgroupPath);
// A connection string for a connection that only reads: nothing of the file changes, not even its
// journal mode or a journal another program left behind (db::ConnectionSettings::readOnly).
std::string readingOnly(std::string connectionString);
// companyArchiveConnectionString, readingOnly.
std::string companyArchiveReadingString(std::string_view rootPath, int n, int year, std::string_view workgroupPath);

// "Azienda_" followed by the company number: the company's folder, and its key in AZIENDE.
std::string companyFolderName(int n);

// Where a company's years lie. Every part of the program spells them through these, so a folder
// reads the same in every message.
// dataFolder + "\esercizi\Azienda_n", for the data folder or one of its safety copies.
std::string companyFolderIn(std::string_view dataFolder, int n);
// rootPath + "dati\esercizi\Azienda_n".
std::string companyFolder(std::string_view rootPath, int n);
// The company folder + "\" + year.
std::string companyYearFolderIn(std::string_view dataFolder, int n, int year);
// rootPath + "dati\esercizi\Azienda_n\" + year.
std::string companyYearFolder(std::string_view rootPath, int n, int year);
// The year folder + "\dati.mdb".
std::string companyArchivePath(std::string_view rootPath, int n, int year);
std::string companyArchivePathIn(std::string_view dataFolder, int n, int year);

// The installation root. `percorso` reads the Percorso column of the first system row; it is
// called only for the SERVER source.
std::string installationRoot(const RunOptions& options, bool programFilesX86Exists, std::string_view programFilesName,
                             const std::function<db::Value()>& percorso);
std::string workgroupFile(bool programFilesX86Exists, std::string_view programFilesName);

// Paths after rootPath, spelled as the run spells them.
inline constexpr std::string_view DataFolder = "dati";
inline constexpr std::string_view TempFolder = "dati\\Tmp\\";
static_assert(TempFolder.starts_with(DataFolder) && TempFolder[DataFolder.size()] == '\\');
// The temporary folder of a data folder or of one of its safety copies, final backslash included.
std::string tempFolderIn(std::string_view dataFolder);
std::string logFilePath(std::string_view rootPath, int openingYear);  // dati\tmp\log_Riapertura_<opening>.txt
std::string lockFilePath(std::string_view rootPath);                  // riapri.lock beside the data folder
// A safety copy's folder: the prefix, the day as ddmmyyyy, and "_2", "_3"... for the day's later
// copies (archive/safety_copy.h).
inline constexpr std::string_view SafetyCopyPrefix = "Copia_dati_";
std::string safetyCopyFolderName(const DateTime& today);  // SafetyCopyPrefix + ddmmyyyy

// A year folder set aside inside its company's folder, never deleted: the opening year of an undone
// opening ("Annullata"), or the closing year replaced by a safety copy's ("Sostituita"). The
// name is word + "_" + year + "_" + ddmmyyyy + "_" + hhmmss of `when`; no run takes it for a year
// folder, which is named by its four digits alone.
inline constexpr std::string_view UndoneYearWord = "Annullata";
inline constexpr std::string_view ReplacedYearWord = "Sostituita";
// An opening year whose making failed, set aside so that nobody works in a half-made year.
inline constexpr std::string_view FailedYearWord = "NonRiuscita";
std::string setAsideYearName(std::string_view word, int year, const DateTime& when);

}  // namespace riapri::layout
