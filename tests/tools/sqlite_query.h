#pragma once

#include <string>
#include <vector>

#include "platform/sqlite/database.h"
#include "platform/sqlite/statement.h"

// Reading generated databases back in the checks of the generator.
namespace riapri::test {

inline long long wholeNumber(sqlite::Database& db, const std::string& sql) {
    sqlite::Statement query(db, sql);
    if (!query.step()) throw std::runtime_error("no row from " + sql);
    return query.getInt(0);
}

inline std::string text(sqlite::Database& db, const std::string& sql) {
    sqlite::Statement query(db, sql);
    if (!query.step()) throw std::runtime_error("no row from " + sql);
    return query.isNull(0) ? "NULL" : query.getText(0);
}

// Every row, its columns joined by '|', a null written NULL.
inline std::vector<std::string> rows(sqlite::Database& db, const std::string& sql) {
    sqlite::Statement query(db, sql);
    std::vector<std::string> result;
    while (query.step()) {
        std::string row;
        for (int c = 0; c < query.columnCount(); ++c) {
            if (c > 0) row += '|';
            row += query.isNull(c) ? "NULL" : query.getText(c);
        }
        result.push_back(row);
    }
    return result;
}

}  // namespace riapri::test
