/*
 * Keeps one Find index per searched column of a table, each stamped with the handle's change
 * count, last-seen data version and rollback count. first() reuses an index whose stamp still
 * matches; otherwise it scans the column in rowid order. With a keyset it maps rowids to places in
 * the list and skips rows outside it. beforeOwnWrite and afterOwnWrite bracket a recordset's own
 * write: an index stamped with the state before the write is carried over to the new stamp,
 * gaining a new row or being dropped if its column changed.
 */
#include "platform/db/detail/row_find.h"

#include "platform/db/detail/ascii.h"
#include "platform/db/detail/engine.h"
#include "platform/sqlite/identifier.h"

namespace riapri::db::detail {

namespace {

// The file as this handle last saw it: its own changes, the data version the pager last read
// (which may lag behind another process until this handle next reads) and its rollbacks.
FindIndex::Stamp lastSeenStamp(Engine& engine) {
    // The three counters are compared as one value, so a change in any of them rebuilds the index.
    return {engine.totalChanges(), engine.lastSeenDataVersion(), engine.rollbacks()};
}

}  // namespace

RowFind::RowFind(std::string table, const std::vector<long long>* keys)
    : quotedTable_(sqlite::quoteIdentifier(table)), keys_(keys) {}

std::optional<long long> RowFind::first(Engine& engine, int column, const std::string& storedColumn, ColumnKind kind,
                                        const std::string& key) {
    const auto found = indexes_.find(column);
    if (found != indexes_.end() && found->second.stamp == lastSeenStamp(engine)) return found->second.find(key);

    FindIndex built;
    std::unordered_map<long long, long long> placeOfRowid;
    if (keys_) {
        placeOfRowid.reserve(keys_->size());
        // Places are looked up by rowid: with keys {40, 7, 19}, rowid 19 maps to place 2.
        for (std::size_t i = 0; i < keys_->size(); ++i) placeOfRowid.emplace((*keys_)[i], static_cast<long long>(i));
    }
    StatementLease scan = engine.statement("SELECT _rowid_, " + sqlite::quoteIdentifier(storedColumn) + " FROM " +
                                           quotedTable_ + " ORDER BY _rowid_");
    engine.guard([&] {
        while (scan->step()) {
            long long position = scan->getInt(0);
            if (keys_) {
                const auto place = placeOfRowid.find(position);
                // Rows outside the keyset, such as rows added elsewhere after the recordset
                // opened, are left out.
                if (place == placeOfRowid.end()) continue;
                position = place->second;
            }
            // A cell with no Find key is not indexed.
            if (auto cellKey = findKey(readCell(*scan, 1), kind)) built.add(*cellKey, position);
        }
    });
    // The stamp is taken after the scan, so the index is tied to the state it read.
    built.stamp = lastSeenStamp(engine);
    // The stored name is kept so that afterOwnWrite can match it against the columns a write
    // changed.
    storedColumns_[column] = storedColumn;
    return (indexes_[column] = std::move(built)).find(key);
}

bool RowFind::current(Engine& engine, int column) const {
    const auto found = indexes_.find(column);
    return found != indexes_.end() && found->second.stamp == lastSeenStamp(engine);
}

FindIndex::Stamp RowFind::beforeOwnWrite(Engine& engine) const {
    // With no indexes, the empty stamp is never used, because afterOwnWrite returns at once.
    return indexes_.empty() ? FindIndex::Stamp{} : lastSeenStamp(engine);
}

void RowFind::afterOwnWrite(Engine& engine, const FindIndex::Stamp& before,
                            const std::vector<std::string>& changedColumns, std::optional<long long> addedAt,
                            const std::function<std::optional<std::string>(int column)>& keyOfNewRow) {
    if (indexes_.empty()) return;
    const FindIndex::Stamp after = lastSeenStamp(engine);
    for (auto it = indexes_.begin(); it != indexes_.end();) {
        // By stored name: two result columns may show one column of the table.
        const std::string& stored = storedColumns_[it->first];
        bool columnChanged = false;
        for (const std::string& written : changedColumns)
            columnChanged = columnChanged || equalsNoCase(written, stored);
        // An index is dropped if the file changed before this write, or if an update wrote its
        // column. An insert keeps its indexes and adds the new row instead.
        if (it->second.stamp != before || (!addedAt && columnChanged)) {
            it = indexes_.erase(it);
            continue;
        }
        if (addedAt) {
            // A new row with no key in this column is not added.
            if (auto key = keyOfNewRow(it->first)) it->second.add(*key, *addedAt);
        }
        // After restamping, the next first() on this column reuses the index.
        it->second.stamp = after;
        ++it;
    }
}

}  // namespace riapri::db::detail
