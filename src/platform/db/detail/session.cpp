#include "platform/db/detail/session.h"

#include <vector>

#include "platform/db/detail/cursor.h"
#include "platform/db/detail/engine.h"
#include "platform/db/detail/errors.h"

namespace riapri::db::detail {

Session::Session(std::shared_ptr<Engine> engine) : engine_(std::move(engine)) {}

Session::~Session() { close(); }

Engine& Session::engine() const {
    if (!engine_) raiseConnectionClosed();
    return *engine_;
}

void Session::closeOrRaise() { end(); }

void Session::close() noexcept {
    try {
        end();
    } catch (...) {
        // Released objects cannot report; the session is closed all the same.
    }
}

void Session::end() {
    if (!engine_) return;
    const std::shared_ptr<Engine> engine = std::move(engine_);
    engine_.reset();
    const std::vector<Cursor*> open = std::move(cursors_);
    cursors_.clear();
    for (Cursor* cursor : open) cursor->closedByConnection();
    // The rollback leaves the session without a transaction whether it succeeds or raises.
    if (transaction != TransactionState::None) engine->rollback(*this);
}

}  // namespace riapri::db::detail
