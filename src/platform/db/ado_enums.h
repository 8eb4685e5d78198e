#pragma once

namespace riapri::db {

// State of a connection or recordset: 0 closed, 1 open.
enum class ObjectState { Closed = 0, Open = 1 };

// How a query's rows are reached: read whole at open (ForwardOnly), or as a keyset of rows read
// when visited (Keyset); docs/database-layer.md, "Recordsets".
enum class CursorType { ForwardOnly = 0, Keyset = 1 };
// Whether the recordset's rows can be changed through it.
enum class LockType { ReadOnly = 1, Optimistic = 3 };
// How the source of a recordset is read: 1 SQL text, 2 a table name.
enum class CommandType { Text = 1, Table = 2 };

enum class SchemaEnum { Tables = 20 };

}  // namespace riapri::db
