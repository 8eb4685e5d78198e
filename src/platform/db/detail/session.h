#pragma once

#include <memory>
#include <vector>

namespace riapri::db::detail {

class Cursor;
class Engine;

enum class TransactionState { None, Active, Doomed };

// What one open connection holds: its share of the engine, its transaction, its recordsets.
// Recordsets keep the session alive, so that they can tell when their connection has closed.
class Session {
public:
    explicit Session(std::shared_ptr<Engine> engine);
    ~Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    bool isOpen() const { return engine_ != nullptr; }
    // Raises 3709 when the connection has closed.
    Engine& engine() const;
    // Closes the recordsets, rolls back an open transaction and lets go of the engine. The session
    // is closed afterwards in any case; `closeOrRaise` then raises what failed, `close` keeps
    // quiet.
    void closeOrRaise();
    void close() noexcept;

    void attach(Cursor* cursor) { cursors_.push_back(cursor); }
    void detach(Cursor* cursor) {
        // Few recordsets are open at once, and the latest is the likeliest to go first.
        for (auto it = cursors_.rbegin(); it != cursors_.rend(); ++it) {
            if (*it == cursor) {
                *it = cursors_.back();
                cursors_.pop_back();
                return;
            }
        }
    }

    TransactionState transaction = TransactionState::None;
    bool wroteInTransaction = false;

private:
    void end();

    std::shared_ptr<Engine> engine_;
    std::vector<Cursor*> cursors_;
};

}  // namespace riapri::db::detail
