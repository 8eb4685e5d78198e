#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/db/detail/cell.h"
#include "platform/db/detail/column_set.h"
#include "platform/db/detail/cursor.h"
#include "platform/db/detail/row_writer.h"

namespace riapri::db::detail {

// Rows of one table reached by rowid, their values read when visited, so that a row changed
// after the recordset opened shows its new values. Two ways to know the rows:
// - the whole table (a table source): walked in rowid order, one step at a time, so opening
//   costs the same on any size of table;
// - a keyset (a single-table query): the rowids the query gave when it opened, in its order.
// Edits are stored by the RowWriter.
class RowCursor final : public Cursor {
public:
    struct Source {
        std::string table;     // the stored table name
        std::string fetchSql;  // the row's values by rowid (one '?')
        bool wholeTable = false;
        std::vector<long long> keys;  // the keyset, when not the whole table
    };

    RowCursor(std::shared_ptr<Session> session, Source source, bool updatable, bool forwardOnly);

    void moveFirst() override;
    void moveNext() override;
    bool isEOF() const override { return !onRow_; }
    long recordCount() override;
    int column(std::string_view name) const override;
    Value fieldAt(int column) const override;
    void setFieldAt(int column, const Value& value) override;
    void addNew() override;
    void update() override;

private:
    void release() noexcept override;
    static std::vector<std::string> storedNames(const ColumnSet& columns);

    std::optional<long long> firstPosition();
    std::optional<long long> nextPosition(long long position);
    long long rowidAt(long long position) const;
    void visit(long long position);
    // Reads the current row's values; after an own write they are read again only when asked for.
    void load() const;
    void ensureLoaded() const {
        if (!loaded_) load();
    }
    void storePending();
    // Every edit is what the row stores now (read again unless it cannot have changed since it was
    // read): an update would store the same bytes.
    bool storesSame() const;
    void write();

    std::string table_;
    std::string quotedTable_;
    std::string fetchSql_;
    std::string firstSql_;
    std::string nextSql_;
    bool wholeTable_;
    bool updatable_;
    bool forwardOnly_;
    std::vector<long long> keys_;
    std::shared_ptr<const ColumnSet> columns_;

    bool onRow_ = false;      // past the last row, or no row at all
    long long position_ = 0;  // the rowid for the whole table, the place in the keyset otherwise
    long long rowid_ = 0;
    mutable bool loaded_ = false;
    mutable bool rowMissing_ = false;
    mutable std::vector<Cell> cells_;
    // Where the row was read: inside which transaction, and after how many changes of the file's
    // handle. The same transaction and no change since: the row cannot have changed.
    mutable std::uint64_t readInTransaction_ = 0;
    mutable long long changesWhenRead_ = 0;

    RowWriter::Edits edits_;
    bool editing_ = false;
    bool adding_ = false;
    RowWriter writer_;
};

}  // namespace riapri::db::detail
