#include "platform/sqlite/read_place.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <mutex>
#include <string>
#include <system_error>

#include "platform/error.h"
#include "platform/error_codes.h"
#include "platform/fs/archive_lock.h"
#include "platform/fs/kept_fd.h"
#include "platform/fs/stream_copy.h"
#include "platform/fs/unique_fd.h"
#include "platform/sqlite/exception.h"
#include "platform/sqlite/online_backup.h"

namespace riapri::sqlite {

namespace {

// The program's private folder of copies, removed when the program ends.
class CopiesFolder {
public:
    ~CopiesFolder() {
        if (folder_.empty()) return;
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }
    std::filesystem::path next() {
        const std::lock_guard<std::mutex> guard(mutex_);
        if (folder_.empty()) {
            const char* base = std::getenv("TMPDIR");
            std::string pattern = std::string(base && *base ? base : "/tmp") + "/riapri-read-XXXXXX";
            if (::mkdtemp(pattern.data()) == nullptr)
                throw Exception(SQLITE_CANTOPEN, SQLITE_CANTOPEN, "cannot make " + pattern);
            folder_ = pattern;
        }
        const std::filesystem::path place = folder_ / std::to_string(++count_);
        std::filesystem::create_directory(place);
        return place;
    }

private:
    std::mutex mutex_;
    std::filesystem::path folder_;
    int count_ = 0;
};

CopiesFolder& copies() {
    static CopiesFolder folder;
    return folder;
}

// Copies one open file into a new one at `to`.
void copyOpenFile(int from, const std::filesystem::path& to) {
    fs::UniqueFd made(::open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600));
    if (!made) throw Exception(SQLITE_CANTOPEN, SQLITE_CANTOPEN, "cannot make " + to.string());
    fs::streamContents(from, made.get());
}

bool presentBeside(const std::filesystem::path& file, const char* suffix) {
    struct stat info;
    return ::stat((file.string() + suffix).c_str(), &info) == 0 && info.st_size > 0;
}

}  // namespace

bool writeAheadLogMode(const std::filesystem::path& file) {
    // Kept: another connection of the program may hold the engine's lock on the file.
    const fs::KeptFd fd(::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (!fd) return false;
    unsigned char versions[2] = {0, 0};
    return ::pread(fd.get(), versions, sizeof versions, 18) == static_cast<ssize_t>(sizeof versions) &&
           (versions[0] == 2 || versions[1] == 2);
}

std::filesystem::path privateCopy(const std::filesystem::path& file) {
    // Where the engine looks for the journal and the log: beside the file a link leads to.
    std::error_code error;
    std::filesystem::path target = std::filesystem::canonical(file, error);
    if (error) target = file;
    const std::filesystem::path copy = copies().next() / file.filename();
    try {
        const fs::KeptFd source = fs::openKept(target);
        if (!source) throw Exception(SQLITE_CANTOPEN, SQLITE_CANTOPEN, "cannot open " + target.string());
        // A log in use is read by the engine itself, in one read transaction.
        if (presentBeside(target, "-wal") && presentBeside(target, "-shm")) {
            fs::UniqueFd made(::open(copy.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600));
            if (!made) throw Exception(SQLITE_CANTOPEN, SQLITE_CANTOPEN, "cannot make " + copy.string());
            backupInto(target, made.get(), fs::archiveBusyWait(), true, true);
            return copy;
        }
        // Otherwise the file (and its journal when hot, or its log's leftovers) under the engine's
        // shared lock, so that no writer changes it meanwhile; the copy is recovered when opened.
        const fs::ArchiveLock lock(source.get(), fs::LockKind::Shared, fs::archiveBusyWait(), target);
        copyOpenFile(source.get(), copy);
        for (const char* suffix : {"-journal", "-wal"}) {
            if (!presentBeside(target, suffix)) continue;
            if (std::string_view(suffix) == "-journal" && !lock.hotJournal(target)) continue;
            const fs::KeptFd beside = fs::openKept(target.string() + suffix);
            if (beside) copyOpenFile(beside.get(), copy.string() + suffix);
        }
        return copy;
    } catch (const std::filesystem::filesystem_error& failure) {
        throw Exception(SQLITE_CANTOPEN, SQLITE_CANTOPEN, failure.what());
    } catch (const Error& failure) {
        throw Exception(failure.number() == errc::Locked ? SQLITE_BUSY : SQLITE_CANTOPEN,
                        failure.number() == errc::Locked ? SQLITE_BUSY : SQLITE_CANTOPEN, failure.what());
    }
}

}  // namespace riapri::sqlite
