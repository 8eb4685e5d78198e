#pragma once

#include <functional>
#include <string_view>

namespace riapri::sqlite {
class Statement;
}

namespace riapri::db {

class Connection;

// Runs a query written in the engine's own SQL (not translated from Jet) on the connection's
// file and hands each row to `row` as it is read, standing on the statement: a pass over a large
// table without holding its rows, as a recordset's Open does. A query that writes raises 3251;
// the engine's failures raise the layer's errors, as a recordset's Open would.
void scanRows(Connection& connection, std::string_view sql, const std::function<void(const sqlite::Statement&)>& row);

}  // namespace riapri::db
