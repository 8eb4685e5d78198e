#include "archive/year_folder_swap.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

#include <cerrno>
#include <optional>
#include <sstream>
#include <utility>

#include "archive/company_folder.h"
#include "platform/error.h"
#include "platform/error_codes.h"
#include "platform/fs/errno_error.h"
#include "platform/fs/file_system.h"
#include "platform/fs/own_entry.h"
#include "platform/fs/replacement_entry.h"
#include "platform/fs/windows_path.h"
#include "platform/test_stop.h"
#include "run/copy_settings.h"
#include "run/layout.h"

namespace riapri::archive {

namespace {

// The journal's name is none of the cleaning's temporary names: it must outlive a kill. It is
// written under a temporary one, which the cleaning removes when the kill came first.
constexpr const char* Journal = ".riapri-ripristino.giornale";
const std::string JournalBeingWritten = std::string(fs::TemporaryNamePrefix) + "ripristino.giornale";

using Renames = std::vector<std::pair<std::string, std::string>>;

std::string journalText(const Renames& renames) {
    std::string text;
    for (const auto& [from, to] : renames) text += from + '/' + to + '\n';
    return text;
}

bool yearName(const std::string& name) {
    return !name.empty() && name.size() <= 6 && name.find_first_not_of("0123456789") == std::string::npos;
}

// Whether a journal's line is one a swap writes: a year to a set-aside name of its own, or a
// staged year to the year. Any other (a journal not of this program's making) is passed over, so
// that no rename leaves the company folder or takes a name the swap never gives.
bool swapRename(const std::string& from, const std::string& to) {
    if (yearName(from)) {
        for (const std::string_view word : {layout::ReplacedYearWord, layout::UndoneYearWord}) {
            const std::string prefix = std::string(word) + "_" + from + "_";
            if (to.starts_with(prefix) && to.find('/') == std::string::npos) return true;
        }
        return false;
    }
    return yearName(to) && from == stagedYearName(std::stoi(to));
}

// The journal read only from a regular file, never through a link nor waiting on a FIFO; nothing
// when there is none. Names never hold '/', which separates them.
std::optional<Renames> readJournal(const CompanyFolder& company) {
    const fs::UniqueFd fd(::openat(company.fd(), Journal, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    struct stat info;
    if (!fd || ::fstat(fd.get(), &info) != 0 || !S_ISREG(info.st_mode)) return std::nullopt;
    std::string text;
    char buffer[512];
    for (ssize_t got; (got = ::read(fd.get(), buffer, sizeof buffer)) != 0;) {
        if (got < 0) {
            if (errno == EINTR) continue;
            fs::raiseErrno(errno);
        }
        text.append(buffer, static_cast<std::size_t>(got));
    }
    Renames renames;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        const std::size_t slash = line.find('/');
        if (slash == std::string::npos) continue;
        std::string from = line.substr(0, slash);
        std::string to = line.substr(slash + 1);
        if (swapRename(from, to)) renames.emplace_back(std::move(from), std::move(to));
    }
    return renames;
}

void writeJournal(const CompanyFolder& company, const Renames& renames) {
    fs::removeOwnEntry(company.fd(), JournalBeingWritten);
    fs::writeNewFile(company.host() / JournalBeingWritten, journalText(renames));
    if (::renameat(company.fd(), JournalBeingWritten.c_str(), company.fd(), Journal) != 0) fs::raiseErrno(errno);
    company.sync();
}

// Each rename is made only where its source still stands and its target is still free: the
// set-aside names are new to this swap, so a target present means the rename was made, and a
// staged folder gone means it was put in place. Replayed in order, the renames end as once made.
void replay(const CompanyFolder& company, const Renames& renames, int n) {
    for (const auto& [from, to] : renames) {
        if (company.holds(from) && !company.holds(to)) {
            company.rename(from, to);
            company.sync();
        }
        testStopPoint("company-year-renamed", n);
    }
    fs::removeOwnEntry(company.fd(), Journal);
    fs::removeUnfinishedCopies(company.host());
    company.sync();
}

void takePermissionsOf(const std::filesystem::path& source, int folderFd, const std::string& name) {
    struct stat info;
    if (::stat(source.c_str(), &info) != 0) fs::raiseErrno(errno);
    if (::fchmodat(folderFd, name.c_str(), info.st_mode & 07777, 0) != 0) fs::raiseErrno(errno);
    const struct timespec times[2] = {info.st_atim, info.st_mtim};
    ::utimensat(folderFd, name.c_str(), times, AT_SYMLINK_NOFOLLOW);
}

}  // namespace

std::string stagedYearName(int year) {
    return std::string(fs::TemporaryNamePrefix) + "ripristino_" + std::to_string(year);
}

void stageYearFolder(std::string_view rootPath, int n, int year, std::string_view source) {
    const CompanyFolder company(rootPath, n);
    const std::string staged = stagedYearName(year);
    fs::removeOwnEntry(company.fd(), staged);
    fs::makeOwnFolder(company.fd(), company.host(), staged, S_IRWXU);
    fs::copyFolder(source, company.windowsPath() + "\\" + staged, {}, {}, copyRules());
    const auto host = fs::resolve(source);
    if (!host) fs::raisePathNotFound();
    takePermissionsOf(*host, company.fd(), staged);
    company.sync();
}

std::vector<std::string> swapYearFolders(std::string_view rootPath, int n, const std::vector<YearReplacement>& years,
                                         const DateTime& when) {
    const CompanyFolder company(rootPath, n);
    Renames renames;
    std::vector<std::string> setAside;
    // Every present year goes aside before any staged one takes a year's name.
    for (const YearReplacement& year : years) {
        const std::string name = std::to_string(year.year);
        if (!company.holds(name)) continue;
        const std::string aside = company.freeName(layout::setAsideYearName(year.setAsideWord, year.year, when));
        renames.emplace_back(name, aside);
        setAside.push_back(company.windowsPath() + "\\" + aside);
    }
    for (const YearReplacement& year : years) {
        if (year.staged) renames.emplace_back(stagedYearName(year.year), std::to_string(year.year));
    }
    writeJournal(company, renames);
    testStopPoint("company-swap-journal-written", n);
    replay(company, renames, n);
    return setAside;
}

namespace {

bool recover(const CompanyFolder& company, int n) {
    fs::removeOwnEntry(company.fd(), JournalBeingWritten);
    const std::optional<Renames> renames = readJournal(company);
    if (renames) {
        replay(company, *renames, n);
        return true;
    }
    // Without a journal the staged folders never came into use: the years are as they were.
    fs::removeOwnEntry(company.fd(), Journal);
    if (fs::removeUnfinishedCopies(company.host()) > 0) company.sync();
    return false;
}

}  // namespace

bool yearFolderSwapInterrupted(std::string_view rootPath, int n) {
    const std::optional<std::filesystem::path> folder = fs::resolve(layout::companyFolder(rootPath, n));
    if (!folder) return false;
    std::error_code unreadable;
    return std::filesystem::is_regular_file(std::filesystem::symlink_status(*folder / Journal, unreadable));
}

bool recoverYearFolderSwap(std::string_view rootPath, int n) { return recover(CompanyFolder(rootPath, n), n); }

std::vector<int> recoverYearFolderSwaps(std::string_view rootPath) {
    std::vector<int> recovered;
    for (int n = 1; n <= 10; ++n) {
        std::optional<CompanyFolder> company;
        try {
            company.emplace(rootPath, n);
        } catch (const Error&) {
            // No folder, or one that cannot be opened: no swap of its years could have begun
            // there, and the run reports such a folder when it comes to it.
            continue;
        }
        if (recover(*company, n)) recovered.push_back(n);
    }
    return recovered;
}

}  // namespace riapri::archive
