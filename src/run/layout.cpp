/*
 * Spells every path and connection string of the suite from fixed pieces, so callers never join
 * folder names themselves. The path functions build on one another: companyFolderIn adds the
 * esercizi and company parts, companyYearFolderIn adds the year, and companyArchivePathIn adds the
 * archive file. Each rootPath variant first joins rootPath and DataFolder with no separator, so
 * rootPath is expected to end with a backslash. Every connection string passes through one private
 * builder, which quotes the password, the data source and the workgroup.
 */
#include "run/layout.h"

#include <cstdio>

#include "platform/db/connection_string.h"
#include "run/settings.h"

namespace riapri::layout {

namespace {
// The fixed parts of every connection string, in the order connectionString joins them: head and
// password, user, data source, then the tail that names the workgroup file.
constexpr std::string_view ConnectionHead = "Provider=Microsoft.Jet.OLEDB.4.0;Password=";
constexpr std::string_view ConnectionUser = ";User ID=";
constexpr std::string_view ConnectionSource = ";Data Source=";
constexpr std::string_view ConnectionTail = ";Persist Security Info=True;Jet OLEDB:System database=";

std::string connectionString(std::string_view dataSource, std::string_view workgroup) {
    std::string result;
    // Each value is quoted when the connection-string rules need it (a ';', a leading quote, a
    // blank at either end), so that every password and path is read back as it is.
    result.append(ConnectionHead).append(db::connectionValue(databasePassword())).append(ConnectionUser);
    // DatabaseUser is a constant and is appended without quoting.
    result.append(DatabaseUser).append(ConnectionSource);
    result.append(db::connectionValue(dataSource)).append(ConnectionTail).append(db::connectionValue(workgroup));
    return result;
}
}  // namespace

std::string systemConnectionString() { return connectionString(SystemDatabase, SystemWorkgroup); }

std::string archiveConnectionString(std::string_view archivePath, std::string_view workgroupPath) {
    return connectionString(archivePath, workgroupPath);
}

std::string companyArchiveConnectionString(std::string_view rootPath, int n, int year, std::string_view workgroupPath) {
    return connectionString(companyArchivePath(rootPath, n, year), workgroupPath);
}

// Takes the string by value and returns it with the read-only mode appended after the workgroup
// part.
std::string readingOnly(std::string connectionString) { return connectionString + ";Mode=Read"; }

std::string companyArchiveReadingString(std::string_view rootPath, int n, int year, std::string_view workgroupPath) {
    return readingOnly(companyArchiveConnectionString(rootPath, n, year, workgroupPath));
}

std::string companyFolderName(int n) { return "Azienda_" + std::to_string(n); }

std::string companyFolderIn(std::string_view dataFolder, int n) {
    return std::string(dataFolder) + "\\esercizi\\" + companyFolderName(n);
}

std::string companyFolder(std::string_view rootPath, int n) {
    // With rootPath "C:\R\" and n 3 this gives "C:\R\dati\esercizi\Azienda_3".
    return companyFolderIn(std::string(rootPath) + std::string(DataFolder), n);
}

std::string companyYearFolderIn(std::string_view dataFolder, int n, int year) {
    return companyFolderIn(dataFolder, n) + "\\" + std::to_string(year);
}

std::string companyYearFolder(std::string_view rootPath, int n, int year) {
    return companyYearFolderIn(std::string(rootPath) + std::string(DataFolder), n, year);
}

std::string companyArchivePathIn(std::string_view dataFolder, int n, int year) {
    return companyYearFolderIn(dataFolder, n, year) + "\\dati.mdb";
}

std::string companyArchivePath(std::string_view rootPath, int n, int year) {
    return companyYearFolder(rootPath, n, year) + "\\dati.mdb";
}

std::string installationRoot(const RunOptions& options, bool programFilesX86Exists, std::string_view programFilesName,
                             const std::function<db::Value()>& percorso) {
    // A local source never calls percorso. The older layout leaves out the Terval folder;
    // otherwise an existing x86 folder wins over programFilesName.
    if (options.source == Source::Local) {
        if (options.olderLayout) return "c:\\" + std::string(programFilesName) + "\\Struvia\\";
        if (programFilesX86Exists) return "C:\\Program Files (x86)\\Terval\\Struvia\\";
        return "c:\\" + std::string(programFilesName) + "\\Terval\\Struvia\\";
    }
    // The server's root is used exactly as stored, final backslash or not.
    return percorso().toText();
}

std::string workgroupFile(bool programFilesX86Exists, std::string_view programFilesName) {
    if (programFilesX86Exists) return "C:\\Program Files (x86)\\Terval\\Struvia\\Dati\\system\\System.mdw";
    return "c:\\" + std::string(programFilesName) + "\\Terval\\Struvia\\Dati\\system\\System.mdw";
}

std::string logFilePath(std::string_view rootPath, int openingYear) {
    return std::string(rootPath) + "dati\\tmp\\log_Riapertura_" + std::to_string(openingYear) + ".txt";
}

std::string lockFilePath(std::string_view rootPath) {
    // In the folder that holds the data folder and its safety copies, whether or not the root
    // ends with a backslash.
    const std::string data = std::string(rootPath) + std::string(DataFolder);
    // With root "C:\R\" the data folder is "C:\R\dati" and the lock is "C:\R\riapri.lock". With no
    // backslash at all, find_last_of gives npos, npos + 1 wraps to 0, and only the bare file name
    // is returned.
    return data.substr(0, data.find_last_of('\\') + 1) + "riapri.lock";
}

std::string safetyCopyFolderName(const DateTime& today) { return std::string(SafetyCopyPrefix) + today.ddmmyyyy(); }

std::string tempFolderIn(std::string_view dataFolder) {
    // Drops DataFolder and its backslash from TempFolder, leaving "Tmp\", so "X\dati" gives
    // "X\dati\Tmp\".
    return std::string(dataFolder) + "\\" + std::string(TempFolder.substr(DataFolder.size() + 1));
}

std::string suiteDataFolder() { return std::string(SuiteRoot) + "Dati"; }

std::string setAsideYearName(std::string_view word, int year, const DateTime& when) {
    char time[16];
    // Each field is cut to two digits by % 100, so the six-character hhmmss fits the buffer: 9 h 5
    // min 30 s gives "090530".
    std::snprintf(time, sizeof time, "%02d%02d%02d", when.hour % 100, when.minute % 100, when.second % 100);
    return std::string(word) + "_" + std::to_string(year) + "_" + when.ddmmyyyy() + "_" + time;
}

}  // namespace riapri::layout
