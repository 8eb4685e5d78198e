#include "platform/db/detail/column_set.h"

#include <sqlite3.h>

#include "platform/sqlite/statement.h"

namespace riapri::db::detail {

namespace {

bool isIntegerPrimaryKey(const sqlite::Statement& statement, int column, const std::string& table,
                         const std::string& origin) {
    if (table.empty() || origin.empty()) return false;
    const char* declared = nullptr;
    int primaryKey = 0;
    if (sqlite3_table_column_metadata(sqlite3_db_handle(statement.handle()),
                                      sqlite3_column_database_name(statement.handle(), column), table.c_str(),
                                      origin.c_str(), &declared, nullptr, nullptr, &primaryKey, nullptr) != SQLITE_OK) {
        return false;
    }
    return primaryKey != 0 && declared && equalsNoCase(declared, "INTEGER");
}

}  // namespace

ColumnSet::ColumnSet(const sqlite::Statement& statement, int firstColumn) {
    const int count = statement.columnCount();
    for (int i = firstColumn; i < count; ++i) {
        ColumnInfo info{statement.columnName(i), statement.columnTable(i), statement.columnOrigin(i),
                        kindOfDeclaredType(statement.columnDeclaredType(i))};
        info.mayBeRowid = isIntegerPrimaryKey(statement, i, info.table, info.origin);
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
