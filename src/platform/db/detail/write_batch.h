#pragma once

#include <chrono>
#include <exception>

namespace riapri::db::detail {

class Engine;

// How long a call waits while another user holds the file: not at all, as long as an ordinary
// call (Engine::kBusyTimeout), or as long as a commit that must happen now (Engine::kCommitWait).
enum class Patience { None, Usual, Long };

// The writes made outside an explicit transaction, gathered into one SQLite transaction that is
// committed in batches: at the next BeginTrans, when the last connection closes, on request, and
// otherwise once the batch is old or large enough (docs/database-layer.md, "Writes outside a
// transaction"). The batch's age is taken from the layer's clock (engine_clock.h).
class WriteBatch {
public:
    explicit WriteBatch(Engine& engine) : engine_(engine) {}
    WriteBatch(const WriteBatch&) = delete;
    WriteBatch& operator=(const WriteBatch&) = delete;

    bool open() const { return open_; }
    // Opens the batch, when it is not, before a write.
    void beforeWrite();
    // Counts a write, and commits the batch when it is due.
    void afterWrite();
    // Commits the batch when it is due. Once a commit was held off by another user of the file,
    // every call tries again without waiting.
    void tick();
    // Takes over the transaction the engine has open: the work of participants that committed,
    // when the last participant only read.
    void adoptOpenTransaction();
    // Commits the batch now. Answers false when another user of the file held the commit off:
    // the writes stay gathered and, with `mustSucceed`, 3218 is raised (when no connection is
    // left, the engine is kept until they are committed). Raises whenever the engine had rolled
    // them back instead.
    bool commit(Patience patience, bool mustSucceed);
    // The engine rolled the batch back by itself.
    void lost();
    // For an engine kept after its last connection: tries to commit without waiting; writes the
    // engine gave up are raised by the next commit asked for.
    void retryWhileKept() noexcept;

private:
    void start();
    void committed();
    void keep();
    void letGo();

    Engine& engine_;
    bool open_ = false;
    bool refused_ = false;           // the last commit was held off
    bool kept_ = false;              // the registry keeps the engine until the writes are committed
    std::exception_ptr lostWrites_;  // writes the engine gave up, not yet reported
    int writes_ = 0;
    std::chrono::steady_clock::time_point since_;
};

}  // namespace riapri::db::detail
