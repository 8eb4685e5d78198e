#include "platform/db/detail/row_cursor.h"

#include <algorithm>
#include <limits>

#include "platform/db/detail/engine.h"
#include "platform/db/detail/errors.h"
#include "platform/db/detail/find_criteria.h"
#include "platform/db/detail/session.h"
#include "platform/sqlite/exception.h"

namespace riapri::db::detail {

std::string quoteName(std::string_view name) {
    std::string out = "\"";
    for (char c : name) {
        if (c == '"') out += '"';
        out += c;
    }
    out += '"';
    return out;
}

RowCursor::RowCursor(std::shared_ptr<Session> session, Source source, bool updatable, bool forwardOnly)
    : Cursor(std::move(session)),
      table_(std::move(source.table)),
      quotedTable_(quoteName(table_)),
      fetchSql_(std::move(source.fetchSql)),
      wholeTable_(source.wholeTable),
      updatable_(updatable),
      forwardOnly_(forwardOnly),
      keys_(std::move(source.keys)) {
    columns_ = engine().statement(fetchSql_).columns();
    edits_.resize(columns_->size());
    if (wholeTable_) {
        firstSql_ = "SELECT _rowid_ FROM " + quotedTable_ + " ORDER BY _rowid_ LIMIT 1";
        nextSql_ = "SELECT _rowid_ FROM " + quotedTable_ + " WHERE _rowid_>? ORDER BY _rowid_ LIMIT 1";
        previousSql_ = "SELECT _rowid_ FROM " + quotedTable_ + " WHERE _rowid_<? ORDER BY _rowid_ DESC LIMIT 1";
    }
    if (const auto first = firstPosition()) visit(*first);
}

int RowCursor::column(std::string_view name) const {
    const int at = columns_->find(name);
    if (at < 0) raiseItemNotFound();
    return at;
}

const std::string& RowCursor::storedName(int column) const {
    const ColumnInfo& info = (*columns_)[static_cast<std::size_t>(column)];
    return info.origin.empty() ? info.name : info.origin;
}

std::optional<long long> RowCursor::firstPosition() {
    if (!wholeTable_) return keys_.empty() ? std::nullopt : std::optional<long long>(0);
    Engine& e = engine();
    StatementLease query = e.statement(firstSql_);
    try {
        if (!query->step()) return std::nullopt;
        return query->getInt(0);
    } catch (const sqlite::Exception& failure) {
        e.fail(failure, Phase::Run);
    }
}

std::optional<long long> RowCursor::nextPosition(long long position, bool forward) {
    if (!wholeTable_) {
        const long long next = forward ? position + 1 : position - 1;
        if (next < 0 || next >= static_cast<long long>(keys_.size())) return std::nullopt;
        return next;
    }
    Engine& e = engine();
    StatementLease query = e.statement(forward ? nextSql_ : previousSql_);
    try {
        query->bind(1, position);
        if (!query->step()) return std::nullopt;
        return query->getInt(0);
    } catch (const sqlite::Exception& failure) {
        e.fail(failure, Phase::Run);
    }
}

long long RowCursor::rowidAt(long long position) const {
    return wholeTable_ ? position : keys_[static_cast<std::size_t>(position)];
}

void RowCursor::visit(long long position) {
    position_ = position;
    rowid_ = rowidAt(position);
    where_ = Where::Row;
    load();
}

void RowCursor::load() const {
    Engine& e = engine();
    StatementLease query = e.statement(fetchSql_);
    try {
        query->bind(1, rowid_);
        rowMissing_ = !query->step();
        loaded_ = true;
        cells_.clear();
        if (rowMissing_) return;
        cells_.reserve(columns_->size());
        for (std::size_t i = 0; i < columns_->size(); ++i) cells_.push_back(readCell(*query, static_cast<int>(i)));
    } catch (const sqlite::Exception& failure) {
        e.fail(failure, Phase::Run);
    }
}

void RowCursor::storePending() {
    if (editing_ || adding_) write();
}

void RowCursor::moveFirst() {
    storePending();
    const auto first = firstPosition();
    if (!first) {
        where_ = Where::Empty;
        raiseNoCurrentRecord();
    }
    visit(*first);
}

void RowCursor::moveNext() {
    storePending();
    if (where_ != Where::Row) raiseNoCurrentRecord();
    if (const auto next = nextPosition(position_)) {
        visit(*next);
    } else {
        where_ = Where::After;
    }
}

long RowCursor::recordCount() {
    if (!wholeTable_) return static_cast<long>(keys_.size());
    if (forwardOnly_) return -1;
    const FindIndex::Stamp now = currentStamp();
    if (count_ && countStamp_ == now) return *count_;
    Engine& e = engine();
    StatementLease query = e.statement("SELECT count(*) FROM " + quotedTable_);
    try {
        query->step();
        count_ = static_cast<long>(query->getInt(0));
    } catch (const sqlite::Exception& failure) {
        e.fail(failure, Phase::Run);
    }
    countStamp_ = now;
    return *count_;
}

Value RowCursor::field(std::string_view name) const {
    const int at = column(name);
    const auto i = static_cast<std::size_t>(at);
    const ColumnKind kind = (*columns_)[i].kind;
    if (adding_) return edits_[i] ? toValue(*edits_[i], kind) : Null;
    if (where_ == Where::Row) ensureLoaded();
    if (where_ != Where::Row || rowMissing_) raiseNoCurrentRecord();
    if (edits_[i]) return toValue(*edits_[i], kind);
    return toValue(cells_[i], kind);
}

void RowCursor::setField(std::string_view name, const Value& value) {
    const int at = column(name);
    if (!updatable_) raiseNotUpdatable();
    if (!adding_ && where_ == Where::Row) ensureLoaded();
    if (!adding_ && (where_ != Where::Row || rowMissing_)) raiseNoCurrentRecord();
    const auto i = static_cast<std::size_t>(at);
    edits_[i] = toCell(value, (*columns_)[i].kind);
    if (!adding_) editing_ = true;
}

void RowCursor::addNew() {
    if (!updatable_) raiseNotUpdatable();
    storePending();
    for (auto& edit : edits_) edit.reset();
    adding_ = true;
}

void RowCursor::update() {
    if (!updatable_) raiseNotUpdatable();
    if (!editing_ && !adding_) return;
    write();
}

std::string RowCursor::writeSql(const std::vector<int>& changed) const {
    std::string sql;
    if (adding_) {
        if (changed.empty()) {
            sql = "INSERT INTO " + quotedTable_ + " DEFAULT VALUES";
        } else {
            std::string names;
            std::string marks;
            for (int c : changed) {
                if (!names.empty()) {
                    names += ',';
                    marks += ',';
                }
                names += quoteName(storedName(c));
                marks += '?';
            }
            sql = "INSERT INTO " + quotedTable_ + " (" + names + ") VALUES (" + marks + ")";
        }
    } else {
        sql = "UPDATE " + quotedTable_ + " SET ";
        for (std::size_t k = 0; k < changed.size(); ++k) {
            if (k > 0) sql += ',';
            sql += quoteName(storedName(changed[k])) + "=?";
        }
        sql += " WHERE _rowid_=?";
        // A new value of an INTEGER PRIMARY KEY moves the row to another rowid.
        const auto movesRow = [&](int c) { return (*columns_)[static_cast<std::size_t>(c)].mayBeRowid; };
        if (std::any_of(changed.begin(), changed.end(), movesRow)) {
            sql += " RETURNING _rowid_";
        }
    }
    return sql;
}

void RowCursor::write() {
    Engine& e = engine();
    const bool haveIndexes = !indexes_.empty();
    const FindIndex::Stamp before = haveIndexes ? lastSeenStamp() : FindIndex::Stamp{};

    std::vector<int> changed;
    for (std::size_t i = 0; i < edits_.size(); ++i) {
        if (edits_[i]) changed.push_back(static_cast<int>(i));
    }
    if (changed != lastWriteColumns_ || adding_ != lastWriteAdded_ || lastWriteSql_.empty()) {
        lastWriteSql_ = writeSql(changed);
        lastWriteColumns_ = changed;
        lastWriteAdded_ = adding_;
    }
    const std::string& sql = lastWriteSql_;

    e.beforeWrite(session());
    std::optional<long long> movedTo;
    {
        StatementLease statement = e.statement(sql);
        try {
            int parameter = 1;
            for (int c : changed) bindCell(*statement, parameter++, *edits_[static_cast<std::size_t>(c)]);
            if (!adding_) statement->bind(parameter, rowid_);
            // Only an UPDATE ... RETURNING gives a row; stepping a finished statement again would
            // run it twice.
            if (statement->step()) {
                movedTo = statement->getInt(0);
                statement->run();
            }
        } catch (const sqlite::Exception& failure) {
            e.fail(failure, Phase::Run);
        }
    }
    const bool rowGone = !adding_ && e.database().changes() == 0;
    e.afterWrite();
    if (rowGone) {
        raiseEngineFailure("Row cannot be located for updating. Some values may have been changed since it was "
                           "last read.");
    }

    const bool added = adding_;
    if (added) {
        const long long newRowid = e.database().lastInsertRowid();
        if (wholeTable_) {
            position_ = newRowid;
        } else {
            keys_.push_back(newRowid);
            position_ = static_cast<long long>(keys_.size()) - 1;
        }
        rowid_ = newRowid;
        where_ = Where::Row;
    } else if (movedTo && *movedTo != rowid_) {
        if (wholeTable_) {
            position_ = *movedTo;
        } else {
            keys_[static_cast<std::size_t>(position_)] = *movedTo;
        }
        rowid_ = *movedTo;
        indexes_.clear();
    }
    for (auto& edit : edits_) edit.reset();
    editing_ = false;
    adding_ = false;
    loaded_ = false;

    // Keep the Find indexes of this recordset in step with its own write, when nothing else had
    // changed the file before it; an index of a column just changed is built again when needed.
    if (!haveIndexes) return;
    const FindIndex::Stamp after = lastSeenStamp();
    for (auto it = indexes_.begin(); it != indexes_.end();) {
        const int c = it->first;
        // By stored name: two result columns may show one column of the table.
        const bool columnChanged = std::any_of(changed.begin(), changed.end(), [&](int written) {
            return equalsNoCase(storedName(written), storedName(c));
        });
        if (it->second.stamp != before || (!added && columnChanged)) {
            it = indexes_.erase(it);
            continue;
        }
        if (added) ensureLoaded();
        if (added && !rowMissing_) {
            if (auto key = findKey(cells_[static_cast<std::size_t>(c)], (*columns_)[static_cast<std::size_t>(c)].kind)) {
                it->second.add(*key, position_);
            }
        }
        it->second.stamp = after;
        ++it;
    }
}

FindIndex::Stamp RowCursor::currentStamp() {
    Engine& e = engine();
    return {e.totalChanges(), e.dataVersion(), e.rollbacks()};
}

FindIndex::Stamp RowCursor::lastSeenStamp() {
    Engine& e = engine();
    return {e.totalChanges(), e.lastSeenDataVersion(), e.rollbacks()};
}

// The index of a column, built again when the file changed since it was made. The stamp compares
// the changes made through this handle and the data version the pager last saw; the latter may
// lag behind another process until this handle next reads, which `search` makes up for.
FindIndex& RowCursor::index(int column) {
    const auto found = indexes_.find(column);
    if (found != indexes_.end() && found->second.stamp == lastSeenStamp()) return found->second;

    FindIndex built;
    const ColumnKind kind = (*columns_)[static_cast<std::size_t>(column)].kind;
    std::unordered_map<long long, long long> placeOfRowid;
    if (!wholeTable_) {
        placeOfRowid.reserve(keys_.size());
        for (std::size_t i = 0; i < keys_.size(); ++i) placeOfRowid.emplace(keys_[i], static_cast<long long>(i));
    }
    Engine& e = engine();
    StatementLease scan =
        e.statement("SELECT _rowid_, " + quoteName(storedName(column)) + " FROM " + quotedTable_ + " ORDER BY _rowid_");
    try {
        while (scan->step()) {
            const long long rowid = scan->getInt(0);
            long long position = rowid;
            if (!wholeTable_) {
                const auto place = placeOfRowid.find(rowid);
                if (place == placeOfRowid.end()) continue;
                position = place->second;
            }
            if (auto key = findKey(readCell(*scan, 1), kind)) built.addUnordered(*key, position);
        }
    } catch (const sqlite::Exception& failure) {
        e.fail(failure, Phase::Run);
    }
    built.sortPositions();
    built.stamp = lastSeenStamp();
    return indexes_[column] = std::move(built);
}

std::optional<long long> RowCursor::search(int column, const std::string& key, long long from, bool forward) {
    for (int attempt = 0;; ++attempt) {
        FindIndex& found = index(column);
        const auto position = found.find(key, from, forward);
        // Reading the row found (or, when there is none, the version counter) brings the pager up
        // to date: when that shows a change by another process, the index is built afresh.
        if (position) {
            visit(*position);
        } else {
            engine().dataVersion();
        }
        if (attempt > 0 || found.stamp == lastSeenStamp()) return position;
        indexes_.erase(column);
    }
}

void RowCursor::find(std::string_view criteria, long skip, SearchDirection direction, bool fromFirstRow) {
    storePending();
    const FindCriteria wanted = parseFindCriteria(criteria);
    const int at = column(wanted.column);
    const ColumnKind kind = (*columns_)[static_cast<std::size_t>(at)].kind;
    const bool forward = direction != SearchDirection::Backward;

    long long from = 0;
    if (fromFirstRow) {
        from = forward ? std::numeric_limits<long long>::min() : std::numeric_limits<long long>::max();
    } else if (where_ == Where::Row) {
        // Skipped rows are rows: the rowids of a table may have gaps.
        from = position_;
        if (wholeTable_) {
            for (long step = 0; step < skip; ++step) {
                const auto next = nextPosition(from, forward);
                if (!next) {
                    where_ = forward ? Where::After : Where::Before;
                    return;
                }
                from = *next;
            }
        } else {
            from += forward ? skip : -skip;
        }
    } else {
        // Searching on from past either end finds nothing.
        where_ = forward ? Where::After : Where::Before;
        return;
    }

    const auto key = findKey(wanted.value, kind);
    if (!key || !search(at, *key, from, forward)) where_ = forward ? Where::After : Where::Before;
}

void RowCursor::release() noexcept {
    keys_.clear();
    cells_.clear();
    indexes_.clear();
    edits_.clear();
    editing_ = adding_ = false;
}

}  // namespace riapri::db::detail
