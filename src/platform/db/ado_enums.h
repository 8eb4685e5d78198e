#pragma once

namespace riapri::db {

// State of a connection or recordset: 0 closed, 1 open.
enum class ObjectState { Closed = 0, Open = 1 };

enum class CursorType { ForwardOnly = 0, Keyset = 1, Dynamic = 2, Static = 3 };
enum class LockType { ReadOnly = 1, Pessimistic = 2, Optimistic = 3, BatchOptimistic = 4 };
// How the source of a recordset is read: 1 SQL text, 2 a table name.
enum class CommandType { Text = 1, Table = 2 };

enum class SchemaEnum { Tables = 20 };

}  // namespace riapri::db
