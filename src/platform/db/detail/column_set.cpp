#include "platform/db/detail/column_set.h"

#include "platform/sqlite/statement.h"

namespace riapri::db::detail {

ColumnSet::ColumnSet(const sqlite::Statement& statement) {
    const int count = statement.columnCount();
    for (int i = 0; i < count; ++i) {
        ColumnInfo info{statement.columnName(i), statement.columnTable(i), statement.columnOrigin(i),
                        kindOfDeclaredType(statement.columnDeclaredType(i))};
        columns_.push_back(std::move(info));
    }
    index();
}

ColumnSet::ColumnSet(std::vector<ColumnInfo> columns) : columns_(std::move(columns)) { index(); }

void ColumnSet::index() {
    // When two columns share a name the first one answers, as in ADO.
    for (std::size_t i = 0; i < columns_.size(); ++i) byName_.emplace(columns_[i].name, static_cast<int>(i));
}

}  // namespace riapri::db::detail
