/*
 * Checks a folder offered as a safety copy before a restore takes it. notWholeCopy looks in the
 * copy for the required database files that lie under the installation's data folder, and for at
 * least one company's closing-year archive; readableDatabase tests each one by its SQLite header.
 * linkLeadingOut walks the copy's folder tree depth-first and returns the first symbolic link
 * whose target resolves outside the installation. The two checks are independent and share no
 * state.
 */
#include "app/driver/copy_check.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <system_error>
#include <utility>
#include <vector>

#include "platform/fs/unique_fd.h"
#include "platform/fs/windows_path.h"
#include "platform/text/ascii.h"
#include "run/layout.h"
#include "run/translation.h"

namespace riapri {

namespace {

// An SQLite database that can be read: a file that opens and begins with the format's header.
bool readableDatabase(const std::string& windowsPath) {
    // The array's size counts the terminating zero, so 16 bytes are read and compared, that zero
    // included.
    static constexpr char Header[] = "SQLite format 3";  // and its terminating zero byte
    const auto host = fs::resolve(windowsPath);
    if (!host) return false;
    // O_NONBLOCK keeps the open from waiting on a FIFO; the fstat test below then refuses anything
    // but a regular file.
    const fs::UniqueFd file(::open(host->c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    struct stat status {};
    if (!file || ::fstat(file.get(), &status) != 0 || !S_ISREG(status.st_mode)) return false;
    char header[sizeof Header] = {};
    // A file shorter than the header fails on the length of the read.
    return ::pread(file.get(), header, sizeof header, 0) == static_cast<ssize_t>(sizeof header) &&
           std::equal(header, header + sizeof header, Header);
}

}  // namespace

std::string notWholeCopy(const InstallationPlace& place, const std::string& name, int closingYear) {
    const std::string data = place.root + std::string(layout::DataFolder) + "\\";
    const std::string copy = place.root + name + "\\";
    const struct {
        std::string_view path;
        const char* what;
    } required[] = {{layout::SystemDatabase, forTranslation("system database")},
                    {place.workgroup, forTranslation("workgroup file")}};
    for (const auto& file : required) {
        // A required file outside the data folder is not part of what the copy must hold and is
        // skipped, as is a path no longer than the data folder; the prefix is matched ignoring
        // case, as Windows paths are.
        if (file.path.size() <= data.size() || !text::startsWithNoCase(file.path, data)) continue;
        const std::string_view inside = file.path.substr(data.size());
        // The file is looked for at the same place relative to the copy: a required path <data
        // folder>\sub\f is checked as <copy>\sub\f.
        if (!readableDatabase(copy + std::string(inside))) {
            return translated("no readable {1} ({2})", {translated(file.what), std::string(inside)});
        }
    }
    // Companies 1 to 10 are tried, and the first readable closing-year archive is enough.
    for (int n = 1; n <= 10; ++n) {
        if (readableDatabase(layout::companyArchivePathIn(place.root + name, n, closingYear))) {
            return {};
        }
    }
    return translated("no readable {1} archive of any company", {std::to_string(closingYear)});
}

std::filesystem::path linkLeadingOut(const std::filesystem::path& copy, const std::filesystem::path& installation) {
    // The installation is canonicalised so that a target is compared with its real location,
    // whatever links or ".." its given path holds.
    const auto inside = std::filesystem::canonical(installation);
    const auto leadsOut = [&](const std::filesystem::path& link) {
        std::error_code broken;
        auto reached = std::filesystem::canonical(link, broken);
        // A dangling link has no canonical form; weakly_canonical resolves what exists of its
        // path, so the link is still judged by where it points.
        if (broken) reached = std::filesystem::weakly_canonical(link);
        const auto relative = reached.lexically_relative(inside);
        // An empty relative path means no relative path exists (another root); one starting with
        // ".." lies above the installation. Both lead out. The installation itself gives ".",
        // which counts as inside.
        return relative.empty() || *relative.begin() == "..";
    };
    std::vector<std::pair<unsigned long long, unsigned long long>> seen;
    std::vector<std::filesystem::path> folders{copy};
    while (!folders.empty()) {
        const std::filesystem::path folder = folders.back();
        folders.pop_back();
        struct stat status {};
        // stat follows links, so a folder reached through a link is identified by its target's
        // device and inode.
        if (::stat(folder.c_str(), &status) != 0) continue;
        const std::pair<unsigned long long, unsigned long long> id{status.st_dev, status.st_ino};
        // Each folder is walked once, so link cycles end.
        if (std::find(seen.begin(), seen.end(), id) != seen.end()) continue;
        seen.push_back(id);
        for (const auto& entry : std::filesystem::directory_iterator(folder)) {
            // The link's own path in the copy is returned, not its target.
            if (entry.is_symlink() && leadsOut(entry.path())) return entry.path();
            std::error_code ignored;
            // is_directory follows links, so linked folders are walked too. An entry whose type
            // cannot be read is not descended into.
            if (entry.is_directory(ignored)) folders.push_back(entry.path());
        }
    }
    return {};
}

}  // namespace riapri
