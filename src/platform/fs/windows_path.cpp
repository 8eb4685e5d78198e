#include "platform/fs/windows_path.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "platform/error.h"
#include "platform/error_codes.h"
#include "platform/fs/folder_index.h"
#include "platform/fs/unique_fd.h"
#include "platform/text/vb_text.h"

namespace riapri::fs {
namespace {

PathMap& currentMap() {
    static PathMap map;
    return map;
}

bool isSeparator(char c) { return c == '\\' || c == '/'; }

bool isLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

char upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// The text of the error for a path on a drive or share that the map does not hold.
[[noreturn]] void raiseUnmapped(std::string_view windowsPath, const std::string& where, const std::string& setting) {
    std::string text = "Path not found: " + std::string(windowsPath) + " is on " + where +
                       ", which is mapped to no folder of this machine";
    if (!setting.empty()) text += " (setting " + setting + ")";
    throw Error(errc::PathNotFound, text);
}

// A path split into the host folder of its drive or share and the rest after it.
struct Located {
    std::filesystem::path root;
    std::string_view rest;
};

std::optional<Located> locate(std::string_view windowsPath) {
    const PathMap& map = currentMap();
    if (windowsPath.size() >= 2 && isLetter(windowsPath[0]) && windowsPath[1] == ':') {
        const std::string_view rest = windowsPath.substr(2);
        // "C:name" is relative to the drive's current folder.
        if (!rest.empty() && !isSeparator(rest.front())) return std::nullopt;
        const char letter = upper(windowsPath[0]);
        const auto drive = map.drives.find(letter);
        if (drive == map.drives.end()) {
            raiseUnmapped(windowsPath, std::string("drive ") + letter + ":",
                          map.driveSettingPrefix.empty() ? std::string() : map.driveSettingPrefix + letter);
        }
        return Located{drive->second, rest};
    }
    if (windowsPath.size() >= 2 && isSeparator(windowsPath[0]) && isSeparator(windowsPath[1])) {
        std::string_view rest = windowsPath.substr(2);
        const std::size_t serverEnd = std::min(rest.find_first_of("\\/"), rest.size());
        const std::string_view server = rest.substr(0, serverEnd);
        rest.remove_prefix(std::min(serverEnd + 1, rest.size()));
        const std::size_t shareEnd = std::min(rest.find_first_of("\\/"), rest.size());
        const std::string_view share = rest.substr(0, shareEnd);
        rest.remove_prefix(shareEnd);
        if (server.empty() || share.empty()) return std::nullopt;
        for (const PathMap::Share& row : map.shares) {
            if (text::sameName(row.server, server) && text::sameName(row.share, share)) return Located{row.host, rest};
        }
        raiseUnmapped(windowsPath, "the share \\\\" + std::string(server) + "\\" + std::string(share),
                      map.shareSetting);
    }
    return std::nullopt;
}

// The components of the rest of a path, with "." dropped and ".." applied; nothing for a climb
// above the drive or share.
std::optional<std::vector<std::string>> components(std::string_view rest) {
    std::vector<std::string> result;
    std::size_t start = 0;
    while (start <= rest.size()) {
        std::size_t end = start;
        while (end < rest.size() && !isSeparator(rest[end])) ++end;
        const std::string_view part = rest.substr(start, end - start);
        if (part == "..") {
            if (result.empty()) return std::nullopt;
            result.pop_back();
        } else if (!part.empty() && part != ".") {
            result.emplace_back(part);
        }
        start = end + 1;
    }
    return result;
}

bool entryExists(const std::filesystem::path& path) {
    struct stat info;
    return ::lstat(path.c_str(), &info) == 0;
}

// The entry of `folder` that `name` designates, when there is one.
std::optional<std::string> matchInFolder(const std::filesystem::path& folder, const std::string& name) {
    UniqueFd fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!fd) return std::nullopt;
    try {
        return FolderIndex(folderEntries(fd.get())).find(name);
    } catch (const Error&) {
        // A folder that cannot be read offers no match; the name keeps its spelling.
        return std::nullopt;
    }
}

}  // namespace

void setPathMap(PathMap map) { currentMap() = std::move(map); }

const PathMap& pathMap() { return currentMap(); }

std::optional<std::filesystem::path> resolve(std::string_view windowsPath) {
    const auto located = locate(windowsPath);
    if (!located) return std::nullopt;
    const auto parts = components(located->rest);
    if (!parts) return std::nullopt;
    const std::filesystem::path& root = located->root;

    std::filesystem::path exact = root;
    for (const auto& component : *parts) exact /= component;
    if (entryExists(exact)) return exact;

    std::filesystem::path host = root;
    bool matching = true;
    for (const auto& component : *parts) {
        if (matching) {
            if (entryExists(host / component)) {
                host /= component;
                continue;
            }
            if (auto match = matchInFolder(host, component)) {
                host /= *match;
                continue;
            }
            // Below a component that matches nothing there is nothing left to match.
            matching = false;
        }
        host /= component;
    }
    return host;
}

}  // namespace riapri::fs
