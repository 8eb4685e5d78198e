#pragma once

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/fs/kept_fd.h"

// The database engine's own lock on an archive, taken by the program outside the engine: the
// bytes the engine locks (from 1 GiB on) locked as one of its connections would, with locks of
// the open file description (not dropped when another descriptor of the file closes). A shared
// lock lets other users read but keeps any writer from changing the file (in the rollback
// journal's modes: in write-ahead-log mode writers append to the log meanwhile); an exclusive
// lock keeps every other user out.
namespace riapri::fs {

enum class LockKind { Shared, Exclusive };

// The wait for other users' locks when no setting gives one.
inline constexpr std::chrono::milliseconds DefaultBusyWait{30000};

// The wait the program's own reads use (private read copies), given at start from the settings;
// DefaultBusyWait until then.
void setArchiveBusyWait(std::chrono::milliseconds wait);
std::chrono::milliseconds archiveBusyWait();

// True when the open file begins with the database engine's header ("SQLite format 3\0").
bool startsAsArchive(int fd);

// True when the header of the open archive says write-ahead-log mode, or a log with content lies
// beside it (`hostFile`, links resolved): the engine then reads recent commits from the log.
bool logsAhead(int fd, const std::filesystem::path& hostFile);

// A lock taken on an open descriptor, released (never by closing) when the object goes away.
class ArchiveLock {
public:
    // Waits up to `wait` for others' locks to leave room for this one; raises 3218 naming
    // `hostFile` and saying that a user is still working in it when they do not.
    ArchiveLock(int fd, LockKind kind, std::chrono::milliseconds wait, const std::filesystem::path& hostFile);
    ~ArchiveLock();
    ArchiveLock(ArchiveLock&& other) noexcept;
    ArchiveLock& operator=(ArchiveLock&&) = delete;
    ArchiveLock(const ArchiveLock&) = delete;
    ArchiveLock& operator=(const ArchiveLock&) = delete;

    // True, under a shared lock, when the journal beside the archive is hot: left by a writer
    // that stopped mid-change (it has content and nobody holds the engine's reserved lock). Such
    // a journal belongs to the archive's state and goes with any copy of it; a live one never.
    bool hotJournal(const std::filesystem::path& hostFile) const;

private:
    int fd_;
};

// An archive opened by its path and locked: what a restore holds across its renames.
class HeldArchive {
public:
    HeldArchive(const std::filesystem::path& hostFile, LockKind kind, std::chrono::milliseconds wait);

private:
    KeptFd fd_;
    ArchiveLock lock_;
};

// Every archive below a host folder (every regular file that begins with the engine's header,
// links not followed), each opened and locked with `kind`; raises as HeldArchive, having kept
// none, when one cannot be. A missing folder holds none.
std::vector<std::unique_ptr<HeldArchive>> holdEveryArchive(const std::filesystem::path& hostFolder, LockKind kind,
                                                           std::chrono::milliseconds wait);

// The message of an archive another user keeps locked past the wait.
std::string archiveInUse(const std::filesystem::path& hostFile);

}  // namespace riapri::fs
