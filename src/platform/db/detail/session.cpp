#include "platform/db/detail/session.h"

#include <exception>
#include <vector>

#include "platform/db/detail/cursor.h"
#include "platform/db/detail/engine.h"
#include "platform/db/detail/errors.h"

namespace riapri::db::detail {

Session::Session(std::shared_ptr<Engine> engine) : engine_(std::move(engine)) { engine_->join(); }

Session::~Session() { close(); }

Engine& Session::engine() const {
    if (!engine_) raiseConnectionClosed();
    return *engine_;
}

void Session::closeOrRaise() { end(true); }

void Session::close() noexcept {
    try {
        end(false);
    } catch (...) {
        // Released objects cannot report; gathered writes that could not be committed are kept
        // by the engine all the same.
    }
}

void Session::end(bool raise) {
    if (!engine_) return;
    const std::shared_ptr<Engine> engine = std::move(engine_);
    engine_.reset();
    const std::vector<Cursor*> open = std::move(cursors_);
    cursors_.clear();
    for (Cursor* cursor : open) cursor->closedByConnection();
    std::exception_ptr failure;
    if (transaction != TransactionState::None) {
        try {
            engine->rollback(*this);
        } catch (...) {
            failure = std::current_exception();
        }
        transaction = TransactionState::None;
    }
    try {
        engine->leave();
    } catch (...) {
        if (!failure) failure = std::current_exception();
    }
    if (failure && raise) std::rethrow_exception(failure);
}

}  // namespace riapri::db::detail
