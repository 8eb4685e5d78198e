#include "platform/db/detail/engine.h"

#include <sqlite3.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <fstream>
#include <map>
#include <mutex>
#include <utility>

#include "platform/db/detail/session.h"
#include "platform/sqlite/exception.h"

namespace riapri::db::detail {

namespace {

// Engines by canonical host path, while some connection holds them, and the engines kept after
// their last connection because their gathered writes could not be committed yet.
struct Registry {
    std::recursive_mutex mutex;  // an engine that fails while opening is let go under it
    std::map<std::string, std::weak_ptr<Engine>> engines;
    std::vector<std::shared_ptr<Engine>> kept;
};

Registry& registry() {
    static Registry instance;
    return instance;
}

std::chrono::milliseconds commitWait{5000};

bool hasSqliteHeader(const std::filesystem::path& file) {
    static constexpr char kMagic[16] = {'S', 'Q', 'L', 'i', 't', 'e', ' ', 'f', 'o', 'r', 'm', 'a', 't', ' ', '3', '\0'};
    std::ifstream in(file, std::ios::binary);
    std::array<char, 100> header{};
    if (!in.read(header.data(), header.size())) return false;
    return std::memcmp(header.data(), kMagic, sizeof kMagic) == 0;
}

sqlite::Database openFile(const std::filesystem::path& file) {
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

std::shared_ptr<Engine> Engine::open(const std::filesystem::path& hostFile, const std::string& displayPath) {
    std::error_code error;
    const std::filesystem::path canonical = std::filesystem::canonical(hostFile, error);
    if (error) raiseCouldNotFindFile(displayPath);
    auto& reg = registry();
    std::lock_guard lock(reg.mutex);
    // Engines kept for their gathered writes try again whenever a connection opens, so that a
    // file another process held at the time is not left waiting for the end of the program.
    for (const auto& kept : std::vector<std::shared_ptr<Engine>>(reg.kept)) kept->retryWhileKept();
    auto& slot = reg.engines[canonical.string()];
    if (auto existing = slot.lock()) return existing;
    if (!hasSqliteHeader(canonical)) raiseUnrecognizedFormat(displayPath);
    try {
        std::shared_ptr<Engine> engine(new Engine(canonical, displayPath));
        slot = engine;
        return engine;
    } catch (const sqlite::Exception& failure) {
        raiseFromSqlite(failure, Phase::Run, displayPath);
    }
}

Engine::Engine(std::filesystem::path hostFile, std::string displayPath)
    : hostFile_(std::move(hostFile)), displayPath_(std::move(displayPath)), db_(openFile(hostFile_)), statements_(db_) {
    db_.setBusyTimeout(static_cast<int>(kBusyTimeout.count()));
    // Reading the schema proves the file is a database.
    db_.exec("SELECT count(*) FROM sqlite_master");
    // The folder copies rely on the file alone holding the data: no write-ahead log beside it.
    try {
        db_.exec("PRAGMA journal_mode=DELETE");
    } catch (const sqlite::Exception&) {
        // Another process holds the file in its own mode; the default stays for this handle.
    }
    db_.exec("PRAGMA synchronous=FULL");
    // Keep changed pages in memory until commit where possible, so that the file itself holds
    // only committed data while a transaction is open.
    db_.exec("PRAGMA cache_spill=25600");
    // Archives are read at random by article: a page cache of 32 MiB and reads through a memory
    // map spare most reads from the file.
    db_.exec("PRAGMA cache_size=-32768");
    db_.exec("PRAGMA mmap_size=268435456");
}

// Reached when the last connection has gone and nothing is left to commit, or at the end of the
// program for an engine still kept for its gathered writes. The registry is not touched here: at
// the end of the program it may be going away itself.
Engine::~Engine() {
    statements_.clear();
    try {
        if (explicitOpen_) db_.exec("ROLLBACK");
        if (implicitOpen_) endTransaction("COMMIT", Patience::Long);
    } catch (...) {
        // Nothing is left to tell; closing the handle rolls back what could not be committed.
    }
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
    noticeLostTransaction();
    raiseFromSqlite(failure, phase, displayPath_);
}

// Some failures (a full disk, an I/O error, a trigger's RAISE(ROLLBACK)) make the engine roll
// back the whole transaction by itself; the bookkeeping must follow, or later writes would each
// be committed on their own.
void Engine::noticeLostTransaction() {
    if ((!explicitOpen_ && !implicitOpen_) || db_.inTransaction()) return;
    if (explicitOpen_) {
        explicitOpen_ = false;
        doomParticipants();
    }
    implicitOpen_ = false;
    commitRefused_ = false;
    noteRollback();
}

// A rollback undoes changes without counting any, and may undo a change of the schema.
void Engine::noteRollback() {
    ++rollbacks_;
    schemaMayHaveChanged();
}

void Engine::doomParticipants() {
    for (Session* other : participants_) other->transaction = TransactionState::Doomed;
    participants_.clear();
}

void Engine::leave() {
    if (--sessions_ > 0) return;
    commitGathered(Patience::Long, true);
}

void Engine::begin(Session& session) {
    if (session.transaction != TransactionState::None) raiseTransactionActive();
    if (!explicitOpen_) {
        commitGathered(Patience::Long, true);
        try {
            db_.exec("BEGIN");
        } catch (const sqlite::Exception& failure) {
            fail(failure, Phase::Run);
        }
        explicitOpen_ = true;
    }
    participants_.push_back(&session);
    session.transaction = TransactionState::Active;
    session.wroteInTransaction = false;
}

void Engine::removeParticipant(Session& session) {
    participants_.erase(std::remove(participants_.begin(), participants_.end(), &session), participants_.end());
    session.transaction = TransactionState::None;
}

void Engine::endTransaction(const char* sql, Patience patience) {
    const std::chrono::milliseconds wait = patience == Patience::Long   ? commitWait
                                           : patience == Patience::None ? std::chrono::milliseconds(0)
                                                                        : kBusyTimeout;
    if (wait != kBusyTimeout) db_.setBusyTimeout(static_cast<int>(wait.count()));
    try {
        db_.exec(sql);
    } catch (const sqlite::Exception&) {
        if (wait != kBusyTimeout) db_.setBusyTimeout(static_cast<int>(kBusyTimeout.count()));
        throw;
    }
    if (wait != kBusyTimeout) db_.setBusyTimeout(static_cast<int>(kBusyTimeout.count()));
}

void Engine::commit(Session& session) {
    if (session.transaction == TransactionState::None) raiseNoTransaction();
    if (session.transaction == TransactionState::Doomed) {
        session.transaction = TransactionState::None;
        raiseTransactionAborted();
    }
    removeParticipant(session);
    if (!participants_.empty()) return;
    explicitOpen_ = false;
    try {
        endTransaction("COMMIT", Patience::Long);
    } catch (const sqlite::Exception& failure) {
        // A commit that cannot finish leaves nothing half done.
        try {
            if (db_.inTransaction()) db_.exec("ROLLBACK");
        } catch (const sqlite::Exception&) {
        }
        noteRollback();
        fail(failure, Phase::Run);
    }
}

void Engine::rollback(Session& session) {
    if (session.transaction == TransactionState::None) raiseNoTransaction();
    if (session.transaction == TransactionState::Doomed) {
        session.transaction = TransactionState::None;
        return;
    }
    const bool wrote = session.wroteInTransaction;
    removeParticipant(session);
    if (!wrote && !participants_.empty()) return;
    explicitOpen_ = false;
    if (wrote) {
        doomParticipants();
        noteRollback();
        try {
            db_.exec("ROLLBACK");
        } catch (const sqlite::Exception& failure) {
            fail(failure, Phase::Run);
        }
        return;
    }
    // The last participant only read: what is left belongs to participants that committed. It
    // is handled like writes made outside a transaction, so that a reader holding the file now
    // delays it rather than losing it.
    implicitOpen_ = true;
    implicitWrites_ = 0;
    implicitSince_ = std::chrono::steady_clock::now();
    commitGathered(Patience::Usual, false);
}

void Engine::beforeWrite(Session& session) {
    if (session.transaction == TransactionState::Doomed) raiseTransactionAborted();
    if (session.transaction == TransactionState::Active) {
        session.wroteInTransaction = true;
        return;
    }
    if (explicitOpen_) raiseLocked();
    if (implicitOpen_) return;
    try {
        db_.exec("BEGIN");
    } catch (const sqlite::Exception& failure) {
        fail(failure, Phase::Run);
    }
    implicitOpen_ = true;
    implicitWrites_ = 0;
    implicitSince_ = std::chrono::steady_clock::now();
}

void Engine::afterWrite() {
    if (!implicitOpen_) return;
    ++implicitWrites_;
    tick();
}

void Engine::tick() {
    if (!implicitOpen_) return;
    // Once held off, every use tries again without waiting: the engine keeps new readers out
    // until it has committed, so it must not stay in that state longer than it has to.
    if (commitRefused_) {
        commitGathered(Patience::None, false);
    } else if (implicitWrites_ >= kImplicitWriteBatch ||
               std::chrono::steady_clock::now() - implicitSince_ >= kImplicitInterval) {
        commitGathered(Patience::Usual, false);
    }
}

bool Engine::commitGathered(Patience patience, bool mustSucceed) {
    if (lostWrites_) {
        letGoWhenCommitted();
        std::rethrow_exception(std::exchange(lostWrites_, nullptr));
    }
    if (!implicitOpen_) return true;
    try {
        endTransaction("COMMIT", patience);
    } catch (const sqlite::Exception& failure) {
        if (!db_.inTransaction()) {
            // The engine gave the writes up: that must be known.
            implicitOpen_ = false;
            commitRefused_ = false;
            noteRollback();
            letGoWhenCommitted();
            fail(failure, Phase::Run);
        }
        commitRefused_ = true;
        if (!mustSucceed) return false;
        if (sessions_ == 0) keepUntilCommitted();
        fail(failure, Phase::Run);
    }
    implicitOpen_ = false;
    commitRefused_ = false;
    letGoWhenCommitted();
    return true;
}

void Engine::keepUntilCommitted() {
    if (kept_) return;
    auto& reg = registry();
    std::lock_guard lock(reg.mutex);
    reg.kept.push_back(shared_from_this());
    kept_ = true;
}

// The caller holds a reference of its own, so the engine outlives the registry's letting go.
void Engine::letGoWhenCommitted() {
    if (!kept_) return;
    auto& reg = registry();
    std::lock_guard lock(reg.mutex);
    reg.kept.erase(std::remove(reg.kept.begin(), reg.kept.end(), shared_from_this()), reg.kept.end());
    kept_ = false;
}

void Engine::retryWhileKept() noexcept {
    try {
        commitGathered(Patience::None, false);
    } catch (...) {
        // Writes the engine gave up: raised by the next commit asked for, so the engine stays.
        lostWrites_ = std::current_exception();
        keepUntilCommitted();
    }
}

void Engine::commitAllPending() {
    std::vector<std::shared_ptr<Engine>> open;
    {
        auto& reg = registry();
        std::lock_guard lock(reg.mutex);
        for (auto it = reg.engines.begin(); it != reg.engines.end();) {
            if (auto alive = it->second.lock()) {
                open.push_back(std::move(alive));
                ++it;
            } else {
                it = reg.engines.erase(it);
            }
        }
    }
    std::exception_ptr first;
    for (auto& engine : open) {
        try {
            engine->commitGathered(Patience::Long, true);
        } catch (...) {
            if (!first) first = std::current_exception();
        }
    }
    if (first) std::rethrow_exception(first);
}

std::chrono::milliseconds Engine::setCommitWait(std::chrono::milliseconds wait) {
    return std::exchange(commitWait, wait);
}

long long Engine::lastSeenDataVersion() {
    unsigned int version = 0;
    if (sqlite3_file_control(db_.handle(), "main", SQLITE_FCNTL_DATA_VERSION, &version) != SQLITE_OK) return -1;
    return version;
}

long long Engine::dataVersion() {
    StatementLease pragma = statement("PRAGMA data_version");
    try {
        pragma->step();
        return pragma->getInt(0);
    } catch (const sqlite::Exception& failure) {
        fail(failure, Phase::Run);
    }
}

}  // namespace riapri::db::detail
