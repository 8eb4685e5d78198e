#pragma once

#include <string>
#include <string_view>
#include <variant>

#include "platform/db/value.h"

namespace riapri::sqlite {
class Statement;
}

// A value as the engine stores it (null, integer, real or text) and its conversions to and from
// the layer's values, by the column's declared type.
namespace riapri::db::detail {

using Cell = std::variant<std::monostate, long long, double, std::string>;

// What a column's declared type makes of its values.
enum class ColumnKind {
    Untyped,  // no declared type: values kept as they come
    Text,
    Integer,  // whole numbers: written values are rounded
    Real,
    YesNo,  // stored 0/1, read as yes/no
    Date,   // stored as text "YYYY-MM-DD HH:MM:SS" or "HH:MM:SS", read as date/time
};

ColumnKind kindOfDeclaredType(std::string_view declaredType);

Cell readCell(const sqlite::Statement& statement, int column);
// The same kind and the same contents: for reals the same bits, so 0 and -0 differ.
bool sameCell(const Cell& a, const Cell& b);
// How a text cell is bound: copied by the engine, or in place when the cell outlives the use of
// the statement (a lease of the statement cache ends with its bindings cleared).
enum class TextBinding { Copied, InPlace };
void bindCell(sqlite::Statement& statement, int index, const Cell& cell, TextBinding text = TextBinding::Copied);
// Binds a literal lifted out of SQL text: text as text, a date/time in storage form.
void bindValue(sqlite::Statement& statement, int index, const Value& value);

// The value a stored cell reads as in a column of that kind.
Value toValue(const Cell& cell, ColumnKind kind);
// The cell to store for a value written into a column of that kind; raises 13 when the value
// does not fit the column.
Cell toCell(const Value& value, ColumnKind kind);

}  // namespace riapri::db::detail
