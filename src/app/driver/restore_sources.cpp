/*
 * Finds what a restore can bring back, reading the installation without changing it.
 * listRestoreSources first runs startRestore, then gathers the safety copies beside the data
 * folder and the set-aside year folders inside the folders of companies 1 to 10. Each copy gets
 * its size, its creation time, its opened companies and its wholeness, plus the operation that
 * made it, read from the reconciliation reports in the temporary folders. safetyCopyName decides
 * which folder names count as copies, and setAsideWhen reads a year folder's set-aside moment out
 * of its name.
 */
#include "app/driver/restore_sources.h"

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <string_view>
#include <system_error>

#include "app/driver/copy_check.h"
#include "platform/fs/file_system.h"
#include "platform/fs/windows_path.h"
#include "report/copy_makers.h"
#include "run/layout.h"

namespace riapri {

namespace {

// True only for a non-empty run of decimal digits, so an empty tail after "_" fails the name
// check.
bool allDigits(std::string_view text) {
    return !text.empty() && std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isdigit(c); });
}

// Every error goes into `ignored` and is skipped, so a folder that cannot be opened yields the end
// iterator at once and counts 0 bytes, and an unreadable entry adds nothing.
std::uintmax_t treeBytes(const std::filesystem::path& folder) {
    std::uintmax_t bytes = 0;
    std::error_code ignored;
    for (auto it = std::filesystem::recursive_directory_iterator(folder, ignored);
         it != std::filesystem::recursive_directory_iterator(); it.increment(ignored)) {
        // is_regular_file follows links, so the is_symlink test keeps links to files out of the
        // sum; links to folders are not entered under the iterator's default options.
        if (it->is_regular_file(ignored) && !it->is_symlink(ignored)) bytes += it->file_size(ignored);
    }
    return bytes;
}

// The temporary folders whose reports may name a copy: the data folder's, and each copy's.
std::vector<std::filesystem::path> reportFolders(const InstallationPlace& place,
                                                 const std::vector<SafetyCopySource>& copies) {
    // The data folder comes first, then each copy's own folder, all under the installation's root.
    std::vector<std::string> dataFolders{place.root + std::string(layout::DataFolder)};
    for (const SafetyCopySource& copy : copies) dataFolders.push_back(place.root + copy.name);
    std::vector<std::filesystem::path> folders;
    for (const std::string& data : dataFolders) {
        try {
            if (const auto host = fs::resolve(layout::tempFolderIn(data))) folders.push_back(*host);
        } catch (const std::exception&) {
            // A folder that cannot be told names no copy.
        }
    }
    return folders;
}

std::vector<SafetyCopySource> safetyCopies(const InstallationPlace& place, const FiscalYears& years) {
    std::vector<SafetyCopySource> copies;
    for (const auto& entry : std::filesystem::directory_iterator(place.besideData)) {
        const std::string name = entry.path().filename().string();
        // Plain files, links named like a copy, and names not in copy form are all passed over.
        if (!safetyCopyName(name, place.copyPrefix) || !entry.is_directory() || entry.is_symlink()) continue;
        SafetyCopySource copy;
        copy.name = name;
        copy.folder = entry.path();
        struct stat status {};
        // The copy gives its folders the times of the originals; the change time is when it was made.
        if (::stat(entry.path().c_str(), &status) == 0) copy.made = status.st_ctime;
        copy.bytes = treeBytes(entry.path());
        // A company from 1 to 10 counts as opened in the copy when the copy holds its opening-year
        // archive.
        for (int n = 1; n <= 10; ++n) {
            if (fs::fileExists(layout::companyArchivePathIn(place.root + name, n, years.opening()))) {
                copy.openedCompanies.push_back(n);
            }
        }
        // Wholeness is judged against the closing year, and an empty reason means a restore would
        // take the copy.
        copy.notWhole = notWholeCopy(place, name, years.closing);
        copies.push_back(std::move(copy));
    }
    // Copies are ordered oldest first; when two times tie, names decide, e.g. a day's plain copy
    // before its "_2" copy, because the shorter name sorts first.
    std::sort(copies.begin(), copies.end(), [](const SafetyCopySource& a, const SafetyCopySource& b) {
        return a.made != b.made ? a.made < b.made : a.name < b.name;
    });
    // The reports are read once for all copies, and a copy that no report names keeps madeBy
    // empty.
    const auto makers = report::safetyCopyMakers(reportFolders(place, copies));
    for (SafetyCopySource& copy : copies) {
        if (const auto maker = makers.find(copy.name); maker != makers.end()) copy.madeBy = maker->second;
    }
    return copies;
}

// "Annullata_2024_05032024_101500" as "05/03/2024 10:15:00": when the year was set aside, from
// its name (layout::setAsideYearName); empty when the name is not in that form.
std::string setAsideWhen(const std::string& name, std::string_view word) {
    // With the word "Annullata" (9 characters), at is 15; the name must then be 30 characters
    // long, with '_' at index 23 and digits at 15 to 22 and at 24 to 29.
    const std::size_t at = word.size() + 6;  // word, "_", the year, "_"
    const auto digits = [&name](std::size_t from, std::size_t count) {
        return name.substr(from, count).find_first_not_of("0123456789") == std::string::npos;
    };
    if (name.size() != at + 15 || name[at + 8] != '_' || !digits(at, 8) || !digits(at + 9, 6)) return {};
    return name.substr(at, 2) + "/" + name.substr(at + 2, 2) + "/" + name.substr(at + 4, 4) + " " +
           name.substr(at + 9, 2) + ":" + name.substr(at + 11, 2) + ":" + name.substr(at + 13, 2);
}

std::vector<SetAsideSource> setAsideFolders(const InstallationPlace& place) {
    std::vector<SetAsideSource> folders;
    for (int n = 1; n <= 10; ++n) {
        // Each company folder is resolved to its name on this host; a missing one, or one that is
        // not a folder, is skipped.
        const auto companyFolder = fs::resolve(layout::companyFolder(place.root, n));
        std::error_code failure;
        if (!companyFolder || !std::filesystem::is_directory(*companyFolder, failure)) continue;
        std::vector<SetAsideSource> company;
        // With an error code, a folder that cannot be read simply lists nothing for that company.
        for (const auto& entry : std::filesystem::directory_iterator(*companyFolder, failure)) {
            const std::string name = entry.path().filename().string();
            for (const std::string_view word :
                 {layout::UndoneYearWord, layout::ReplacedYearWord, layout::FailedYearWord}) {
                if (name.starts_with(std::string(word) + "_") && entry.is_directory(failure)) {
                    company.push_back({n, name, entry.path(), std::string(word), setAsideWhen(name, word)});
                }
            }
        }
        // Sorting within each company and appending in company order gives the listing "by
        // company, then by name".
        std::sort(company.begin(), company.end(),
                  [](const SetAsideSource& a, const SetAsideSource& b) { return a.name < b.name; });
        folders.insert(folders.end(), company.begin(), company.end());
    }
    return folders;
}

}  // namespace

bool safetyCopyName(const std::string& name, const std::string& prefix) {
    // With prefix P, "P05032024" and "P05032024_2" are accepted; "P05032024_" is refused because
    // the empty tail is not all digits, and so is "P0503202x".
    if (name.size() < prefix.size() + 8 || name.compare(0, prefix.size(), prefix) != 0) return false;
    const std::string_view rest = std::string_view(name).substr(prefix.size());
    if (!allDigits(rest.substr(0, 8))) return false;
    return rest.size() == 8 || (rest[8] == '_' && allDigits(rest.substr(9)));
}

RestoreSources listRestoreSources(const RunOptions& options, const FiscalYears& years, Operator& ui) {
    // false marks a listing: its failures do not add "nothing was restored", and a data folder
    // that is a link is not refused.
    RestoreStart start = startRestore(options, false, ui);
    RestoreSources sources;
    sources.place = start.place;
    if (start.stopped) {
        sources.result = *start.stopped;
        return sources;
    }
    // Copies are listed whether or not the lock was taken, since nothing here checks alone().
    sources.copies = safetyCopies(start.place, years);
    sources.setAside = setAsideFolders(start.place);
    return sources;
}

}  // namespace riapri
