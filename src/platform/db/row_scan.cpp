/*
 * Runs a read-only query on a connection's engine and passes each row to the callback while
 * stepping, raising not-capable when the statement writes and a closed-connection error when the
 * connection is not open.
 */
#include "platform/db/row_scan.h"

#include "platform/db/connection.h"
#include "platform/db/detail/engine.h"
#include "platform/db/detail/errors.h"
#include "platform/db/detail/session.h"

namespace riapri::db {

void scanRows(Connection& connection, std::string_view sql, const std::function<void(const sqlite::Statement&)>& row) {
    if (connection.State() != ObjectState::Open) detail::raiseConnectionClosed();
    detail::Engine& engine = connection.session()->engine();
    detail::StatementLease query = engine.statement(sql);
    if (!query->readOnly()) detail::raiseNotCapable();
    engine.guard([&] {
        while (query->step()) row(*query);
    });
}

}  // namespace riapri::db
