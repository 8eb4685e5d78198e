#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/db/ado_enums.h"
#include "platform/db/value.h"

namespace riapri::db {

namespace detail {
class Session;
}
class Recordset;

// For a process that must change nothing (the preview): from now on every database is opened
// read-only, its journal mode left as it is; a file whose journal is hot or that is in
// write-ahead-log mode is read from a private recovered copy (sqlite::Database::Mode::ReadOnly).
// Called before the first connection is opened; the flag itself may be read by any thread.
void openEveryDatabaseReadOnly();

// A connection to one database file, in the manner of an ADO connection over the Jet provider.
// The connection string, the checks made by Open, the sharing of one file by several connections
// and their transactions are in docs/database-layer.md ("Connections", "Transactions").
// Thread rule: a Connection, its recordsets and its commands belong to the thread that opened it,
// and all connections to one file (which share one engine) are used by one thread at a time
// (docs/database-layer.md, "Threads").
class Connection {
public:
    Connection();
    // A connection released while open closes: an open transaction is rolled back.
    ~Connection();
    Connection(Connection&&) noexcept;
    Connection& operator=(Connection&&) noexcept;
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    void setConnectionString(std::string connectionString);
    // Opens with the given string, or with the one set before when it is empty.
    void Open(std::string_view connectionString = {});
    ObjectState State() const;
    // Closes the connection and its recordsets; an open transaction is rolled back.
    void Close();

    // Begins a transaction; returns the nesting level (always 1: transactions do not nest).
    long BeginTrans();
    void CommitTrans();
    void RollbackTrans();
    bool inTransaction() const;

    // The schema rowset of tables (schema 20), with the restriction values catalog, schema,
    // name and type (docs/database-layer.md, "Connections").
    Recordset OpenSchema(SchemaEnum schema, const std::vector<Value>& restrictions);

    // For the layer's own use.
    const std::shared_ptr<detail::Session>& session() const;

private:
    std::string connectionString_;
    std::shared_ptr<detail::Session> session_;
};

}  // namespace riapri::db
