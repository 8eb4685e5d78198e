/*
 * Maps each safety copy folder named in a report page to the operation of the most recent report
 * that names it. safetyCopyMakers walks every given folder and keeps files whose names parse as
 * report names. For each one it reads the page's first bytes through readHeading and takes the
 * copy's folder name from the safety copy row with namedCopy. Per copy name it keeps the report
 * with the highest order, then returns copy name to that report's operation.
 */
#include "report/copy_makers.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <optional>
#include <string_view>
#include <system_error>

#include "platform/fs/unique_fd.h"
#include "report/report_name.h"

namespace riapri::report {

namespace {

// The safety copy row stands in the heading table, well within the page's first bytes.
constexpr std::size_t HeadingBytes = std::size_t{16} * 1024;

std::string readHeading(const std::filesystem::path& file) {
    // O_NOFOLLOW refuses a symbolic link, and O_NONBLOCK keeps the open from waiting on a FIFO.
    // The fstat check below then rejects anything but a regular file.
    const fs::UniqueFd fd(::open(file.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    struct stat status {};
    if (!fd || ::fstat(fd.get(), &status) != 0 || !S_ISREG(status.st_mode)) return {};
    std::string text(HeadingBytes, '\0');
    // A single pread may return fewer bytes than asked. A failed read (-1) or an empty file gives
    // an empty heading, which namedCopy rejects.
    const ssize_t got = ::pread(fd.get(), text.data(), text.size(), 0);
    text.resize(got > 0 ? static_cast<std::size_t>(got) : 0);
    return text;
}

// The folder name of the copy the page's safety copy row names, or nothing. The name is the
// path's last part, which holds no character HTML escapes.
std::optional<std::string> namedCopy(const std::string& page) {
    const std::size_t row = page.find(SafetyCopyRow);
    if (row == std::string::npos) return std::nullopt;
    const std::size_t start = row + SafetyCopyRow.size();
    const std::size_t end = page.find("</td>", start);
    if (end == std::string::npos) return std::nullopt;
    const std::string_view path = std::string_view(page).substr(start, end - start);
    // With no backslash, find_last_of gives npos and npos + 1 wraps to 0, so the whole text is the
    // name. Example: a cell holding C:\Copie\Copia1 gives "Copia1". A path ending in a backslash
    // gives an empty name and nothing.
    const std::string_view name = path.substr(path.find_last_of('\\') + 1);
    if (name.empty()) return std::nullopt;
    return std::string(name);
}

}  // namespace

std::map<std::string, Operation> safetyCopyMakers(const std::vector<std::filesystem::path>& folders) {
    std::map<std::string, ReportName> latest;
    for (const std::filesystem::path& folder : folders) {
        std::error_code failure;
        // A folder that cannot be opened or read further ends its own walk quietly, and the next
        // folder is still walked.
        for (std::filesystem::directory_iterator it(folder, failure), end; !failure && it != end;
             it.increment(failure)) {
            const std::optional<ReportName> report = readReportName(it->path().filename().string());
            if (!report) continue;
            const std::optional<std::string> copy = namedCopy(readHeading(it->path()));
            if (!copy) continue;
            const auto known = latest.find(*copy);
            // Only a strictly higher order replaces a known report, so between equal orders the
            // first one found stays.
            if (known == latest.end() || known->second.order < report->order) latest[*copy] = *report;
        }
    }
    std::map<std::string, Operation> makers;
    for (const auto& [copy, report] : latest) makers.emplace(copy, report.operation);
    return makers;
}

}  // namespace riapri::report
