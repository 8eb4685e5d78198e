#include "platform/db/detail/engine.h"

#include <sqlite3.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <fstream>
#include <map>
#include <mutex>

#include "platform/db/detail/session.h"
#include "platform/sqlite/exception.h"

namespace riapri::db::detail {

namespace {

// Engines by canonical host path, while some connection holds them.
struct Registry {
    std::recursive_mutex mutex;  // an engine that fails while opening is let go under it
    std::map<std::string, std::weak_ptr<Engine>> engines;
};

Registry& registry() {
    static Registry instance;
    return instance;
}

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
    db_.setBusyTimeout(250);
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

Engine::~Engine() {
    statements_.clear();
    try {
        if (explicitOpen_) db_.exec("ROLLBACK");
        commitImplicit(true);
    } catch (...) {
        // Closing the handle rolls back whatever could not be committed.
    }
    auto& reg = registry();
    std::lock_guard lock(reg.mutex);
    const auto found = reg.engines.find(hostFile_.string());
    if (found != reg.engines.end() && found->second.expired()) reg.engines.erase(found);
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

void Engine::fail(const sqlite::Exception& failure, Phase phase) const { raiseFromSqlite(failure, phase, displayPath_); }

void Engine::begin(Session& session) {
    if (session.transaction != TransactionState::None) raiseTransactionActive();
    if (!explicitOpen_) {
        commitImplicit(true);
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
        db_.exec("COMMIT");
    } catch (const sqlite::Exception& failure) {
        // A commit that cannot finish leaves nothing half done.
        try {
            db_.exec("ROLLBACK");
        } catch (const sqlite::Exception&) {
        }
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
    // The last participant only read: what is left belongs to participants that committed.
    const char* end = wrote ? "ROLLBACK" : "COMMIT";
    for (Session* other : participants_) other->transaction = TransactionState::Doomed;
    participants_.clear();
    try {
        db_.exec(end);
    } catch (const sqlite::Exception& failure) {
        try {
            db_.exec("ROLLBACK");
        } catch (const sqlite::Exception&) {
        }
        fail(failure, Phase::Run);
    }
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
    if (implicitWrites_ >= kImplicitWriteBatch || std::chrono::steady_clock::now() - implicitSince_ >= kImplicitInterval) {
        commitImplicit(false);
    }
}

void Engine::commitImplicit(bool mustSucceed) {
    if (!implicitOpen_) return;
    try {
        db_.exec("COMMIT");
        implicitOpen_ = false;
    } catch (const sqlite::Exception& failure) {
        // A reader elsewhere may hold the file for a moment: a periodic commit simply tries again
        // later; one that must happen now waits longer before giving up.
        if (!mustSucceed) return;
        db_.setBusyTimeout(5000);
        try {
            db_.exec("COMMIT");
            implicitOpen_ = false;
        } catch (const sqlite::Exception&) {
        }
        db_.setBusyTimeout(250);
        if (implicitOpen_) fail(failure, Phase::Run);
    }
}

void Engine::commitAllPending() {
    std::vector<std::shared_ptr<Engine>> open;
    {
        auto& reg = registry();
        std::lock_guard lock(reg.mutex);
        for (auto& [path, engine] : reg.engines) {
            if (auto alive = engine.lock()) open.push_back(std::move(alive));
        }
    }
    for (auto& engine : open) engine->commitImplicit(true);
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
