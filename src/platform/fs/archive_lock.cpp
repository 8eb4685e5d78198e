/*
 * Takes the database engine's own archive locks from outside the engine. lockRange sets one
 * non-waiting lock of the open file description, and tryOnce combines ranges as the engine does.
 * ArchiveLock repeats tryOnce until its deadline and releases the whole range when it goes.
 * HeldArchive pairs an opened descriptor with its lock, and holdEveryArchive gathers these for a
 * folder, keeping none if one fails.
 */
#include "platform/fs/archive_lock.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <thread>
#include <utility>

#include "platform/error.h"
#include "platform/error_codes.h"
#include "platform/fs/errno_error.h"

namespace riapri::fs {
namespace {

// The engine's lock bytes: the pending byte, the reserved byte, then the shared range.
constexpr off_t PendingByte = 0x40000000;
constexpr off_t ReservedByte = PendingByte + 1;
constexpr off_t SharedFirst = PendingByte + 2;
constexpr off_t SharedSize = 510;
constexpr std::chrono::milliseconds Poll{20};
constexpr std::string_view Magic{"SQLite format 3\0", 16};

// Returns false only when another holder's lock conflicts (EAGAIN or EACCES). An interrupted call
// is retried, and any other failure raises the runtime's error for its errno.
bool lockRange(int fd, short type, off_t start, off_t length) {
    struct flock range {};
    range.l_type = type;
    range.l_whence = SEEK_SET;
    range.l_start = start;
    range.l_len = length;
    for (;;) {
        if (::fcntl(fd, F_OFD_SETLK, &range) == 0) return true;
        if (errno == EINTR) continue;
        if (errno == EAGAIN || errno == EACCES) return false;
        raiseErrno(errno);
    }
}

// One attempt, as the engine makes it: a shared lock passes through the pending byte, so that a
// writer waiting for the readers to leave is not kept waiting by new ones.
bool tryOnce(int fd, LockKind kind) {
    // Exclusive takes one write lock over the pending, reserved and shared bytes, of length
    // SharedFirst + SharedSize - PendingByte = 2 + 510 = 512.
    if (kind == LockKind::Exclusive) return lockRange(fd, F_WRLCK, PendingByte, SharedFirst + SharedSize - PendingByte);
    if (!lockRange(fd, F_RDLCK, PendingByte, 1)) return false;
    const bool shared = lockRange(fd, F_RDLCK, SharedFirst, SharedSize);
    // The pending byte is released whether or not the shared range was taken, so a failed attempt
    // leaves nothing locked.
    lockRange(fd, F_UNLCK, PendingByte, 1);
    return shared;
}

std::uint64_t sizeBeside(const std::filesystem::path& file, const char* suffix) {
    struct stat info {};
    // A missing or unreadable neighbour counts as size 0, that is, no log.
    if (::stat((file.string() + suffix).c_str(), &info) != 0) return 0;
    return static_cast<std::uint64_t>(info.st_size);
}

// Atomic because setArchiveBusyWait and archiveBusyWait may run on different threads.
std::atomic<std::chrono::milliseconds::rep> busyWait{DefaultBusyWait.count()};

}  // namespace

void setArchiveBusyWait(std::chrono::milliseconds wait) { busyWait = wait.count(); }
std::chrono::milliseconds archiveBusyWait() { return std::chrono::milliseconds(busyWait.load()); }

std::string archiveInUse(const std::filesystem::path& hostFile) {
    return "Could not update; currently locked: a user is still working in the archive " + hostFile.string() +
           " (nothing of it was changed or copied; try again once everybody has closed the suite)";
}

bool startsAsArchive(int fd) {
    char header[16];
    // A file shorter than 16 bytes, or one that cannot be read, is not an archive.
    return ::pread(fd, header, sizeof header, 0) == static_cast<ssize_t>(sizeof header) &&
           std::memcmp(header, Magic.data(), Magic.size()) == 0;
}

bool logsAhead(int fd, const std::filesystem::path& hostFile) {
    unsigned char versions[2] = {0, 0};
    // Bytes 18 and 19 of the header are its write and read versions, and 2 in either marks
    // write-ahead-log mode.
    if (::pread(fd, versions, sizeof versions, 18) == static_cast<ssize_t>(sizeof versions) &&
        (versions[0] == 2 || versions[1] == 2)) {
        return true;
    }
    // The engine honours a log beside a file whatever its header says.
    return sizeBeside(hostFile, "-wal") > 0;
}

ArchiveLock::ArchiveLock(int fd, LockKind kind, std::chrono::milliseconds wait, const std::filesystem::path& hostFile)
    : fd_(fd) {
    // With a 30000 ms wait and a 20 ms poll, this makes about 1500 attempts; a zero wait makes
    // exactly one before raising.
    const auto deadline = std::chrono::steady_clock::now() + wait;
    while (!tryOnce(fd, kind)) {
        if (std::chrono::steady_clock::now() >= deadline) throw Error(errc::Locked, archiveInUse(hostFile));
        std::this_thread::sleep_for(Poll);
    }
}

ArchiveLock::~ArchiveLock() {
    // A moved-from lock holds -1 and releases nothing. One unlock of all 512 bytes covers either
    // kind.
    if (fd_ < 0) return;
    struct flock range {};
    range.l_type = F_UNLCK;
    range.l_whence = SEEK_SET;
    range.l_start = PendingByte;
    range.l_len = SharedFirst + SharedSize - PendingByte;
    ::fcntl(fd_, F_OFD_SETLK, &range);
}

ArchiveLock::ArchiveLock(ArchiveLock&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}

bool ArchiveLock::hotJournal(const std::filesystem::path& hostFile) const {
    const KeptFd journal = openKept(hostFile.string() + "-journal");
    if (!journal) return false;
    // A journal whose header was zeroed or truncated ends no change.
    unsigned char header[8] = {};
    if (::pread(journal.get(), header, sizeof header, 0) != static_cast<ssize_t>(sizeof header)) return false;
    bool written = false;
    for (const unsigned char byte : header) written = written || byte != 0;
    if (!written) return false;
    // The reserved byte is only asked about, not locked: F_OFD_GETLK reports F_UNLCK when no other
    // holder's lock would conflict with a write lock there, so no writer is mid-change.
    struct flock reserved {};
    reserved.l_type = F_WRLCK;
    reserved.l_whence = SEEK_SET;
    reserved.l_start = ReservedByte;
    reserved.l_len = 1;
    if (::fcntl(fd_, F_OFD_GETLK, &reserved) != 0) return false;
    return reserved.l_type == F_UNLCK;
}

namespace {

// Read and write where the exclusive lock needs it; read-only where the file allows no more.
KeptFd openForLock(const std::filesystem::path& hostFile, LockKind kind) {
    if (kind == LockKind::Exclusive) {
        KeptFd fd(::open(hostFile.c_str(), O_RDWR | O_CLOEXEC));
        // Only a refusal to write (EACCES, EROFS, EPERM) falls back to the plain open below. Any
        // other failure raises, ENOENT as 53 since a file was expected.
        if (fd || (errno != EACCES && errno != EROFS && errno != EPERM)) {
            if (!fd) raiseErrno(errno, Expected::File);
            return fd;
        }
    }
    KeptFd fd = openKept(hostFile);
    if (!fd) raiseErrno(errno, Expected::File);
    return fd;
}

LockKind possibleKind(int fd, LockKind wanted) {
    const int mode = ::fcntl(fd, F_GETFL);
    // A write lock needs a descriptor open for writing, so a read-only descriptor can take only
    // the shared kind.
    return wanted == LockKind::Exclusive && (mode & O_ACCMODE) == O_RDONLY ? LockKind::Shared : wanted;
}

}  // namespace

HeldArchive::HeldArchive(const std::filesystem::path& hostFile, LockKind kind, std::chrono::milliseconds wait)
    : fd_(openForLock(hostFile, kind)), lock_(fd_.get(), possibleKind(fd_.get(), kind), wait, hostFile) {}

std::vector<std::unique_ptr<HeldArchive>> holdEveryArchive(const std::filesystem::path& hostFolder, LockKind kind,
                                                           std::chrono::milliseconds wait) {
    std::vector<std::unique_ptr<HeldArchive>> held;
    std::error_code error;
    if (!std::filesystem::is_directory(hostFolder, error)) return held;
    for (auto entry = std::filesystem::recursive_directory_iterator(hostFolder, error);
         !error && entry != std::filesystem::recursive_directory_iterator(); entry.increment(error)) {
        if (!entry->is_regular_file(error) || entry->is_symlink(error)) continue;
        // This descriptor serves only the header check and is closed before HeldArchive opens the
        // file again.
        const KeptFd fd = openKept(entry->path());
        if (!fd || !startsAsArchive(fd.get())) continue;
        // Should this raise, the vector is destroyed and every archive already held is unlocked.
        held.push_back(std::make_unique<HeldArchive>(entry->path(), kind, wait));
    }
    // An iteration failure, caught through the error code, ends the loop and raises here.
    if (error) raiseErrno(error.value());
    return held;
}

}  // namespace riapri::fs
