/*
 * Gives a move-only, ADO-style Recordset over an owned cursor: Open makes the cursor through the
 * connection's session, and every other call forwards to it through cursor(), which raises for a
 * closed recordset.
 */
#include "platform/db/recordset.h"

#include "platform/db/connection.h"
#include "platform/db/detail/cursor.h"
#include "platform/db/detail/errors.h"
#include "platform/db/detail/open_cursor.h"

namespace riapri::db {

Recordset::Recordset() = default;
Recordset::Recordset(std::unique_ptr<detail::Cursor> cursor) : cursor_(std::move(cursor)) {}
Recordset::~Recordset() = default;
Recordset::Recordset(Recordset&&) noexcept = default;
Recordset& Recordset::operator=(Recordset&&) noexcept = default;

detail::Cursor& Recordset::cursor() const {
    // With no cursor or a closed one, every forwarding method raises the closed-object error.
    if (!cursor_ || !cursor_->isOpen()) detail::raiseObjectClosed();
    return *cursor_;
}

void Recordset::Open(std::string_view source, Connection& connection, CursorType cursorType, LockType lock,
                     CommandType options) {
    if (State() == ObjectState::Open) detail::raiseObjectOpen();
    if (connection.State() != ObjectState::Open) detail::raiseConnectionClosed();
    // The old closed cursor is freed first, so if openCursor throws the recordset is left with
    // none.
    cursor_.reset();
    cursor_ = detail::openCursor(connection.session(), source, cursorType, lock, options);
}

ObjectState Recordset::State() const { return cursor_ && cursor_->isOpen() ? ObjectState::Open : ObjectState::Closed; }

void Recordset::Close() { cursor().close(); }
void Recordset::MoveFirst() { cursor().moveFirst(); }
void Recordset::MoveNext() { cursor().moveNext(); }
bool Recordset::IsEOF() const { return cursor().isEOF(); }
long Recordset::RecordCount() const { return cursor().recordCount(); }
Value Recordset::Field(std::string_view name) const { return cursor().field(name); }
void Recordset::SetField(std::string_view name, const Value& value) { cursor().setField(name, value); }
int Recordset::FieldIndex(std::string_view name) const { return cursor().column(name); }
Value Recordset::Field(int column) const { return cursor().fieldAt(column); }
void Recordset::SetField(int column, const Value& value) { cursor().setFieldAt(column, value); }
void Recordset::AddNew() { cursor().addNew(); }
void Recordset::Update() { cursor().update(); }

}  // namespace riapri::db
