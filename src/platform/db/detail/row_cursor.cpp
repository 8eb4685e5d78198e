/*
 * Reaches the rows of one table by rowid, either by stepping through the table's rowids with one
 * query per move or by walking a fixed list of keys. Each visit fetches the row's values with one
 * prepared query bound to its rowid. Field reads return a pending edit first and otherwise the
 * loaded cells. setFieldAt and addNew collect edits, and write() hands them to the RowWriter on
 * update() or before the next move. Each load records the transaction and the handle's change
 * count, so storesSame can skip a read again and leave out an update that would store the same
 * values.
 */
#include "platform/db/detail/row_cursor.h"

#include "platform/db/detail/engine.h"
#include "platform/db/detail/errors.h"
#include "platform/db/detail/session.h"
#include "platform/sqlite/identifier.h"

namespace riapri::db::detail {

// A result column with an empty origin falls back to its own name, so the writer gets exactly one
// name per result column, in result order.
std::vector<std::string> RowCursor::storedNames(const ColumnSet& columns) {
    std::vector<std::string> names;
    for (const ColumnInfo& info : columns.columns()) names.push_back(info.origin.empty() ? info.name : info.origin);
    return names;
}

// Members initialize in declaration order, which is what lets quotedTable_ use table_ and writer_
// use columns_; reordering the fields in the header would break this.
RowCursor::RowCursor(std::shared_ptr<Session> session, Source source, bool updatable, bool forwardOnly)
    : Cursor(std::move(session)),
      table_(std::move(source.table)),
      quotedTable_(sqlite::quoteIdentifier(table_)),
      fetchSql_(std::move(source.fetchSql)),
      wholeTable_(source.wholeTable),
      updatable_(updatable),
      forwardOnly_(forwardOnly),
      keys_(std::move(source.keys)),
      columns_(engine().statement(fetchSql_).columns()),
      writer_(table_, storedNames(*columns_)) {
    // One empty edit slot per result column; fieldAt and setFieldAt index edits_ and cells_ by the
    // same column number.
    edits_.resize(columns_->size());
    if (wholeTable_) {
        // LIMIT 1 in rowid order lets each move fetch one row and hold no list: for rowids 3, 7
        // and 12, the first query gives 3, and the next query bound to 3 gives 7.
        firstSql_ = "SELECT _rowid_ FROM " + quotedTable_ + " ORDER BY _rowid_ LIMIT 1";
        nextSql_ = "SELECT _rowid_ FROM " + quotedTable_ + " WHERE _rowid_>? ORDER BY _rowid_ LIMIT 1";
    }
    // With no first row onRow_ stays false, so an empty source opens at EOF instead of raising.
    if (const auto first = firstPosition()) visit(*first);
}

int RowCursor::column(std::string_view name) const {
    const int at = columns_->find(name);
    if (at < 0) raiseItemNotFound();
    return at;
}

std::optional<long long> RowCursor::firstPosition() {
    // Keyset positions are places 0 to size-1 in the list, so an empty keyset has no first
    // position.
    if (!wholeTable_) return keys_.empty() ? std::nullopt : std::optional<long long>(0);
    Engine& e = engine();
    StatementLease query = e.statement(firstSql_);
    return e.guard([&]() -> std::optional<long long> {
        if (!query->step()) return std::nullopt;
        return query->getInt(0);
    });
}

std::optional<long long> RowCursor::nextPosition(long long position) {
    if (!wholeTable_) {
        // With a keyset of 3 keys, position 2 gives 3 >= 3: no next row.
        if (position + 1 >= static_cast<long long>(keys_.size())) return std::nullopt;
        return position + 1;
    }
    Engine& e = engine();
    StatementLease query = e.statement(nextSql_);
    return e.guard([&]() -> std::optional<long long> {
        // Bound to the current rowid, the query finds the next greater one even when the current
        // row has been deleted since.
        query->bind(1, position);
        if (!query->step()) return std::nullopt;
        return query->getInt(0);
    });
}

long long RowCursor::rowidAt(long long position) const {
    return wholeTable_ ? position : keys_[static_cast<std::size_t>(position)];
}

void RowCursor::visit(long long position) {
    position_ = position;
    rowid_ = rowidAt(position);
    onRow_ = true;
    load();
}

// Const so that reads can fill the cache. A row deleted since it was listed sets rowMissing_ and
// leaves cells_ empty.
void RowCursor::load() const {
    Engine& e = engine();
    StatementLease query = e.statement(fetchSql_);
    e.guard([&] {
        query->bind(1, rowid_);
        rowMissing_ = !query->step();
        loaded_ = true;
        readInTransaction_ = e.transaction();
        changesWhenRead_ = e.database().totalChanges();
        cells_.clear();
        if (rowMissing_) return;
        cells_.reserve(columns_->size());
        for (std::size_t i = 0; i < columns_->size(); ++i) cells_.push_back(readCell(*query, static_cast<int>(i)));
    });
}

void RowCursor::storePending() {
    // A pending edit or new row is stored before any move, as an implicit update.
    if (editing_ || adding_) write();
}

void RowCursor::moveFirst() {
    storePending();
    const auto first = firstPosition();
    if (!first) {
        onRow_ = false;
        raiseNoCurrentRecord();
    }
    visit(*first);
}

void RowCursor::moveNext() {
    storePending();
    // Moving on from EOF raises; reaching the end only sets EOF, and position_ keeps the last
    // place.
    if (!onRow_) raiseNoCurrentRecord();
    if (const auto next = nextPosition(position_)) {
        visit(*next);
    } else {
        onRow_ = false;
    }
}

long RowCursor::recordCount() {
    if (!wholeTable_) return static_cast<long>(keys_.size());
    // A forward-only whole table answers -1 instead of counting; otherwise count(*) runs on each
    // call.
    if (forwardOnly_) return -1;
    Engine& e = engine();
    StatementLease query = e.statement("SELECT count(*) FROM " + quotedTable_);
    return e.guard([&] {
        query->step();
        return static_cast<long>(query->getInt(0));
    });
}

Value RowCursor::fieldAt(int at) const {
    if (at < 0 || static_cast<std::size_t>(at) >= columns_->size()) raiseItemNotFound();
    const auto i = static_cast<std::size_t>(at);
    const ColumnKind kind = (*columns_)[i].kind;
    // A new row has nothing loaded: unset fields read as Null.
    if (adding_) return edits_[i] ? toValue(*edits_[i], kind) : Null;
    // The row must be loaded before rowMissing_ is tested, because only a load can find that the
    // row has gone.
    if (onRow_) ensureLoaded();
    if (!onRow_ || rowMissing_) raiseNoCurrentRecord();
    // A pending edit wins over the stored value.
    if (edits_[i]) return toValue(*edits_[i], kind);
    return toValue(cells_[i], kind);
}

void RowCursor::setFieldAt(int at, const Value& value) {
    if (at < 0 || static_cast<std::size_t>(at) >= columns_->size()) raiseItemNotFound();
    if (!updatable_) raiseNotUpdatable();
    // Loading first means an edit is refused on a row deleted since it was visited.
    if (!adding_ && onRow_) ensureLoaded();
    if (!adding_ && (!onRow_ || rowMissing_)) raiseNoCurrentRecord();
    const auto i = static_cast<std::size_t>(at);
    edits_[i] = toCell(value, (*columns_)[i].kind);
    // While adding, edits belong to the new row, so editing_ stays false.
    if (!adding_) editing_ = true;
}

void RowCursor::addNew() {
    if (!updatable_) raiseNotUpdatable();
    storePending();
    // Pending edits were stored by storePending, so the new row starts with every slot empty.
    for (auto& edit : edits_) edit.reset();
    adding_ = true;
}

void RowCursor::update() {
    if (!updatable_) raiseNotUpdatable();
    // With nothing pending, update() writes nothing.
    if (!editing_ && !adding_) return;
    write();
}

bool RowCursor::storesSame() const {
    // Compared with the row as it is stored now, not as it was read before the edits: a write
    // made since then (by this program, another connection to the file, or a trigger) counts. Read
    // inside the transaction still open, with no change through the file's handle since, no other
    // user could have written it: it is not read again.
    Engine& e = engine();
    // A zero stamp never counts as read inside a transaction, so the row is read again.
    if (readInTransaction_ == 0 || readInTransaction_ != e.transaction() ||
        changesWhenRead_ != e.database().totalChanges()) {
        load();
    }
    if (rowMissing_) return false;  // the update itself raises
    for (std::size_t i = 0; i < edits_.size(); ++i) {
        // Only the columns that were set are compared; empty slots keep their stored values.
        if (edits_[i] && !sameCell(*edits_[i], cells_[i])) return false;
    }
    return true;
}

void RowCursor::write() {
    Engine& e = engine();
    if (adding_) {
        rowid_ = writer_.insert(e, session(), edits_);
        // The new position follows the kind of walk: the rowid itself, or a place appended to the
        // keyset, so with 4 keys the new row is at place 4.
        if (wholeTable_) {
            position_ = rowid_;
        } else {
            keys_.push_back(rowid_);
            position_ = static_cast<long long>(keys_.size()) - 1;
        }
        onRow_ = true;
    } else if (!storesSame()) {
        writer_.update(e, session(), rowid_, edits_);
    }
    for (auto& edit : edits_) edit.reset();
    editing_ = false;
    adding_ = false;
    // The next read fetches the row again, so defaults or trigger changes from the write show.
    loaded_ = false;
}

// Drops the held rows and edits without raising, which leaves nothing pending to write.
void RowCursor::release() noexcept {
    keys_.clear();
    cells_.clear();
    edits_.clear();
    editing_ = adding_ = false;
}

}  // namespace riapri::db::detail
