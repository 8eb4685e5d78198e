/*
 * Maps a relative Windows-style path onto host folders one piece at a time, creating what is
 * missing. makeFolders splits the path; childFolder resolves each piece under the folder found so
 * far, reusing one that differs only in case, so case matching applies at every level.
 */
#include "host_folders.h"

#include <algorithm>
#include <cctype>
#include <string>

namespace riapri::installation {

namespace {

// Compares byte by byte through std::tolower, so only the letters the current C locale folds match
// across case.
bool sameIgnoringCase(const std::string& a, const std::string& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](unsigned char x, unsigned char y) {
               return std::tolower(x) == std::tolower(y);
           });
}

// The existing folder of that name in any case (the exact spelling first), else a new one.
std::filesystem::path childFolder(const std::filesystem::path& parent, const std::string& name) {
    const std::filesystem::path exact = parent / name;
    if (std::filesystem::is_directory(exact)) return exact;
    std::filesystem::path match;
    for (const auto& entry : std::filesystem::directory_iterator(parent)) {
        const std::string entryName = entry.path().filename().string();
        // Among several case variants, such as "DATI" and "dati", the smallest path wins, so the
        // choice does not depend on the order of the directory listing.
        if (entry.is_directory() && sameIgnoringCase(entryName, name) && (match.empty() || entry.path() < match)) {
            match = entry.path();
        }
    }
    if (!match.empty()) return match;
    std::filesystem::create_directory(exact);
    return exact;
}

}  // namespace

std::filesystem::path makeFolders(const std::filesystem::path& base, std::string_view relative) {
    std::filesystem::create_directories(base);
    std::filesystem::path folder = base;
    std::size_t start = 0;
    while (start < relative.size()) {
        // Either separator ends a piece. Leading, doubled or trailing separators give empty
        // pieces, which are skipped; "a\\b\" yields a, then b.
        const std::size_t end = std::min(relative.find_first_of("\\/", start), relative.size());
        if (end > start) folder = childFolder(folder, std::string(relative.substr(start, end - start)));
        start = end + 1;
    }
    return folder;
}

}  // namespace riapri::installation
