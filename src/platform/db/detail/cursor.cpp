/*
 * Carries the life cycle common to every cursor kind: it registers with its session when built,
 * and leaves the open state once, closed either by its caller or by the connection.
 */
#include "platform/db/detail/cursor.h"

#include "platform/db/detail/errors.h"
#include "platform/db/detail/session.h"

namespace riapri::db::detail {

Cursor::Cursor(std::shared_ptr<Session> session) : session_(std::move(session)) { session_->attach(this); }

Cursor::~Cursor() {
    // A cursor that was closed has already detached, so only an open one detaches here.
    if (open_) session_->detach(this);
}

Engine& Cursor::engine() const { return session_->engine(); }

void Cursor::close() {
    if (!open_) raiseObjectClosed();
    open_ = false;
    session_->detach(this);
    release();
}

void Cursor::closedByConnection() noexcept {
    if (!open_) return;
    open_ = false;
    release();
}

}  // namespace riapri::db::detail
