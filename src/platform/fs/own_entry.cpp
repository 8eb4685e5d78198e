/*
 * Creates, opens, removes and renames entries inside a folder held by descriptor, never following
 * a symbolic link at the final name. Failures become the runtime's errors. When something
 * unexpected occupies a name, raiseInTheWay reports a path/file access error naming what stands
 * there, as kindAt describes it. Other errno values keep errorFromErrno's number, with the path
 * appended. removeOwnEntry and removeContent call each other to delete whole trees.
 */
#include "platform/fs/own_entry.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/error.h"
#include "platform/error_codes.h"
#include "platform/fs/errno_error.h"
#include "platform/fs/folder_index.h"

namespace riapri::fs {
namespace {

// What stands at a name, for the message.
const char* kindAt(int folderFd, const std::string& name) {
    struct stat info;
    // An entry that can no longer be examined still gets a neutral phrase for the message.
    if (::fstatat(folderFd, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) return "cannot be used";
    if (S_ISLNK(info.st_mode)) return "is a symbolic link";
    if (S_ISDIR(info.st_mode)) return "is a folder";
    if (S_ISFIFO(info.st_mode)) return "is a FIFO";
    if (S_ISREG(info.st_mode)) return "already exists";
    return "is a device or a socket";
}

// The runtime's error for errno, with the path in its description.
[[noreturn]] void raiseAt(int error, const std::filesystem::path& path) {
    const Error plain = errorFromErrno(error);
    throw Error(plain.number(), plain.description() + ": " + path.string());
}

void removeContent(int folderFd) {
    for (const std::string& name : folderEntries(folderFd)) removeOwnEntry(folderFd, name);
}

}  // namespace

void raiseInTheWay(const std::filesystem::path& path, const char* what) {
    throw Error(errc::PathFileAccessError,
                "Path/File access error: " + path.string() + " " + what + "; nothing was written there");
}

UniqueFd openOwnFolder(const std::filesystem::path& folder) {
    UniqueFd fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (fd) return fd;
    const int error = errno;
    struct stat info;
    // ENOTDIR may come from a link as well as from a file, so lstat decides which message fits.
    if (error == ELOOP || (error == ENOTDIR && ::lstat(folder.c_str(), &info) == 0 && S_ISLNK(info.st_mode))) {
        raiseInTheWay(folder, "is a symbolic link");
    }
    if (error == ENOTDIR) raiseInTheWay(folder, "is not a folder");
    raiseAt(error, folder);
}

UniqueFd createOwnFile(int folderFd, const std::filesystem::path& folder, const std::string& name, mode_t mode) {
    // O_CREAT with O_EXCL fails on any existing entry, a dangling link included, so nothing
    // already there is opened or truncated.
    UniqueFd fd(::openat(folderFd, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode));
    if (fd) return fd;
    if (errno == EEXIST) raiseInTheWay(folder / name, kindAt(folderFd, name));
    raiseAt(errno, folder / name);
}

UniqueFd openOwnFile(int folderFd, const std::filesystem::path& folder, const std::string& name) {
    // A FIFO without a reader is refused at once (ENXIO) instead of being waited on.
    UniqueFd fd(::openat(folderFd, name.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0666));
    if (!fd) {
        const int error = errno;
        // Each of these means the name holds something other than a usable regular file, such as a
        // link, a folder, a FIFO without a reader, a device or a socket.
        if (error == ELOOP || error == EISDIR || error == ENXIO || error == ENODEV || error == EOPNOTSUPP) {
            raiseInTheWay(folder / name, kindAt(folderFd, name));
        }
        raiseAt(error, folder / name);
    }
    struct stat info;
    if (::fstat(fd.get(), &info) != 0) raiseAt(errno, folder / name);
    // Opening can still succeed on a FIFO that has a reader, or on a device, so only a regular
    // file is accepted.
    if (!S_ISREG(info.st_mode)) raiseInTheWay(folder / name, kindAt(folderFd, name));
    ::fcntl(fd.get(), F_SETFL, ::fcntl(fd.get(), F_GETFL) & ~O_NONBLOCK);
    return fd;
}

void writeAll(int fd, std::string_view bytes) {
    // Short writes continue from where they stopped and EINTR retries: 10 bytes written as 6 then
    // 4 take two calls.
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR) continue;
            raiseErrno(errno);
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
}

void writeNewFile(const std::filesystem::path& file, std::string_view bytes) {
    const std::filesystem::path folder = file.parent_path();
    const UniqueFd folderFd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!folderFd) raiseAt(errno, folder);
    // The name must be free, and the file's contents are synced before returning.
    const UniqueFd fd = createOwnFile(folderFd.get(), folder, file.filename().string(), 0666);
    writeAll(fd.get(), bytes);
    if (::fsync(fd.get()) != 0) raiseAt(errno, file);
}

void makeOwnFolder(int folderFd, const std::filesystem::path& folder, const std::string& name, mode_t mode) {
    if (::mkdirat(folderFd, name.c_str(), mode) == 0) return;
    if (errno == EEXIST) raiseInTheWay(folder / name, kindAt(folderFd, name));
    raiseAt(errno, folder / name);
}

void removeOwnEntry(int folderFd, const std::string& name) {
    struct stat info;
    // A link is removed itself, never what it leads to, and an entry already gone counts as
    // removed.
    if (::fstatat(folderFd, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) {
        if (errno == ENOENT) return;
        raiseErrno(errno);
    }
    if (S_ISDIR(info.st_mode)) {
        UniqueFd child(::openat(folderFd, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        if (!child) raiseErrno(errno);
        // A folder left without write permission (a copied read-only folder) is emptied all the same.
        if ((info.st_mode & S_IRWXU) != S_IRWXU) ::fchmod(child.get(), (info.st_mode & 07777) | S_IRWXU);
        removeContent(child.get());
        // ENOENT is tolerated because the entry may have gone in the meantime.
        if (::unlinkat(folderFd, name.c_str(), AT_REMOVEDIR) != 0 && errno != ENOENT) raiseErrno(errno);
        return;
    }
    if (::unlinkat(folderFd, name.c_str(), 0) != 0 && errno != ENOENT) raiseErrno(errno);
}

void renameToFreeName(int folderFd, const std::string& from, const std::string& to) {
    // RENAME_NOREPLACE refuses an occupied target within the same call.
    if (::renameat2(folderFd, from.c_str(), folderFd, to.c_str(), RENAME_NOREPLACE) == 0) return;
    if (errno == EINVAL || errno == ENOSYS || errno == EOPNOTSUPP) {
        // The file system knows only the plain rename, which would replace an empty folder or a
        // file of that name: the name is checked to be free first.
        struct stat info;
        if (::fstatat(folderFd, to.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0) {
            // errno is set by hand so that the EEXIST branch below reports the occupied name.
            errno = EEXIST;
        } else if (errno == ENOENT && ::renameat(folderFd, from.c_str(), folderFd, to.c_str()) == 0) {
            return;
        }
    }
    if (errno == EEXIST) {
        struct stat info;
        // A folder at the target raises file-already-exists, and any other kind raises a path/file
        // access error.
        if (::fstatat(folderFd, to.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(info.st_mode)) {
            throw Error(errc::FileAlreadyExists, "File already exists");
        }
        raisePathFileAccessError();
    }
    raiseErrno(errno);
}

}  // namespace riapri::fs
