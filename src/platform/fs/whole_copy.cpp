#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <system_error>

#include "platform/error.h"
#include "platform/error_codes.h"
#include "platform/fs/errno_error.h"
#include "platform/fs/file_system.h"
#include "platform/fs/folder_index.h"
#include "platform/fs/own_entry.h"
#include "platform/fs/replacement_entry.h"
#include "platform/fs/unique_fd.h"
#include "platform/fs/windows_path.h"

namespace riapri::fs {
namespace {

bool unfinished(const std::string& name) { return name.rfind(TemporaryNamePrefix, 0) == 0; }

bool isFolder(int folderFd, const std::string& name) {
    struct stat info;
    return ::fstatat(folderFd, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(info.st_mode);
}

// Removes the folders of whole copies that never got their names: they hold nothing but part of a
// copy. Links and files of such names are left alone. Returns how many were removed.
int removeUnfinished(int folderFd) {
    int removed = 0;
    for (const std::string& name : folderEntries(folderFd)) {
        if (!unfinished(name) || !isFolder(folderFd, name)) continue;
        removeOwnEntry(folderFd, name);
        ++removed;
    }
    return removed;
}

}  // namespace

bool syncFolder(const std::filesystem::path& hostFolder) noexcept {
    UniqueFd handle(::open(hostFolder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    return handle && ::fsync(handle.get()) == 0;
}

int removeUnfinishedCopies(const std::filesystem::path& hostFolder) {
    UniqueFd handle(::open(hostFolder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!handle) raiseErrno(errno);
    return removeUnfinished(handle.get());
}

CopyWays copyFolderWhole(std::string_view source, std::string_view destination, const CopyProgress& progress,
                         const CopyRules& rules) {
    const auto host = resolve(destination);
    if (!host) raisePathNotFound();
    const std::filesystem::path parent = host->parent_path();
    UniqueFd parentFd(::open(parent.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!parentFd) raiseErrno(errno);
    removeUnfinished(parentFd.get());
    const std::string name = host->filename().string();
    // As copyFolder: an entry of the wrong kind where the folder goes is an access error.
    struct stat existing;
    if (::fstatat(parentFd.get(), name.c_str(), &existing, AT_SYMLINK_NOFOLLOW) == 0) {
        if (S_ISDIR(existing.st_mode)) throw Error(errc::FileAlreadyExists, "File already exists");
        raisePathFileAccessError();
    }

    const std::string temporary = TemporaryNamePrefix + name;
    // The temporary name is the copy's own: whatever stands there (a link, a file, a FIFO) goes,
    // a link never followed, and the copy is written into a folder made here, never found.
    removeOwnEntry(parentFd.get(), temporary);
    makeOwnFolder(parentFd.get(), parent, temporary, S_IRWXU);
    CopyWays ways;
    try {
        const std::size_t nameStart = destination.find_last_of('\\') + 1;
        ways = fs::copyFolder(source, std::string(destination.substr(0, nameStart)) + temporary, progress, {}, rules);
        // Only a complete copy, already on disk, takes the name; never in place of another entry.
        renameToFreeName(parentFd.get(), temporary, name);
    } catch (...) {
        try {
            removeOwnEntry(parentFd.get(), temporary);
        } catch (const std::exception&) {
            // Removed by the next copy, as any leftover.
        }
        throw;
    }
    if (::fsync(parentFd.get()) != 0) raiseErrno(errno);
    return ways;
}

}  // namespace riapri::fs
