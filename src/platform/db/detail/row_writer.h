#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/db/detail/cell.h"

namespace riapri::db::detail {

class Engine;
class Session;

// Stores a recordset's edits into its table: one INSERT for a new row, one UPDATE by rowid for
// a changed one. The SQL text is kept while the same columns are written the same way, so a run
// of updates prepares nothing.
class RowWriter {
public:
    // Edits by result column (empty where not set); `storedNames` are the table's columns the
    // result columns show.
    using Edits = std::vector<std::optional<Cell>>;

    RowWriter(std::string table, std::vector<std::string> storedNames);

    // Answers the rowid of the new row.
    long long insert(Engine& engine, Session& session, const Edits& edits);
    // Raises when the row is no longer there.
    void update(Engine& engine, Session& session, long long rowid, const Edits& edits);

    const std::string& storedName(int column) const { return storedNames_[static_cast<std::size_t>(column)]; }

private:
    void run(Engine& engine, Session& session, bool adding, std::optional<long long> rowid, const Edits& edits);
    std::string sqlFor(bool adding, const std::vector<int>& changed) const;

    std::string quotedTable_;
    std::vector<std::string> storedNames_;
    std::vector<int> lastColumns_;
    bool lastAdding_ = false;
    std::string lastSql_;
};

}  // namespace riapri::db::detail
