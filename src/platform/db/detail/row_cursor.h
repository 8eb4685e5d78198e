#pragma once

#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/db/detail/cell.h"
#include "platform/db/detail/column_set.h"
#include "platform/db/detail/cursor.h"
#include "platform/db/detail/find_index.h"

namespace riapri::db::detail {

// Rows of one table reached by rowid, their values read when visited, so that a row changed
// after the recordset opened shows its new values. Two ways to know the rows:
// - the whole table (a table source): walked in rowid order, one step at a time, so opening
//   costs the same on any size of table;
// - a keyset (a single-table query): the rowids the query gave when it opened, in its order.
// Edits are written back by rowid.
class RowCursor final : public Cursor {
public:
    struct Source {
        std::string table;              // the stored table name
        std::string fetchSql;           // the row's values by rowid (one '?')
        bool wholeTable = false;
        std::vector<long long> keys;    // the keyset, when not the whole table
    };

    RowCursor(std::shared_ptr<Session> session, Source source, bool updatable, bool forwardOnly);

    void moveFirst() override;
    void moveNext() override;
    bool isEOF() const override { return where_ == Where::After || where_ == Where::Empty; }
    bool isBOF() const override { return where_ == Where::Before || where_ == Where::Empty; }
    long recordCount() override;
    Value field(std::string_view name) const override;
    void setField(std::string_view name, const Value& value) override;
    void addNew() override;
    void update() override;
    void find(std::string_view criteria, long skip, SearchDirection direction, bool fromFirstRow) override;

private:
    enum class Where { Row, Before, After, Empty };

    void release() noexcept override;
    int column(std::string_view name) const;
    const std::string& storedName(int column) const;

    std::optional<long long> firstPosition();
    // The position after (or before) another one.
    std::optional<long long> nextPosition(long long position, bool forward = true);
    long long rowidAt(long long position) const;
    void visit(long long position);
    // Reads the current row's values; after an own write they are read again only when asked for.
    void load() const;
    void ensureLoaded() const {
        if (!loaded_) load();
    }
    void storePending();
    void write();
    std::string writeSql(const std::vector<int>& changed) const;
    FindIndex::Stamp currentStamp();
    FindIndex::Stamp lastSeenStamp();
    FindIndex& index(int column);
    std::optional<long long> search(int column, const std::string& key, long long from, bool forward);

    std::string table_;
    std::string quotedTable_;
    std::string fetchSql_;
    std::string firstSql_;
    std::string nextSql_;
    std::string previousSql_;
    bool wholeTable_;
    bool updatable_;
    bool forwardOnly_;
    std::vector<long long> keys_;
    std::shared_ptr<const ColumnSet> columns_;

    Where where_ = Where::Empty;
    long long position_ = 0;  // the rowid for the whole table, the place in the keyset otherwise
    long long rowid_ = 0;
    mutable bool loaded_ = false;
    mutable bool rowMissing_ = false;
    mutable std::vector<Cell> cells_;

    std::vector<std::optional<Cell>> edits_;
    bool editing_ = false;
    bool adding_ = false;
    // The text of the last write, kept while the same columns are written the same way.
    std::vector<int> lastWriteColumns_;
    bool lastWriteAdded_ = false;
    std::string lastWriteSql_;

    std::unordered_map<int, FindIndex> indexes_;
    std::optional<long> count_;
    FindIndex::Stamp countStamp_;
};

// The table name quoted for SQL text.
std::string quoteName(std::string_view name);

}  // namespace riapri::db::detail
