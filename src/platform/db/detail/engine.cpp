#include "platform/db/detail/engine.h"

#include <sqlite3.h>

#include <algorithm>
#include <array>
#include <atomic>

#include "platform/db/engine_clock.h"

namespace riapri::db::detail {

namespace {

std::atomic<bool> readOnlyEverywhere{false};

sqlite::Database openFile(const std::filesystem::path& file, bool readOnly) {
    if (readOnly) return sqlite::Database(file, sqlite::Database::Mode::ReadOnly);
    try {
        return sqlite::Database(file, sqlite::Database::Mode::ReadWrite);
    } catch (const sqlite::Exception& failure) {
        if (failure.code() != SQLITE_READONLY && failure.code() != SQLITE_CANTOPEN && failure.code() != SQLITE_PERM) {
            throw;
        }
        return sqlite::Database(file, sqlite::Database::Mode::ReadOnly);
    }
}

}  // namespace

void openEveryDatabaseReadOnly() { readOnlyEverywhere = true; }

Engine::Engine(const std::filesystem::path& hostFile, std::string displayPath, bool readOnly)
    : displayPath_(std::move(displayPath)), db_(openFile(hostFile, readOnly || readOnlyEverywhere)), statements_(db_) {
    // Waiting for other users of the file goes by the layer's clock.
    sqlite3_busy_handler(db_.handle(), &Engine::onBusy, this);
    // Reading the schema proves the file is a database.
    db_.exec("SELECT count(*) FROM sqlite_master");
    // The folder copies rely on the file alone holding the data: no write-ahead log beside it.
    try {
        if (!readOnly && !readOnlyEverywhere) db_.exec("PRAGMA journal_mode=DELETE");
    } catch (const sqlite::Exception&) {
        // Another process holds the file in its own mode; the default stays for this handle.
    }
    // A connection that only reads refuses a write, even where the file is read from a private copy.
    if (readOnly) db_.exec("PRAGMA query_only=1");
    db_.exec("PRAGMA synchronous=FULL");
    // Deleted rows are zeroed in the pages that are written anyway, but freed pages are not
    // overwritten: emptying a year's movements would otherwise journal and rewrite most of the
    // file. What such pages still hold is in the closing year's archive and the safety copy.
    db_.exec("PRAGMA secure_delete=FAST");
    // Keep changed pages in memory until commit where possible, so that the file itself holds
    // only committed data while a transaction is open.
    db_.exec("PRAGMA cache_spill=25600");
    // Archives are read at random by article: a page cache of 32 MiB spares most reads from the
    // file. No memory map: it saved no time on a whole run, and its pages would count in the
    // program's memory as the archives grow.
    db_.exec("PRAGMA cache_size=-32768");
}

// Reached when the last connection has gone; each rolled its transaction back when it closed.
Engine::~Engine() {
    statements_.clear();
    try {
        if (transactions_.open()) db_.exec("ROLLBACK");
    } catch (...) {
        // Nothing is left to tell; closing the handle rolls back all the same.
    }
}

// Called by the engine while another user holds the file: waits a little by the layer's clock
// and tries again, until the call has waited as long as its patience allows.
int Engine::onBusy(void* engine, int attempt) {
    static constexpr std::array<int, 8> kSteps = {1, 2, 5, 10, 15, 20, 25, 50};
    auto& self = *static_cast<Engine*>(engine);
    EngineClock& clock = engineClock();
    if (attempt == 0) self.busySince_ = clock.now();
    const auto waited = std::chrono::duration_cast<std::chrono::milliseconds>(clock.now() - self.busySince_);
    if (waited >= self.patience_) return 0;
    const auto step = std::chrono::milliseconds(kSteps[std::min<std::size_t>(attempt, kSteps.size() - 1)]);
    clock.wait(std::min(step, self.patience_ - waited));
    return 1;
}

void Engine::execWaiting(const char* sql, Patience patience) {
    patience_ = patience == Patience::Long ? kCommitWait : kBusyTimeout;
    try {
        db_.exec(sql);
    } catch (const sqlite::Exception&) {
        patience_ = kBusyTimeout;
        throw;
    }
    patience_ = kBusyTimeout;
}

StatementLease Engine::statement(std::string_view sql) {
    try {
        StatementLease lease = statements_.lease(sql);
        if (lease->tail().find_first_not_of(" \t\r\n;") != std::string::npos) raiseCharactersAfterEnd();
        return lease;
    } catch (const sqlite::Exception& failure) {
        fail(failure, Phase::Prepare);
    }
}

void Engine::fail(const sqlite::Exception& failure, Phase phase) {
    // Some failures (a full disk, an I/O error, a trigger's RAISE(ROLLBACK)) make the engine roll
    // back the whole transaction by itself; the bookkeeping must follow, or later writes would
    // each be committed on their own.
    if (transactions_.open() && !db_.inTransaction()) {
        transactions_.lost();
        noteRollback();
    }
    raiseFromSqlite(failure, phase, displayPath_);
}

}  // namespace riapri::db::detail
