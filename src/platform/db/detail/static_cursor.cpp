/*
 * Serves rows already read into memory as a read-only cursor. Moves walk a position index over the
 * vector, and field reads convert the stored cell by its column's kind. Every write raises. The
 * position starts at 0, so a cursor with rows stands on its first row before any move.
 */
#include "platform/db/detail/static_cursor.h"

#include "platform/db/detail/errors.h"

namespace riapri::db::detail {

StaticCursor::StaticCursor(std::shared_ptr<Session> session, std::shared_ptr<const ColumnSet> columns,
                           std::vector<Row> rows, bool forwardOnly)
    : Cursor(std::move(session)), columns_(std::move(columns)), rows_(std::move(rows)), forwardOnly_(forwardOnly) {}

void StaticCursor::moveFirst() {
    if (rows_.empty()) raiseNoCurrentRecord();
    position_ = 0;
}

// At EOF this raises; from the last row it steps to rows_.size(), where isEOF turns true.
void StaticCursor::moveNext() {
    if (isEOF()) raiseNoCurrentRecord();
    ++position_;
}

// A forward-only cursor answers -1 instead of its count.
long StaticCursor::recordCount() { return forwardOnly_ ? -1 : static_cast<long>(rows_.size()); }

int StaticCursor::column(std::string_view name) const {
    const int at = columns_->find(name);
    if (at < 0) raiseItemNotFound();
    return at;
}

Value StaticCursor::fieldAt(int at) const {
    if (at < 0 || static_cast<std::size_t>(at) >= columns_->size()) raiseItemNotFound();
    if (isEOF()) raiseNoCurrentRecord();
    return toValue(rows_[position_][static_cast<std::size_t>(at)], (*columns_)[static_cast<std::size_t>(at)].kind);
}

void StaticCursor::setFieldAt(int at, const Value&) {
    if (at < 0 || static_cast<std::size_t>(at) >= columns_->size()) raiseItemNotFound();
    raiseNotUpdatable();
}

void StaticCursor::addNew() { raiseNotUpdatable(); }
void StaticCursor::update() { raiseNotUpdatable(); }

void StaticCursor::release() noexcept { rows_.clear(); }

}  // namespace riapri::db::detail
