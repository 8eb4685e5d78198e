#include "archive/opening_state.h"

#include <sys/stat.h>

#include <cerrno>
#include <filesystem>
#include <optional>

#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "platform/error.h"
#include "platform/error_codes.h"
#include "platform/fs/errno_error.h"
#include "platform/fs/windows_path.h"
#include "platform/text/vb_text.h"
#include "run/layout.h"
#include "run/opening_columns.h"

namespace riapri::archive {

namespace {

namespace stdfs = std::filesystem;

stdfs::path hostPath(std::string_view windowsPath) {
    const auto host = fs::resolve(windowsPath);
    if (!host) fs::raisePathNotFound();
    return *host;
}

// The entry at a host path, links followed; nothing when it does not exist. Any other failure
// (a folder that cannot be searched, an I/O error) raises: the caller cannot decide then.
std::optional<struct stat> lookUp(const stdfs::path& path) {
    struct stat info;
    if (::stat(path.c_str(), &info) == 0) return info;
    if (errno == ENOENT || errno == ENOTDIR) return std::nullopt;
    fs::raiseErrno(errno);
}

bool sameEntry(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

[[noreturn]] void raiseLinked(std::string_view folder, std::string_view why) {
    throw Error(errc::PathFileAccessError, "Path/File access error: " + std::string(folder) + " " + std::string(why));
}

// The run writes into the opening-year folder: through a link it could write into another
// company's or year's archive, or outside the installation.
void checkOpeningFolderPlace(std::string_view rootPath, int n, const FiscalYears& years) {
    const std::string folder = layout::companyYearFolder(rootPath, n, years.opening());
    // The installation: the data folder where it really is (a link to a share mounted elsewhere is
    // common), and the folder that holds its name (and the safety copies).
    const stdfs::path dataFolder = hostPath(std::string(rootPath) + "dati");
    const stdfs::path real = stdfs::weakly_canonical(hostPath(folder));
    const auto within = [&real](const stdfs::path& boundary) {
        return std::mismatch(boundary.begin(), boundary.end(), real.begin(), real.end()).first == boundary.end();
    };
    if (!within(stdfs::canonical(dataFolder)) && !within(stdfs::canonical(dataFolder.parent_path()))) {
        raiseLinked(folder, "leads outside the installation (link)");
    }

    const auto opening = lookUp(real);
    if (!opening) return;
    for (int other = 1; other <= 10; ++other) {
        for (const int year : {years.closing, years.opening()}) {
            if (other == n && year == years.opening()) continue;
            const std::string otherFolder = layout::companyFolderName(other) + " " + std::to_string(year);
            // Another company's folder that cannot be looked up (one that may not be read) leaves
            // this company's check to its own folder, just looked up: it is that folder only if it
            // bears its names.
            std::optional<struct stat> entry;
            try {
                entry = lookUp(hostPath(layout::companyYearFolder(rootPath, other, year)));
            } catch (const std::exception&) {
                if (text::sameName(real.filename().string(), std::to_string(year)) &&
                    text::sameName(real.parent_path().filename().string(), layout::companyFolderName(other))) {
                    raiseLinked(folder, "is a link to the folder of " + otherFolder);
                }
                continue;
            }
            if (entry && sameEntry(*entry, *opening)) raiseLinked(folder, "is a link to the folder of " + otherFolder);
        }
    }
}

// A query that finds a row; a missing table is an answer (no), any other failure is not.
bool findsRow(db::Connection& connection, const std::string& sql) {
    db::Recordset rows;
    try {
        rows.Open(sql, connection, db::CursorType::Keyset, db::LockType::ReadOnly, db::CommandType::Text);
    } catch (const Error& failure) {
        if (failure.number() == errc::TableNotFound) return false;
        throw;
    }
    return rows.RecordCount() > 0;
}

OpeningState openingOf(std::string_view rootPath, std::string_view workgroupPath, int n, int openingYear) {
    const std::string opening = std::to_string(openingYear);
    db::Connection connection;
    // Whoever asks only looks: the office may be at work in the year.
    connection.Open(layout::companyArchiveReadingString(rootPath, n, openingYear, workgroupPath));
    if (findsRow(connection, "select TOP 1 Anno from RIAPRI_APERTURA where Anno=" + opening) ||
        findsRow(connection,
                 "select TOP 1 TipoMov from MOV_MAG where " + openingColumnsCondition(jetFirstDay(openingYear)))) {
        return OpeningState::Opened;
    }
    // Opening rows of the office's own: the year is in use, though not opened by the program.
    if (findsRow(connection, "select TOP 1 TipoMov from MOV_MAG where TipoMov='RIAPERTURA' and DataMov=" +
                                 jetFirstDay(openingYear))) {
        return OpeningState::OpenedByHand;
    }
    return OpeningState::NotOpened;
}

}  // namespace

OpeningDecision openingState(std::string_view rootPath, std::string_view workgroupPath, int n,
                             const FiscalYears& years) {
    OpeningDecision decision;
    decision.archivePath = layout::companyArchivePath(rootPath, n, years.opening());
    try {
        checkOpeningFolderPlace(rootPath, n, years);
        const auto archive = lookUp(hostPath(decision.archivePath));
        if (!archive) return decision;
        decision.state = openingOf(rootPath, workgroupPath, n, years.opening());
    } catch (const Error& failure) {
        decision.state = OpeningState::CannotCheck;
        decision.number = failure.number();
        decision.reason = failure.description();
    } catch (const std::exception& failure) {
        decision.state = OpeningState::CannotCheck;
        decision.number = errc::EngineFailure;
        decision.reason = failure.what();
    }
    return decision;
}

}  // namespace riapri::archive
