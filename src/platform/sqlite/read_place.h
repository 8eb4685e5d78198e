#pragma once

#include <filesystem>

// A database opened only to be read must not change: neither a hot journal rolled back (SQLite
// refuses a read-only handle that, SQLITE_READONLY_ROLLBACK) nor a write-ahead log's files made
// beside it (a read-only handle on a database in that mode makes them). Such a database is read
// from a private copy instead.
namespace riapri::sqlite {

// True when the file's header says write-ahead-log mode (bytes 18 and 19 are 2).
bool writeAheadLogMode(const std::filesystem::path& file);

// A private copy of the file and of the journal and log beside it, in a temporary folder of the
// program ($TMPDIR, else /tmp) removed when it ends. Opened read-write, SQLite recovers the copy
// as it would recover the file, so it reads what a writer would read after the recovery. Raises
// Exception when the copy cannot be made. Any thread may call it: the temporary folder is made
// once, under a mutex.
std::filesystem::path privateCopy(const std::filesystem::path& file);

}  // namespace riapri::sqlite
