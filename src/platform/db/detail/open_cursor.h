#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include "platform/db/ado_enums.h"
#include "platform/db/value.h"

namespace riapri::db::detail {

class Cursor;
class Session;

// Chooses the kind of cursor for a recordset's source and opens it:
// - a table name: the whole table, walked by rowid;
// - a keyset query whose columns all come from one table, with no DISTINCT, grouping,
//   aggregate or join: the keyset of its rowids, values read on visit;
// - anything else: the rows read at once. A statement that would change the file raises 3251.
std::unique_ptr<Cursor> openCursor(const std::shared_ptr<Session>& session, std::string_view source,
                                   CursorType cursorType, LockType lockType, CommandType options);

// The tables schema rowset: TABLE_CATALOG, TABLE_SCHEMA, TABLE_NAME, TABLE_TYPE, one row per table
// ("TABLE"), view ("VIEW") and engine table ("SYSTEM TABLE"), filtered by the restrictions.
std::unique_ptr<Cursor> openTablesSchema(const std::shared_ptr<Session>& session,
                                         const std::vector<Value>& restrictions);

}  // namespace riapri::db::detail
