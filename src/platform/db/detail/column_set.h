#pragma once

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/db/detail/ascii.h"
#include "platform/db/detail/cell.h"

namespace riapri::sqlite {
class Statement;
}

namespace riapri::db::detail {

// One result column of a prepared statement.
struct ColumnInfo {
    std::string name;    // as the statement names it (alias included)
    std::string table;   // the table it comes from; empty for an expression
    std::string origin;  // the table's column it comes from; empty for an expression
    ColumnKind kind = ColumnKind::Untyped;
};

// The result columns of a statement, with a lookup by name without regard to case. Built once
// per prepared statement and shared by every recordset reading through it.
class ColumnSet {
public:
    explicit ColumnSet(const sqlite::Statement& statement);
    // Columns made by the layer itself (the schema rowset).
    explicit ColumnSet(std::vector<ColumnInfo> columns);

    std::size_t size() const { return columns_.size(); }
    const ColumnInfo& operator[](std::size_t i) const { return columns_[i]; }
    const std::vector<ColumnInfo>& columns() const { return columns_; }
    // The position of a column by name, or -1.
    int find(std::string_view name) const {
        const auto found = byName_.find(name);
        return found == byName_.end() ? -1 : found->second;
    }

private:
    void index();

    std::vector<ColumnInfo> columns_;
    std::unordered_map<std::string, int, NoCaseHash, NoCaseEqual> byName_;
};

}  // namespace riapri::db::detail
