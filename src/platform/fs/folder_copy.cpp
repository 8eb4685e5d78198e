#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <optional>
#include <string>
#include <vector>

#include "platform/fs/errno_error.h"
#include "platform/fs/file_system.h"
#include "platform/fs/folder_index.h"
#include "platform/fs/replacement_entry.h"
#include "platform/fs/stream_copy.h"
#include "platform/fs/unique_fd.h"
#include "platform/fs/windows_path.h"

namespace riapri::fs {
namespace {

constexpr int folderFlags = O_RDONLY | O_DIRECTORY | O_CLOEXEC;

struct EntryId {
    dev_t device;
    ino_t inode;
    bool operator==(const EntryId&) const = default;
};

EntryId idOf(const struct stat& info) { return {info.st_dev, info.st_ino}; }

struct stat statFd(int fd) {
    struct stat info;
    if (::fstat(fd, &info) != 0) raiseErrno(errno);
    return info;
}

std::optional<struct stat> statEntry(int folderFd, const std::string& name) {
    struct stat info;
    if (::fstatat(folderFd, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0) return info;
    if (errno == ENOENT) return std::nullopt;
    raiseErrno(errno);
}

void keepTimesAndMode(int fd, const struct stat& source) {
    if (::fchmod(fd, source.st_mode & 07777) != 0) raiseErrno(errno);
    const timespec times[2] = {source.st_atim, source.st_mtim};
    if (::futimens(fd, times) != 0) raiseErrno(errno);
}

// A file or link may replace a file or a link, but never a folder; a file whose owner may not
// write it stands for the read-only attribute and is never replaced (checked here because the
// process may be privileged enough to ignore permission bits).
void checkReplaceable(const std::optional<struct stat>& existing) {
    if (!existing) return;
    if (S_ISDIR(existing->st_mode)) raisePathFileAccessError();
    if (S_ISREG(existing->st_mode) && (existing->st_mode & S_IWUSR) == 0) raisePermissionDenied();
}

std::string readLink(int folderFd, const std::string& name, const struct stat& info) {
    std::string target(static_cast<std::size_t>(info.st_size > 0 ? info.st_size : 256), '\0');
    for (;;) {
        const ssize_t length = ::readlinkat(folderFd, name.c_str(), target.data(), target.size());
        if (length < 0) raiseErrno(errno);
        if (static_cast<std::size_t>(length) < target.size()) {
            target.resize(static_cast<std::size_t>(length));
            return target;
        }
        target.resize(target.size() * 2);
    }
}

// One CopyFolder call: merges a source tree into a destination tree, folder by folder.
class FolderMerge {
public:
    explicit FolderMerge(EntryId destinationRoot) : destinationRoot_(destinationRoot) {}

    void merge(int sourceFd, int destinationFd) {
        FolderIndex destination(folderEntries(destinationFd));
        for (const auto& name : folderEntries(sourceFd)) {
            const auto source = statEntry(sourceFd, name);
            if (!source) continue;  // gone since the listing
            const auto existingName = destination.find(name);
            const std::string target = existingName.value_or(name);
            if (S_ISDIR(source->st_mode)) {
                // The destination inside the source is not copied into itself.
                if (idOf(*source) == destinationRoot_) continue;
                mergeFolder(sourceFd, name, *source, destinationFd, target, existingName.has_value());
            } else if (S_ISREG(source->st_mode)) {
                checkReplaceable(existingName ? statEntry(destinationFd, target) : std::nullopt);
                copyFile(sourceFd, name, *source, destinationFd, target);
            } else if (S_ISLNK(source->st_mode)) {
                checkReplaceable(existingName ? statEntry(destinationFd, target) : std::nullopt);
                copySymlink(sourceFd, name, *source, destinationFd, target);
            } else {
                continue;  // pipes, sockets and devices are not data to be copied
            }
            if (!existingName) destination.add(target);
        }
    }

private:
    void mergeFolder(int sourceParent, const std::string& name, const struct stat& source, int destinationParent,
                     const std::string& target, bool exists) {
        UniqueFd sourceFd(::openat(sourceParent, name.c_str(), folderFlags | O_NOFOLLOW));
        if (!sourceFd) raiseErrno(errno);
        // A new folder must stay writable while it is filled; it takes the source's mode at the end.
        if (!exists && ::mkdirat(destinationParent, target.c_str(), (source.st_mode & 07777) | S_IRWXU) != 0) {
            raiseErrno(errno);
        }
        UniqueFd destinationFd(::openat(destinationParent, target.c_str(), folderFlags));
        if (!destinationFd) raiseErrno(errno);  // ENOTDIR: a file where the folder must go
        merge(sourceFd.get(), destinationFd.get());
        if (!exists) keepTimesAndMode(destinationFd.get(), source);
    }

    static void copyFile(int sourceParent, const std::string& name, const struct stat& listed, int destinationParent,
                         const std::string& target) {
        UniqueFd source(::openat(sourceParent, name.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
        if (!source) raiseErrno(errno, Expected::File);
        const struct stat info = statFd(source.get());
        if (!S_ISREG(info.st_mode) || idOf(info) != idOf(listed)) raisePathFileAccessError();
        ReplacementFile copy(destinationParent);
        streamContents(source.get(), copy.fd());
        keepTimesAndMode(copy.fd(), info);
        copy.putInPlaceOf(target);
    }

    static void copySymlink(int sourceParent, const std::string& name, const struct stat& source,
                            int destinationParent, const std::string& target) {
        replaceWithSymlink(destinationParent, target, readLink(sourceParent, name, source));
        const timespec times[2] = {source.st_atim, source.st_mtim};
        ::utimensat(destinationParent, target.c_str(), times, AT_SYMLINK_NOFOLLOW);  // best effort
    }

    EntryId destinationRoot_;
};

}  // namespace

void FileSystemObject::CopyFolder(std::string_view source, std::string_view destination) const {
    const auto sourcePath = resolve(source);
    const auto destinationPath = resolve(destination);
    if (!sourcePath || !destinationPath) raisePathNotFound();

    UniqueFd sourceFd(::open(sourcePath->c_str(), folderFlags));
    if (!sourceFd) {
        // A file where the source folder should be is a folder that is not found.
        if (errno == ENOENT || errno == ENOTDIR) raisePathNotFound();
        raiseErrno(errno);
    }
    const struct stat sourceInfo = statFd(sourceFd.get());

    bool created = false;
    UniqueFd destinationFd(::open(destinationPath->c_str(), folderFlags));
    if (!destinationFd && errno == ENOENT) {
        if (::mkdir(destinationPath->c_str(), (sourceInfo.st_mode & 07777) | S_IRWXU) != 0) raiseErrno(errno);
        created = true;
        destinationFd = UniqueFd(::open(destinationPath->c_str(), folderFlags));
    }
    if (!destinationFd) raiseErrno(errno);
    const struct stat destinationInfo = statFd(destinationFd.get());
    if (idOf(destinationInfo) == idOf(sourceInfo)) raisePermissionDenied();  // a folder onto itself

    FolderMerge(idOf(destinationInfo)).merge(sourceFd.get(), destinationFd.get());
    if (created) keepTimesAndMode(destinationFd.get(), sourceInfo);

    // The copy is a safety copy: it must be on disk before the caller changes any original.
    if (::syncfs(destinationFd.get()) != 0) raiseErrno(errno);
}

}  // namespace riapri::fs
