#include "platform/sqlite/database.h"

#include <sqlite3.h>

#include <mutex>
#include <utility>

#include "platform/sqlite/exception.h"
#include "platform/sqlite/read_place.h"
#include "platform/sqlite/statement.h"

namespace riapri::sqlite {

Database::Database(const std::filesystem::path& file, Mode mode) : file_(file) {
    int flags = SQLITE_OPEN_NOMUTEX;
    std::filesystem::path opened = file;
    switch (mode) {
        case Mode::ReadOnly:
            // A read-only handle on a database in write-ahead-log mode would make the log's files.
            if (writeAheadLogMode(file)) {
                opened = privateCopy(file);
                privateCopy_ = true;
                flags |= SQLITE_OPEN_READWRITE;
            } else {
                flags |= SQLITE_OPEN_READONLY;
            }
            break;
        case Mode::ReadOnlyInPlace:
            flags |= SQLITE_OPEN_READONLY;
            break;
        case Mode::ReadWrite:
            flags |= SQLITE_OPEN_READWRITE;
            break;
        case Mode::Create:
            flags |= SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
            break;
    }
    openHandle(opened, flags);
    if (mode == Mode::ReadOnly && opened == file) readPastHotJournal();
}

namespace {

// The engine's count of the memory it holds takes a lock shared by every thread at each
// allocation, and nothing reads the count: off, before the engine starts (a call once it has
// started changes nothing and is harmless).
void leaveMemoryUncounted() {
    static std::once_flag once;
    std::call_once(once, [] { sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0); });
}

}  // namespace

void Database::openHandle(const std::filesystem::path& file, int flags) {
    leaveMemoryUncounted();
    use_ = fs::EngineUse(file);
    const int rc = sqlite3_open_v2(file.c_str(), &db_, flags, nullptr);
    if (rc != SQLITE_OK) {
        const int extended = db_ ? sqlite3_extended_errcode(db_) : rc;
        std::string message = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
        sqlite3_close_v2(db_);
        db_ = nullptr;
        use_.release();
        throw Exception(rc, extended, message);
    }
    sqlite3_extended_result_codes(db_, 1);
}

// A hot journal (left by a writer that stopped in the middle of a change) needs rolling back,
// which a read-only handle refuses: the database is then read from a private copy, recovered.
void Database::readPastHotJournal() {
    const int rc = sqlite3_exec(db_, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK || sqlite3_extended_errcode(db_) != SQLITE_READONLY_ROLLBACK) return;
    sqlite3_close_v2(db_);
    db_ = nullptr;
    use_.release();
    openHandle(privateCopy(file_), SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_READWRITE);
    privateCopy_ = true;
}

Database::~Database() {
    if (db_) sqlite3_close_v2(db_);
}

Database::Database(Database&& other) noexcept
    : db_(std::exchange(other.db_, nullptr)),
      file_(std::move(other.file_)),
      privateCopy_(other.privateCopy_),
      use_(std::move(other.use_)) {}

Database& Database::operator=(Database&& other) noexcept {
    if (this != &other) {
        if (db_) sqlite3_close_v2(db_);
        db_ = std::exchange(other.db_, nullptr);
        use_ = std::move(other.use_);
        file_ = std::move(other.file_);
        privateCopy_ = other.privateCopy_;
    }
    return *this;
}

void Database::exec(std::string_view sql) {
    const std::string text(sql);
    const int rc = sqlite3_exec(db_, text.c_str(), nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) fail(rc);
}

void Database::setBusyTimeout(int milliseconds) { sqlite3_busy_timeout(db_, milliseconds); }

bool Database::tableExists(std::string_view name) {
    Statement query(*this, "SELECT 1 FROM sqlite_master WHERE type='table' AND name=? COLLATE NOCASE");
    query.bind(1, name);
    return query.step();
}

long long Database::lastInsertRowid() const { return sqlite3_last_insert_rowid(db_); }
int Database::changes() const { return sqlite3_changes(db_); }
long long Database::totalChanges() const { return sqlite3_total_changes64(db_); }
bool Database::inTransaction() const { return sqlite3_get_autocommit(db_) == 0; }

std::array<unsigned char, 100> Database::fileHeader() const {
    std::array<unsigned char, 100> header{};
    sqlite3_file* file = nullptr;
    int rc = sqlite3_file_control(db_, "main", SQLITE_FCNTL_FILE_POINTER, &file);
    if (rc != SQLITE_OK) fail(rc);
    if (!file || !file->pMethods) throw Exception(SQLITE_MISUSE, SQLITE_MISUSE, "the database file is not open");
    rc = file->pMethods->xRead(file, header.data(), static_cast<int>(header.size()), 0);
    // A file shorter than its header (a new, empty database) reads as zeros past its end.
    if (rc != SQLITE_OK && rc != SQLITE_IOERR_SHORT_READ) throw Exception(rc & 0xff, rc, "cannot read the file header");
    return header;
}

bool sumAddsPlainly() { return sqlite3_libversion_number() < 3043000; }

void Database::fail(int code) const {
    throw Exception(code & 0xff, sqlite3_extended_errcode(db_), sqlite3_errmsg(db_));
}

}  // namespace riapri::sqlite
