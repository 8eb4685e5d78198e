#pragma once

#include <memory>
#include <string_view>

#include "platform/db/ado_enums.h"
#include "platform/db/value.h"

namespace riapri::db {

class Connection;
namespace detail {
class Cursor;
}

// A recordset in the manner of ADO: a current row over the rows of a table or of a query. Its
// three kinds, field names and values and edits are in docs/database-layer.md ("Recordsets").
// Thread rule: a Recordset belongs to its connection's thread.
class Recordset {
public:
    Recordset();
    ~Recordset();
    Recordset(Recordset&&) noexcept;
    Recordset& operator=(Recordset&&) noexcept;
    Recordset(const Recordset&) = delete;
    Recordset& operator=(const Recordset&) = delete;

    // Opens a table by name or a query; a statement that would change the file raises 3251.
    void Open(std::string_view source, Connection& connection, CursorType cursor, LockType lock, CommandType options);
    // Closed when closed explicitly or when its connection was closed.
    ObjectState State() const;
    // Closing a recordset that is not open raises 3704.
    void Close();

    // MoveFirst raises 3021 when there is no row; MoveNext raises 3021 when already past the end.
    void MoveFirst();
    void MoveNext();
    bool IsEOF() const;
    long RecordCount() const;

    // The current row's value of a column; 3021 without a current row, 3265 for an unknown name.
    Value Field(std::string_view name) const;
    void SetField(std::string_view name, const Value& value);
    // The same by the column's place, as FieldIndex gives it once for many rows (ADO's
    // Fields(index)); 3265 for a place no column has.
    int FieldIndex(std::string_view name) const;
    Value Field(int column) const;
    void SetField(int column, const Value& value);
    void AddNew();
    void Update();

    // For the layer's own use.
    explicit Recordset(std::unique_ptr<detail::Cursor> cursor);

private:
    detail::Cursor& cursor() const;
    std::unique_ptr<detail::Cursor> cursor_;
};

}  // namespace riapri::db
