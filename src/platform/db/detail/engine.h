#pragma once

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/db/detail/errors.h"
#include "platform/db/detail/statement_cache.h"
#include "platform/sqlite/database.h"

namespace riapri::db::detail {

class Session;

// The one engine handle of a database file, shared by every connection open on it (found again
// by the file's canonical host path while any connection holds it).
//
// Transactions. The explicit transactions of the connections on one file form one SQLite
// transaction: BEGIN at the first BeginTrans, COMMIT when the last participant commits, so the
// work of all participants becomes durable together at the later commit. A participant that
// wrote and then rolls back (or is closed or released) rolls the whole transaction back at
// once; the other participants are doomed: their writes and their commit fail, their rollback
// does nothing. A participant that only read leaves without harm to the others' work. A write
// through a connection that is not a participant while others hold a transaction fails with
// 3218, because it could not be made durable on its own.
//
// Writes outside an explicit transaction are gathered into an implicit transaction committed at
// the next BeginTrans, when the last connection closes, and at least every 500 ms or 2000 writes,
// so a long run of single-row updates does not pay a disk sync each. A crash can lose at most
// that last batch, never corrupt the file: the default rollback journal with synchronous FULL
// stays in force (no write-ahead log, because the folders are copied file by file).
class Engine {
public:
    // Opens (or finds open) the engine of an existing file; `displayPath` names it in errors.
    // Raises 3343 when the file is not a database.
    static std::shared_ptr<Engine> open(const std::filesystem::path& hostFile, const std::string& displayPath);
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    const std::string& displayPath() const { return displayPath_; }
    sqlite::Database& database() { return db_; }

    // A prepared statement from the cache; SQL text the engine refuses raises the mapped error.
    StatementLease statement(std::string_view sql);
    [[noreturn]] void fail(const sqlite::Exception& failure, Phase phase) const;

    void begin(Session& session);
    void commit(Session& session);
    void rollback(Session& session);

    // Around every write: checks that the session may write now and opens the implicit
    // transaction when needed; afterwards counts the write.
    void beforeWrite(Session& session);
    void afterWrite();
    // Commits the implicit transaction when it is due.
    void tick();
    // Commits the implicit transaction of every open engine now.
    static void commitAllPending();

    // What tells a reader that the file changed: changes through this handle, and commits by
    // any other handle or process.
    long long totalChanges() const { return db_.totalChanges(); }
    long long dataVersion();
    // The same counter as the pager last saw it, without running a statement: current as of
    // the latest read of the file by this handle.
    long long lastSeenDataVersion();

    static constexpr int kImplicitWriteBatch = 2000;
    static constexpr std::chrono::milliseconds kImplicitInterval{500};

private:
    Engine(std::filesystem::path hostFile, std::string displayPath);
    void commitImplicit(bool mustSucceed);
    void removeParticipant(Session& session);

    std::filesystem::path hostFile_;
    std::string displayPath_;
    sqlite::Database db_;
    StatementCache statements_;
    std::vector<Session*> participants_;
    bool explicitOpen_ = false;
    bool implicitOpen_ = false;
    int implicitWrites_ = 0;
    std::chrono::steady_clock::time_point implicitSince_;
};

}  // namespace riapri::db::detail
