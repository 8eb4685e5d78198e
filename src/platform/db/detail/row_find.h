#pragma once

#include <functional>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/db/detail/cell.h"
#include "platform/db/detail/find_index.h"

namespace riapri::db::detail {

class Engine;

// The Find indexes of a recordset over the rows of one table, one per column searched. An index
// is built at the first Find on its column, follows the recordset's own writes, and is built
// again when anything else changed the file: changes through the shared handle, a rollback, or a
// commit by another process (seen through the pager's data version).
//
// Positions are rowids for a whole table, places in the keyset otherwise.
class RowFind {
public:
    // `keys` is the recordset's keyset, or null for a whole table; it must outlive this object.
    RowFind(std::string table, const std::vector<long long>* keys);

    // The first position holding `key` in a column, from an index current as of the last read of
    // the file by this handle.
    std::optional<long long> first(Engine& engine, int column, const std::string& storedColumn, ColumnKind kind,
                                   const std::string& key);
    // Whether the column's index was built from the file as this handle now last saw it; the
    // caller reads a row (or the version counter) first so that a commit elsewhere shows.
    bool current(Engine& engine, int column) const;
    void forget(int column) { indexes_.erase(column); }
    void clear() { indexes_.clear(); }

    // Before and after a write of the recordset's own, the state of the file it started from.
    FindIndex::Stamp beforeOwnWrite(Engine& engine) const;
    // Keeps the indexes in step with that write, when nothing else had changed the file before
    // it: a new row at `position` joins them (`keyOfNewRow` gives its key in a column), the index
    // of a column just changed is dropped, to be built again when needed.
    void afterOwnWrite(Engine& engine, const FindIndex::Stamp& before, const std::vector<std::string>& changedColumns,
                       std::optional<long long> addedAt,
                       const std::function<std::optional<std::string>(int column)>& keyOfNewRow);

private:
    std::string quotedTable_;
    const std::vector<long long>* keys_;
    std::unordered_map<int, FindIndex> indexes_;
    std::unordered_map<int, std::string> storedColumns_;
};

}  // namespace riapri::db::detail
