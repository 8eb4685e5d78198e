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

// A recordset in the manner of ADO: a current row over the rows of a table or of a query.
//
// - A table source (CommandType::Table) is walked in the table's stored order and read as it is
//   visited; its record count is exact.
// - A query whose columns all come from one table, with a keyset or static cursor, fixes its row
//   set when opened and reads each row's values when it is visited; its record count is exact.
// - Any other query (aggregates, expressions, forward-only cursors) is read when opened; a
//   forward-only cursor reports its record count as -1.
// An open recordset holds no engine lock while idle.
//
// Field names are matched without regard to case. Setting a field edits the current row (or the
// row begun by AddNew) and Update stores it; a read-only recordset raises 3251. Moving away
// from an edited row stores it first, as ADO does.
class Recordset {
public:
    Recordset();
    ~Recordset();
    Recordset(Recordset&&) noexcept;
    Recordset& operator=(Recordset&&) noexcept;
    Recordset(const Recordset&) = delete;
    Recordset& operator=(const Recordset&) = delete;

    void Open(std::string_view source, Connection& connection, CursorType cursor, LockType lock,
              CommandType options);
    // Closed when closed explicitly or when its connection was closed.
    ObjectState State() const;
    // Closing a recordset that is not open raises 3704.
    void Close();

    // MoveFirst raises 3021 when there is no row; MoveNext raises 3021 when already past the end.
    void MoveFirst();
    void MoveNext();
    bool IsEOF() const;
    bool IsBOF() const;
    long RecordCount() const;

    // The current row's value of a column; 3021 without a current row, 3265 for an unknown name.
    Value Field(std::string_view name) const;
    void SetField(std::string_view name, const Value& value);
    void AddNew();
    void Update();

    // Criteria of the form Column='text' (inner quotes doubled), Column=number or
    // Column=#m/d/yyyy#. Text is compared as the database compares it (without regard to ASCII
    // case). Searches from the first row and stops on the first match, else past the last row.
    // Repeated finds on one column cost about O(1) each after the first.
    void Find(std::string_view criteria);

    // For the layer's own use.
    explicit Recordset(std::unique_ptr<detail::Cursor> cursor);

private:
    detail::Cursor& cursor() const;
    std::unique_ptr<detail::Cursor> cursor_;
};

}  // namespace riapri::db
