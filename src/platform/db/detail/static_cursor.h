#pragma once

#include <memory>
#include <vector>

#include "platform/db/detail/cell.h"
#include "platform/db/detail/column_set.h"
#include "platform/db/detail/cursor.h"

namespace riapri::db::detail {

// Rows read whole when the recordset opens (aggregates, expressions, forward-only queries, the
// schema rowset). Read-only; holds no statement and no lock afterwards.
class StaticCursor final : public Cursor {
public:
    using Row = std::vector<Cell>;

    StaticCursor(std::shared_ptr<Session> session, std::shared_ptr<const ColumnSet> columns, std::vector<Row> rows,
                 bool forwardOnly);

    void moveFirst() override;
    void moveNext() override;
    bool isEOF() const override { return position_ >= rows_.size(); }
    long recordCount() override;
    int column(std::string_view name) const override;
    Value fieldAt(int column) const override;
    void setFieldAt(int column, const Value& value) override;
    void addNew() override;
    void update() override;

private:
    void release() noexcept override;

    std::shared_ptr<const ColumnSet> columns_;
    std::vector<Row> rows_;
    std::size_t position_ = 0;
    bool forwardOnly_;
};

}  // namespace riapri::db::detail
