/*
 * Answers whether an entry, file or folder exists at a Windows path, makes a folder there and
 * measures free space, each first turning the path into a host path with resolve. A path that does
 * not resolve reads as absent in the lookups and raises path-not-found in the others.
 */
#include "platform/fs/file_system.h"

#include <sys/stat.h>
#include <sys/statvfs.h>

#include <cerrno>
#include <optional>

#include "platform/fs/errno_error.h"
#include "platform/fs/windows_path.h"

namespace riapri::fs {
namespace {

// The entry at a Windows path, following symbolic links; nothing when there is none.
std::optional<struct stat> lookUp(std::string_view windowsPath) {
    const auto host = resolve(windowsPath);
    if (!host) return std::nullopt;
    struct stat info;
    if (::stat(host->c_str(), &info) != 0) return std::nullopt;
    return info;
}

}  // namespace

bool fileExists(std::string_view windowsPath) {
    const auto info = lookUp(windowsPath);
    return info && S_ISREG(info->st_mode);
}

// Any entry that stat reaches counts, not only files and folders.
bool directoryLookup(std::string_view windowsPath) { return lookUp(windowsPath).has_value(); }

void makeDirectory(std::string_view windowsPath) {
    const auto host = resolve(windowsPath);
    if (!host) raisePathNotFound();
    // The 0777 mode is reduced by the process umask, and each failure is turned into the runtime's
    // error by its errno.
    if (::mkdir(host->c_str(), 0777) != 0) raiseErrno(errno);
}

std::uint64_t availableBytes(std::string_view windowsPath) {
    const auto host = resolve(windowsPath);
    if (!host) raisePathNotFound();
    std::filesystem::path place = *host;
    struct statvfs info;
    // Climbs toward the root while the path does not exist yet: for /a/b/c with only /a present,
    // statvfs fails twice with ENOENT and then succeeds on /a. Any other error, or ENOENT once no
    // relative part is left, raises.
    while (::statvfs(place.c_str(), &info) != 0) {
        if (errno != ENOENT || !place.has_relative_path()) raiseErrno(errno);
        place = place.parent_path();
    }
    // Blocks free to unprivileged users times the fragment size, widened to 64 bits before
    // multiplying.
    return static_cast<std::uint64_t>(info.f_bavail) * info.f_frsize;
}

bool folderExists(std::string_view windowsPath) {
    const auto info = lookUp(windowsPath);
    return info && S_ISDIR(info->st_mode);
}

}  // namespace riapri::fs
