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

// A connection to one database file, in the manner of an ADO connection over the Jet provider.
//
// The connection string is the Jet one: Provider (must be Microsoft.Jet.OLEDB.4.0), Data Source
// (the .mdb file, a Windows path), User ID and Password (checked against the workgroup file),
// Jet OLEDB:System database (the .mdw workgroup file, a Windows path). Keys are matched without
// regard to case and may come in any order.
//
// Opening checks for real: the database must exist (it is never created) and be a database, the
// workgroup file must exist and accept the user and password. No error text ever carries the
// password or the connection string.
//
// Connections to the same file share one engine handle, so two of them may hold transactions at
// once and write to different tables. Their transactions then form one unit: nothing of either
// is durable before both have committed, and a rollback of either discards both.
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
    // Opens with the given string, or with the one set before when it is empty. User and
    // password arguments, when not empty, take the place of those in the string.
    void Open(std::string_view connectionString = {}, std::string_view userId = {},
              std::string_view password = {}, long options = -1);
    ObjectState State() const;
    // Closes the connection and its recordsets; an open transaction is rolled back. The last
    // connection to a file commits the writes gathered outside transactions; when another
    // process holds the file too long it raises 3218, closed all the same, and the writes are
    // kept for a later commit (see commitPendingWrites).
    void Close();

    // Begins a transaction; returns the nesting level (always 1: transactions do not nest).
    long BeginTrans();
    void CommitTrans();
    void RollbackTrans();
    bool inTransaction() const;

    // The schema rowset of tables (schema 20), with the restriction values catalog, schema,
    // name and type. The type restriction is matched without regard to case ("Table" lists the
    // ordinary tables, "VIEW" the views); an empty value restricts nothing. Columns:
    // TABLE_CATALOG, TABLE_SCHEMA, TABLE_NAME, TABLE_TYPE.
    Recordset OpenSchema(SchemaEnum schema, const std::vector<Value>& restrictions);

    // For the layer's own use.
    const std::shared_ptr<detail::Session>& session() const;

private:
    std::string connectionString_;
    std::shared_ptr<detail::Session> session_;
};

}  // namespace riapri::db
