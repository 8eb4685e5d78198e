#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "platform/db/detail/errors.h"
#include "platform/db/detail/statement_cache.h"
#include "platform/db/detail/transactions.h"
#include "platform/sqlite/database.h"
#include "platform/sqlite/exception.h"

namespace riapri::db::detail {

class Session;

// From now on every engine opens its file read-only (see db::openEveryDatabaseReadOnly).
void openEveryDatabaseReadOnly();

// How long a call waits while another user holds the file: as long as an ordinary call
// (Engine::kBusyTimeout), or as long as a commit (Engine::kCommitWait).
enum class Patience { Usual, Long };

// The one engine handle of a database file, shared by every connection open on it (found by the
// registry, engine_registry.h). It holds the handle and its prepared statements, is the one
// place where the engine's failures become the layer's errors, and carries the file's explicit
// transactions (transactions.h). The rules are in docs/database-layer.md.
// Thread rule: an Engine is not synchronised: the connections sharing it are used by one thread at
// a time, and no thread that reads beside the run reaches it (it opens a sqlite::Database of its
// own instead).
class Engine {
public:
    // How long an ordinary call waits while another user holds the file.
    static constexpr std::chrono::milliseconds kBusyTimeout{250};
    // How long a commit waits.
    static constexpr std::chrono::milliseconds kCommitWait{5000};

    // Opens the handle of an existing database file; `displayPath` names it in errors. Engine
    // failures come through as sqlite::Exception. `readOnly`: the file is opened so that nothing
    // of it changes (sqlite::Database::Mode::ReadOnly, its journal mode left as it is), as every
    // file is after openEveryDatabaseReadOnly.
    Engine(const std::filesystem::path& hostFile, std::string displayPath, bool readOnly = false);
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

    // Runs work on the handle; an engine failure inside it raises the layer's error instead.
    template <class Work>
    decltype(auto) guard(Work&& work) {
        try {
            return work();
        } catch (const sqlite::Exception& failure) {
            fail(failure, Phase::Run);
        }
    }
    // Raises the layer's error for an engine failure, after taking note of a transaction the
    // engine rolled back by itself.
    [[noreturn]] void fail(const sqlite::Exception& failure, Phase phase);
    // Runs BEGIN, COMMIT or ROLLBACK, waiting as long as the patience says for other users of the
    // file; engine failures come through as sqlite::Exception.
    void execWaiting(const char* sql, Patience patience);

    // The open SQLite transaction's number (Transactions::current), 0 outside one.
    std::uint64_t transaction() const { return transactions_.current(); }
    void begin(Session& session) { transactions_.begin(session); }
    void commit(Session& session) { transactions_.commit(session); }
    void rollback(Session& session) { transactions_.rollback(session); }
    // Before every write: raises when the session may not write now (transactions.h). Outside a
    // transaction the write commits on its own.
    void beforeWrite(Session& session) { transactions_.claimWrite(session); }
    // A rollback may undo a change of the schema.
    void noteRollback() { schemaMayHaveChanged(); }

private:
    static int onBusy(void* engine, int attempt);

    std::string displayPath_;
    sqlite::Database db_;
    StatementCache statements_;
    std::chrono::milliseconds patience_ = kBusyTimeout;
    std::chrono::steady_clock::time_point busySince_{};
    Transactions transactions_{*this};
};

}  // namespace riapri::db::detail
