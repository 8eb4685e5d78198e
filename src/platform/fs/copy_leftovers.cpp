/*
 * Deletes every regular file whose name starts with TemporaryNamePrefix below a folder given by
 * Windows path, and returns how many it deleted. Subfolders are walked through descriptors opened
 * relative to their parent. A missing folder yields 0, and an unresolvable path raises 76.
 */
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "platform/fs/errno_error.h"
#include "platform/fs/file_system.h"
#include "platform/fs/folder_index.h"
#include "platform/fs/replacement_entry.h"
#include "platform/fs/unique_fd.h"
#include "platform/fs/windows_path.h"

namespace riapri::fs {
namespace {

int removeIn(int folderFd) {
    int removed = 0;
    for (const auto& name : folderEntries(folderFd)) {
        struct stat info;
        // AT_SYMLINK_NOFOLLOW makes a link neither a folder to enter nor a file to delete.
        if (::fstatat(folderFd, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) continue;  // gone meanwhile
        if (S_ISDIR(info.st_mode)) {
            UniqueFd child(::openat(folderFd, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
            if (!child) raiseErrno(errno);
            removed += removeIn(child.get());
        } else if (S_ISREG(info.st_mode) && name.rfind(TemporaryNamePrefix, 0) == 0) {
            if (::unlinkat(folderFd, name.c_str(), 0) != 0 && errno != ENOENT) raiseErrno(errno);
            // A file already gone (ENOENT) still counts as removed.
            ++removed;
        }
    }
    return removed;
}

}  // namespace

int removeCopyLeftovers(std::string_view windowsFolder) {
    const auto host = resolve(windowsFolder);
    if (!host) raisePathNotFound();
    UniqueFd folder(::open(host->c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!folder) {
        if (errno == ENOENT) return 0;
        raiseErrno(errno);
    }
    return removeIn(folder.get());
}

}  // namespace riapri::fs
