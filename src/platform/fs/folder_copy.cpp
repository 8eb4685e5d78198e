#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/fs/archive_lock.h"
#include "platform/fs/errno_error.h"
#include "platform/fs/file_system.h"
#include "platform/fs/folder_index.h"
#include "platform/fs/kept_fd.h"
#include "platform/fs/replacement_entry.h"
#include "platform/fs/stream_copy.h"
#include "platform/fs/unique_fd.h"
#include "platform/fs/windows_path.h"
#include "platform/sqlite/online_backup.h"
#include "platform/test_stop.h"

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

// What a source entry leads to, links followed; nothing for a link that leads nowhere.
std::optional<struct stat> followEntry(int folderFd, const std::string& name) {
    struct stat info;
    if (::fstatat(folderFd, name.c_str(), &info, 0) == 0) return info;
    if (errno == ENOENT || errno == ELOOP) return std::nullopt;
    raiseErrno(errno);
}

// The folders being walked, from the copy's root down to the current one: a link that leads
// back into one of them would copy forever.
class OpenFolders {
public:
    bool contains(EntryId id) const { return std::find(ids_.begin(), ids_.end(), id) != ids_.end(); }
    void push(EntryId id) { ids_.push_back(id); }
    void pop() { ids_.pop_back(); }

private:
    std::vector<EntryId> ids_;
};

// A walk over a source tree as the copy sees it: links followed, loops and the destination (when
// it lies inside the source) passed over.
template <typename Visitor>
void walkSource(int sourceFd, EntryId destinationRoot, OpenFolders& open, Visitor& visitor) {
    for (const auto& name : folderEntries(sourceFd)) {
        const auto source = followEntry(sourceFd, name);
        if (!source) continue;  // gone since the listing, or a link that leads nowhere
        if (S_ISDIR(source->st_mode)) {
            const EntryId id = idOf(*source);
            if (id == destinationRoot || open.contains(id)) continue;
            UniqueFd child(::openat(sourceFd, name.c_str(), folderFlags));
            if (!child) raiseErrno(errno);
            if (idOf(statFd(child.get())) != id) raisePathFileAccessError();  // replaced meanwhile
            open.push(id);
            visitor.folder(sourceFd, name, *source, child.get(),
                           [&] { walkSource(child.get(), destinationRoot, open, visitor); });
            open.pop();
        } else if (S_ISREG(source->st_mode)) {
            visitor.file(sourceFd, name, *source);
        }
        // pipes, sockets and devices are not data to be copied
    }
}

// Adds up the bytes of the files of a source tree.
struct SizeCount {
    std::uint64_t bytes = 0;
    template <typename Descend>
    void folder(int, const std::string&, const struct stat&, int, Descend descend) {
        descend();
    }
    void file(int, const std::string&, const struct stat& info) { bytes += static_cast<std::uint64_t>(info.st_size); }
};

// One copyFolder call: merges a source tree into a destination tree, folder by folder. The
// destination's folders are opened without following links, so nothing is written through one.
class FolderMerge {
public:
    FolderMerge(int destinationFd, const CopyProgress& progress, std::uint64_t total, const FileCopier& copier,
                const CopyRules& rules)
        : progress_(progress), copier_(copier), rules_(rules), total_(total) {
        destinations_.push_back({destinationFd, FolderIndex(folderEntries(destinationFd))});
    }

    template <typename Descend>
    void folder(int, const std::string& name, const struct stat& source, int, Descend descend) {
        Destination& parent = destinations_.back();
        const auto existingName = parent.index.find(name);
        const std::string target = existingName.value_or(name);
        bool exists = false;
        if (existingName) {
            const auto existing = statEntry(parent.fd, target);
            if (existing && S_ISLNK(existing->st_mode)) {
                // A link where a folder goes: the folder takes its place, its target is left alone.
                if (::unlinkat(parent.fd, target.c_str(), 0) != 0) raiseErrno(errno);
            } else {
                exists = existing.has_value();
            }
        }
        // A new folder must stay writable while it is filled; it takes the source's mode at the end.
        if (!exists && ::mkdirat(parent.fd, target.c_str(), (source.st_mode & 07777) | S_IRWXU) != 0) {
            raiseErrno(errno);
        }
        UniqueFd destinationFd(::openat(parent.fd, target.c_str(), folderFlags | O_NOFOLLOW));
        if (!destinationFd) raiseErrno(errno);  // ENOTDIR: a file where the folder must go
        if (!existingName) parent.index.add(target);
        destinations_.push_back({destinationFd.get(), FolderIndex(folderEntries(destinationFd.get()))});
        descend();
        destinations_.pop_back();
        if (!exists) keepTimesAndMode(destinationFd.get(), source);
    }

    void file(int sourceParent, const std::string& name, const struct stat& listed) {
        Destination& parent = destinations_.back();
        const auto existingName = parent.index.find(name);
        const std::string target = existingName.value_or(name);
        checkReplaceable(existingName ? statEntry(parent.fd, target) : std::nullopt);
        // Opened through a link when the entry is one: the copy holds what the link leads to.
        // Kept: the program's own connections may hold the engine's lock on an archive.
        KeptFd source(::openat(sourceParent, name.c_str(), O_RDONLY | O_CLOEXEC));
        if (!source) raiseErrno(errno, Expected::File);
        const struct stat info = statFd(source.get());
        if (!S_ISREG(info.st_mode) || idOf(info) != idOf(listed)) raisePathFileAccessError();
        if (companionOfArchive(sourceParent, name)) return;
        ReplacementFile copy(parent.fd);
        std::optional<ReplacementFile> journal;
        if (startsAsArchive(source.get())) {
            copyArchive(sourceParent, name, source.get(), copy.fd(), parent.fd, journal);
        } else {
            streamed(info,
                     streamContents(
                         source.get(), copy.fd(), [this](std::uint64_t bytes) { advance(bytes); }, !rules_.plain));
        }
        // The copy must be on disk at the end (syncfs below): its writing starts now, beside the
        // copy of the next file, rather than all at once at the end. Only a hint: where the
        // file system has no such call, the end's sync writes it all the same.
        ::sync_file_range(copy.fd(), 0, 0, SYNC_FILE_RANGE_WRITE);
        keepTimesAndMode(copy.fd(), info);
        testStopPoint("file-copy-written");
        copy.putInPlaceOf(target);
        if (!existingName) parent.index.add(target);
        if (journal) {
            journal->putInPlaceOf(target + "-journal");
            parent.index.add(target + "-journal");
        }
    }

    // The last word of the progress: everything copied. Returns which way the bytes went.
    CopyWays finish() {
        if (progress_) progress_(copied_, std::max(copied_, total_));
        return ways_;
    }

private:
    struct Destination {
        int fd;
        FolderIndex index;
    };

    // A file of the source's size copied by the streams, `direct` bytes of it written directly.
    void streamed(const struct stat& source, std::uint64_t direct) {
        ways_.direct += direct;
        ways_.throughKernel +=
            static_cast<std::uint64_t>(source.st_size) - std::min<std::uint64_t>(direct, source.st_size);
    }

    void advance(std::uint64_t bytes) {
        copied_ += bytes;
        if (progress_) progress_(copied_, std::max(copied_, total_));
    }

    // An archive's copy as one moment of it (CopyRules); `journal` gets the copy of its hot
    // journal, to be put beside it.
    void copyArchive(int sourceParent, const std::string& name, int from, int to, int destinationFolder,
                     std::optional<ReplacementFile>& journal) {
        const std::filesystem::path hostFile = hostPathOf(sourceParent, name);
        const struct stat info = statFd(from);
        if (logsAhead(from, hostFile)) {
            streamed(info, sqlite::backupInto(hostFile, to, rules_.busyWait, false, !rules_.plain));
            advance(static_cast<std::uint64_t>(info.st_size));
            return;
        }
        const ArchiveLock lock(from, LockKind::Shared, rules_.busyWait, hostFile);
        testStopPoint("archive-locked");
        const bool topLevel = destinations_.size() == 1;
        if (!rules_.plain && copier_ && topLevel && copier_(name, procFolderPath(sourceParent) / name, from, to)) {
            ways_.byCopier += static_cast<std::uint64_t>(info.st_size);
            advance(static_cast<std::uint64_t>(info.st_size));
        } else {
            streamed(info, streamContents(
                               from, to, [this](std::uint64_t bytes) { advance(bytes); }, !rules_.plain));
        }
        if (!lock.hotJournal(hostFile)) return;
        const KeptFd journalSource = openKept(hostFile.string() + "-journal");
        if (!journalSource) raiseErrno(errno, Expected::File);
        journal.emplace(destinationFolder);
        streamed(statFd(journalSource.get()), streamContents(journalSource.get(), journal->fd(), {}, false));
        ::sync_file_range(journal->fd(), 0, 0, SYNC_FILE_RANGE_WRITE);
    }

    // The host path of an entry, links resolved: where the engine looks for its journal and log.
    static std::filesystem::path hostPathOf(int folderFd, const std::string& name) {
        std::error_code error;
        const std::filesystem::path path = std::filesystem::canonical(procFolderPath(folderFd) / name, error);
        return error ? procFolderPath(folderFd) / name : path;
    }

    // A journal, a log or its index beside an archive of the same folder: part of the archive's
    // state, copied with the archive (a hot journal) or not at all.
    static bool companionOfArchive(int folderFd, const std::string& name) {
        for (const std::string_view suffix : {"-journal", "-wal", "-shm"}) {
            if (name.size() <= suffix.size() || !name.ends_with(suffix)) continue;
            const std::string archive = name.substr(0, name.size() - suffix.size());
            const KeptFd fd(::openat(folderFd, archive.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
            struct stat info {};
            return fd && ::fstat(fd.get(), &info) == 0 && S_ISREG(info.st_mode) && startsAsArchive(fd.get());
        }
        return false;
    }

    // The folder open as `fd`, reached by a path: what a library that opens files by name needs.
    static std::filesystem::path procFolderPath(int fd) { return "/proc/self/fd/" + std::to_string(fd); }

    std::vector<Destination> destinations_;
    const CopyProgress& progress_;
    const FileCopier& copier_;
    const CopyRules& rules_;
    std::uint64_t total_;
    std::uint64_t copied_ = 0;
    CopyWays ways_;
};

UniqueFd openSourceFolder(std::string_view source) {
    const auto sourcePath = resolve(source);
    if (!sourcePath) raisePathNotFound();
    UniqueFd sourceFd(::open(sourcePath->c_str(), folderFlags));
    if (!sourceFd) {
        // A file where the source folder should be is a folder that is not found.
        if (errno == ENOENT || errno == ENOTDIR) raisePathNotFound();
        raiseErrno(errno);
    }
    return sourceFd;
}

}  // namespace

std::uint64_t folderCopySize(std::string_view windowsFolder) {
    const UniqueFd sourceFd = openSourceFolder(windowsFolder);
    OpenFolders open;
    open.push(idOf(statFd(sourceFd.get())));
    SizeCount count;
    walkSource(sourceFd.get(), EntryId{}, open, count);
    return count.bytes;
}

CopyWays copyFolder(std::string_view source, std::string_view destination, const CopyProgress& progress,
                    const FileCopier& copier, const CopyRules& rules) {
    const UniqueFd sourceFd = openSourceFolder(source);
    const auto destinationPath = resolve(destination);
    if (!destinationPath) raisePathNotFound();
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

    // A folder made for the copy (here, or empty by its caller: a temporary or staging name) takes
    // the source's mode and times, so that a copy put in the original's place reads as it did.
    const bool fresh = created || folderEntries(destinationFd.get()).empty();

    const std::uint64_t total = progress ? folderCopySize(source) : 0;
    OpenFolders open;
    open.push(idOf(sourceInfo));
    FolderMerge merge(destinationFd.get(), progress, total, copier, rules);
    walkSource(sourceFd.get(), idOf(destinationInfo), open, merge);
    if (fresh) keepTimesAndMode(destinationFd.get(), sourceInfo);

    // The copy is a safety copy: it must be on disk before the caller changes any original.
    if (::syncfs(destinationFd.get()) != 0) raiseErrno(errno);
    return merge.finish();
}

}  // namespace riapri::fs
