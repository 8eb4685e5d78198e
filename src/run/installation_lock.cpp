#include "run/installation_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/statvfs.h>

#include <cerrno>

#include "platform/fs/errno_error.h"
#include "platform/fs/own_entry.h"
#include "platform/fs/windows_path.h"

namespace riapri {

namespace {

bool readOnlyFileSystem(int folderFd) {
    struct statvfs info;
    return ::fstatvfs(folderFd, &info) == 0 && (info.f_flag & ST_RDONLY) != 0;
}

}  // namespace

InstallationLock::InstallationLock(std::string_view windowsPath) {
    const auto host = fs::resolve(windowsPath);
    if (!host) fs::raisePathNotFound();
    const std::filesystem::path folder = host->parent_path();
    const std::string name = host->filename().string();
    const fs::UniqueFd folderFd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!folderFd) fs::raiseErrno(errno);
    // flock needs no write permission: a lock file made by another operator (or left read-only by
    // their umask) is taken read-only. Opened without following a link or waiting on a FIFO, and
    // used only when it is a regular file.
    file_ = fs::UniqueFd(::openat(folderFd.get(), name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    struct stat info;
    if (file_ && (::fstat(file_.get(), &info) != 0 || !S_ISREG(info.st_mode))) file_.reset();
    if (!file_) {
        if (readOnlyFileSystem(folderFd.get())) {
            // Nothing can change on a read-only file system, so nothing needs holding off.
            held_ = true;
            return;
        }
        // Never made through a link, never a FIFO waited on: the path is named when it cannot be used.
        file_ = fs::openOwnFile(folderFd.get(), folder, name);
        // Every operator may take it later, whatever the umask of the one who made it.
        ::fchmod(file_.get(), 0666);
    }
    for (;;) {
        if (::flock(file_.get(), LOCK_EX | LOCK_NB) == 0) {
            held_ = true;
            return;
        }
        if (errno == EINTR) continue;
        if (errno == EWOULDBLOCK) return;
        fs::raiseErrno(errno);
    }
}

}  // namespace riapri
