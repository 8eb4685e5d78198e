#pragma once

#include <chrono>
#include <exception>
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
// 3218, because it could not be made durable on its own. When the engine rolls a transaction
// back by itself (some failures do), its participants are doomed in the same way.
//
// Writes outside an explicit transaction are gathered into an implicit transaction committed at
// the next BeginTrans, when the last connection closes, and at least every 500 ms or 2000 writes,
// so a long run of single-row updates does not pay a disk sync each. A crash can lose at most
// that last batch, never corrupt the file: the default rollback journal with synchronous FULL
// stays in force (no write-ahead log, because the folders are copied file by file).
//
// Another process reading the file holds such a commit off. A periodic commit then simply tries
// again at the next use of the handle (the engine meanwhile keeps other readers out, so that
// the commit gets its turn as soon as the present ones finish). A commit that must happen now
// (before a transaction, at the last close, on request) waits longer and then raises 3218; the
// writes stay gathered. When the last connection has gone, the engine is kept until they are
// committed: by commitAllPending, by the next connection to the file, or by a later attempt
// made whenever a connection opens.
class Engine : public std::enable_shared_from_this<Engine> {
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
    // The schema may have changed (a table made, altered or dropped, or such a change rolled
    // back): prepared statements are made afresh, with their result columns.
    void schemaMayHaveChanged() { statements_.dropIdle(); }
    // Raises the layer's error for an engine failure, after taking note of a transaction the
    // engine rolled back by itself.
    [[noreturn]] void fail(const sqlite::Exception& failure, Phase phase);

    // A connection begins or ends its use of the engine. When the last one goes, the gathered
    // writes are committed; raises 3218 when that cannot be done now (they stay gathered).
    void join() { ++sessions_; }
    void leave();

    void begin(Session& session);
    void commit(Session& session);
    void rollback(Session& session);

    // Around every write: checks that the session may write now and opens the implicit
    // transaction when needed; afterwards counts the write.
    void beforeWrite(Session& session);
    void afterWrite();
    // Commits the implicit transaction when it is due.
    void tick();
    // Commits the implicit transaction of every open engine now; raises the first failure after
    // trying them all.
    static void commitAllPending();

    // What tells a reader that the file changed: changes through this handle, commits by any
    // other handle or process, and rollbacks (which undo changes without counting any).
    long long totalChanges() const { return db_.totalChanges(); }
    long long rollbacks() const { return rollbacks_; }
    long long dataVersion();
    // The same counter as the pager last saw it, without running a statement: current as of
    // the latest read of the file by this handle.
    long long lastSeenDataVersion();

    // How long a commit that must happen now waits for other users of the file to let go of it;
    // answers the previous setting.
    static std::chrono::milliseconds setCommitWait(std::chrono::milliseconds wait);

    static constexpr int kImplicitWriteBatch = 2000;
    static constexpr std::chrono::milliseconds kImplicitInterval{500};
    static constexpr std::chrono::milliseconds kBusyTimeout{250};

private:
    enum class Patience { None, Usual, Long };

    Engine(std::filesystem::path hostFile, std::string displayPath);
    // Commits the gathered writes. Answers false when another user of the file held the commit
    // off: the writes stay gathered, and with `mustSucceed` 3218 is raised. Raises whenever the
    // engine had rolled them back instead.
    bool commitGathered(Patience patience, bool mustSucceed);
    // Runs COMMIT or ROLLBACK waiting as long as the patience says.
    void endTransaction(const char* sql, Patience patience);
    void removeParticipant(Session& session);
    void doomParticipants();
    void noteRollback();
    void noticeLostTransaction();
    void keepUntilCommitted();
    void letGoWhenCommitted();
    void retryWhileKept() noexcept;

    std::filesystem::path hostFile_;
    std::string displayPath_;
    sqlite::Database db_;
    StatementCache statements_;
    int sessions_ = 0;
    std::vector<Session*> participants_;
    bool explicitOpen_ = false;
    bool implicitOpen_ = false;
    bool commitRefused_ = false;  // the last commit of the gathered writes was held off
    bool kept_ = false;           // held by the registry until the gathered writes are committed
    std::exception_ptr lostWrites_;  // gathered writes the engine rolled back, not yet reported
    int implicitWrites_ = 0;
    std::chrono::steady_clock::time_point implicitSince_;
    long long rollbacks_ = 0;
};

}  // namespace riapri::db::detail
