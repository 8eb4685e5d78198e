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

void Session::close() noexcept {
    if (!engine_) return;
    const std::vector<Cursor*> open = std::move(cursors_);
    cursors_.clear();
    for (Cursor* cursor : open) cursor->closedByConnection();
    if (transaction != TransactionState::None) {
        try {
            engine_->rollback(*this);
        } catch (...) {
            // The handle rolls back whatever it could not when it closes.
        }
    }
    engine_.reset();
}

}  // namespace riapri::db::detail
