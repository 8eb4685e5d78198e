#include "platform/fs/windows_path.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/error.h"
#include "platform/fs/folder_index.h"
#include "platform/fs/unique_fd.h"
#include "platform/settings.h"

namespace riapri::fs {
namespace {

bool isSeparator(char c) { return c == '\\' || c == '/'; }

std::string homeFolder() {
    if (const char* home = std::getenv("HOME"); home && *home) return home;
    if (const passwd* user = ::getpwuid(::getuid()); user && user->pw_dir) return user->pw_dir;
    return "/";
}

std::string defaultDriveCRoot() {
    // Only an absolute XDG_DATA_HOME counts, as the XDG rules say.
    if (const char* data = std::getenv("XDG_DATA_HOME"); data && *data == '/') {
        return (std::filesystem::path(data) / "riapri" / "drive_c").string();
    }
    return (std::filesystem::path(homeFolder()) / ".local" / "share" / "riapri" / "drive_c").string();
}

// The components of a path on drive C: below the drive's root, with "." dropped and ".."
// applied; nothing for another drive, a relative path or a climb above the root.
std::optional<std::vector<std::string>> driveCComponents(std::string_view windowsPath) {
    if (windowsPath.size() < 2 || (windowsPath[0] != 'C' && windowsPath[0] != 'c') || windowsPath[1] != ':') {
        return std::nullopt;
    }
    std::string_view rest = windowsPath.substr(2);
    // "C:name" is relative to the drive's current folder.
    if (!rest.empty() && !isSeparator(rest.front())) return std::nullopt;

    std::vector<std::string> components;
    std::size_t start = 0;
    while (start <= rest.size()) {
        std::size_t end = start;
        while (end < rest.size() && !isSeparator(rest[end])) ++end;
        const std::string_view part = rest.substr(start, end - start);
        if (part == "..") {
            if (components.empty()) return std::nullopt;
            components.pop_back();
        } else if (!part.empty() && part != ".") {
            components.emplace_back(part);
        }
        start = end + 1;
    }
    return components;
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

std::filesystem::path driveCRoot() {
    return std::filesystem::path(setting("RIAPRI_DRIVE_C", defaultDriveCRoot()));
}

std::optional<std::filesystem::path> resolve(std::string_view windowsPath) {
    const auto components = driveCComponents(windowsPath);
    if (!components) return std::nullopt;
    const std::filesystem::path root = driveCRoot();

    std::filesystem::path exact = root;
    for (const auto& component : *components) exact /= component;
    if (entryExists(exact)) return exact;

    std::filesystem::path host = root;
    bool matching = true;
    for (const auto& component : *components) {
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
