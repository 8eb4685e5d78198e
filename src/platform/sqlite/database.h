#pragma once

#include <array>
#include <filesystem>
#include <string>
#include <string_view>

#include "platform/fs/kept_fd.h"

struct sqlite3;

namespace riapri::sqlite {

// One open SQLite database file; closed when the object goes away.
// Thread rule: a Database may be used by one thread at a time (its handle has no mutex of its
// own); it may move to another thread only through a hand-off that orders the two (a future, a
// mutex). Its statements and transactions belong to its thread (docs/database-layer.md, "Threads").
class Database {
public:
    // ReadOnly never changes a byte of the file, its journal or its folder: a database whose
    // journal is hot or that is in write-ahead-log mode is read from a private copy, recovered
    // there (see read_place.h). ReadOnlyInPlace reads the file itself, for a caller that knows it
    // needs no recovery.
    enum class Mode { ReadOnly, ReadOnlyInPlace, ReadWrite, Create };

    Database(const std::filesystem::path& file, Mode mode);
    ~Database();
    Database(Database&& other) noexcept;
    Database& operator=(Database&& other) noexcept;
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    // Runs one or more statements that return no rows.
    void exec(std::string_view sql);
    void setBusyTimeout(int milliseconds);
    bool tableExists(std::string_view name);
    long long lastInsertRowid() const;
    int changes() const;
    long long totalChanges() const;
    bool inTransaction() const;  // false in autocommit mode

    // The first 100 bytes of the main database file as they are on disk (its change counter, page
    // count, schema cookie...), read through the engine's own file handle: a descriptor of the
    // program's own on the file would drop the engine's locks when closed. Read under a
    // transaction's read lock, they tell whether the file has changed since another reading.
    std::array<unsigned char, 100> fileHeader() const;

    sqlite3* handle() const noexcept { return db_; }
    // The file as it was given; readsPrivateCopy() tells when the handle reads a private copy of
    // it instead (a read-only open of a file in write-ahead-log mode or with a hot journal).
    const std::filesystem::path& file() const noexcept { return file_; }
    bool readsPrivateCopy() const noexcept { return privateCopy_; }

    // Raises the Exception for the last failure on this handle.
    [[noreturn]] void fail(int code) const;

private:
    void openHandle(const std::filesystem::path& file, int flags);
    void readPastHotJournal();

    sqlite3* db_ = nullptr;
    std::filesystem::path file_;
    bool privateCopy_ = false;
    // Declared after the handle, so released after it is closed (fs/kept_fd.h).
    fs::EngineUse use_;
};

// Whether the engine's sum() of real numbers adds them one after another in plain floating-point
// arithmetic, in the order the rows come (versions before 3.43; later ones compensate the
// rounding): then a program adding them the same way gets the same bits.
bool sumAddsPlainly();

}  // namespace riapri::sqlite
