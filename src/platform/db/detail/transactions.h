#pragma once

#include <cstdint>

#include <vector>

namespace riapri::db::detail {

class Engine;
class Session;

// The explicit transactions of the connections on one file, carried as one SQLite transaction:
// BEGIN at the first participant's BeginTrans, COMMIT when the last participant commits; a
// participant that wrote and rolls back rolls back all and dooms the others
// (docs/database-layer.md, "Transactions").
class Transactions {
public:
    explicit Transactions(Engine& engine) : engine_(engine) {}
    Transactions(const Transactions&) = delete;
    Transactions& operator=(const Transactions&) = delete;

    bool open() const { return open_; }
    // Which SQLite transaction is open: a number of its own for each, 0 when none is.
    std::uint64_t current() const { return open_ ? opened_ : 0; }
    void begin(Session& session);
    void commit(Session& session);
    void rollback(Session& session);
    // Before a write: raises when the session's transaction is doomed, or (3218) when others hold
    // a transaction the write would not be part of.
    void claimWrite(Session& session);
    // The engine rolled the transaction back by itself: every participant is doomed.
    void lost();

private:
    void remove(Session& session);
    void doomParticipants();
    // Commits the one SQLite transaction; when that fails, nothing of it is left.
    void commitAll();

    Engine& engine_;
    std::vector<Session*> participants_;
    bool open_ = false;
    std::uint64_t opened_ = 0;
};

}  // namespace riapri::db::detail
