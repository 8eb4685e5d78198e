/*
 * Copies a database into a caller's descriptor by way of the engine's online backup. backupInto
 * opens the source inside one read transaction, backs its pages up into a scratch file in the
 * temporary folder, then streams that file into the descriptor and returns the result of
 * streamContents. ScratchFile removes the scratch file and its journal on every exit. Busy or
 * locked failures become a Locked error; other engine failures propagate.
 */
#include "platform/sqlite/online_backup.h"

#include <sqlite3.h>
#include <stdlib.h>
#include <unistd.h>

#include <string>

#include "platform/error.h"
#include "platform/error_codes.h"
#include "platform/fs/archive_lock.h"
#include "platform/fs/kept_fd.h"
#include "platform/fs/stream_copy.h"
#include "platform/sqlite/database.h"
#include "platform/sqlite/exception.h"

namespace riapri::sqlite {
namespace {

bool busy(const Exception& failure) { return failure.code() == SQLITE_BUSY || failure.code() == SQLITE_LOCKED; }

// A file of the program's own in the temporary folder, removed when the object goes away.
class ScratchFile {
public:
    ScratchFile() {
        const char* base = std::getenv("TMPDIR");
        std::string pattern = std::string(base && *base ? base : "/tmp") + "/riapri-backup-XXXXXX";
        // mkstemp fills in the X's and creates the file; the descriptor is closed because the
        // engine reopens the file by its path.
        const int fd = ::mkstemp(pattern.data());
        if (fd < 0) throw Exception(SQLITE_CANTOPEN, SQLITE_CANTOPEN, "cannot make " + pattern);
        ::close(fd);
        path_ = pattern;
    }
    ~ScratchFile() {
        std::error_code ignored;
        std::filesystem::remove(path_, ignored);
        std::filesystem::remove(path_.string() + "-journal", ignored);
    }
    ScratchFile(const ScratchFile&) = delete;
    ScratchFile& operator=(const ScratchFile&) = delete;
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

}  // namespace

std::uint64_t backupInto(const std::filesystem::path& file, int to, std::chrono::milliseconds wait, bool readOnly,
                         bool direct) {
    // Outside the try block because the file is read after both handles close, and it is removed
    // on any exit.
    const ScratchFile scratch;
    try {
        Database source(file, readOnly ? Database::Mode::ReadOnlyInPlace : Database::Mode::ReadWrite);
        source.setBusyTimeout(static_cast<int>(wait.count()));
        // One read transaction: the copy is the state of its first read.
        source.exec("BEGIN");
        source.exec("SELECT count(*) FROM sqlite_master");
        Database copy(scratch.path(), Database::Mode::ReadWrite);
        // A throwaway copy needs neither a journal nor syncing to disk.
        copy.exec("PRAGMA journal_mode=OFF; PRAGMA synchronous=OFF");
        sqlite3_backup* backup = sqlite3_backup_init(copy.handle(), "main", source.handle(), "main");
        if (!backup) copy.fail(sqlite3_errcode(copy.handle()));
        // -1 copies every page in one step; its result is checked only after finish has freed the
        // backup object.
        const int stepped = sqlite3_backup_step(backup, -1);
        const int finished = sqlite3_backup_finish(backup);
        if (stepped != SQLITE_DONE) throw Exception(stepped & 0xff, stepped, sqlite3_errstr(stepped));
        if (finished != SQLITE_OK) copy.fail(finished);
        source.exec("COMMIT");
    } catch (const Exception& failure) {
        if (busy(failure)) throw Error(errc::Locked, fs::archiveInUse(file));
        throw;
    }
    const fs::KeptFd made = fs::openKept(scratch.path());
    if (!made) throw Exception(SQLITE_CANTOPEN, SQLITE_CANTOPEN, "cannot read " + scratch.path().string());
    return fs::streamContents(made.get(), to, {}, direct);
}

}  // namespace riapri::sqlite
