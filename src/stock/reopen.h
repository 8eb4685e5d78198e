#pragma once

#include <string_view>

#include "platform/db/connection.h"
#include "platform/db/recordset.h"

namespace riapri::stock {

// The window-level recordsets are reused from pass to pass: one still open is closed first.
inline void reopen(db::Recordset& recordset, std::string_view source, db::Connection& connection,
                   db::CursorType cursor, db::LockType lock, db::CommandType options) {
    if (recordset.State() == db::ObjectState::Open) recordset.Close();
    recordset.Open(source, connection, cursor, lock, options);
}

}  // namespace riapri::stock
