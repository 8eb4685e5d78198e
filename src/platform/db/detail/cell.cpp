/*
 * Converts between the engine's stored cells and the layer's Values, guided by a ColumnKind taken
 * from a column's declared type. kindOfDeclaredType sorts a type name by substring tests in a
 * fixed order. readCell and bindCell move cells to and from a statement, while toValue and toCell
 * apply the column kind on the way out and in: 0/1 becomes yes/no, and storage text becomes dates.
 * Text written into a date column is tried against several date and time forms before it is stored
 * in storage form.
 */
#include "platform/db/detail/cell.h"

#include <bit>
#include <cstdint>
#include <optional>

#include "platform/db/detail/ascii.h"
#include "platform/db/detail/errors.h"
#include "platform/sqlite/statement.h"

namespace riapri::db::detail {

namespace {

bool containsNoCase(std::string_view text, std::string_view part) {
    // The bound i + part.size() <= text.size() keeps the loop from running when the part is longer
    // than the text, so that case returns false.
    for (std::size_t i = 0; i + part.size() <= text.size(); ++i) {
        if (equalsNoCase(text.substr(i, part.size()), part)) return true;
    }
    return false;
}

// A time of day alone: "h:mm" or "h:mm:ss", blanks around allowed.
std::optional<DateTime> parseTimeText(std::string_view text) {
    text = text::trimBlanks(text);
    int parts[3] = {0, 0, 0};
    int count = 0;
    std::size_t at = 0;
    for (;;) {
        std::size_t digits = 0;
        // Each part takes at most two digits, so "123:00" stops after "12" and then fails because
        // '3' is not ':'.
        while (at < text.size() && digits < 2 && text[at] >= '0' && text[at] <= '9') {
            parts[count] = parts[count] * 10 + (text[at++] - '0');
            ++digits;
        }
        // The first part may have one or two digits, later parts exactly two: "9:05" is read,
        // "9:5" is refused.
        if (digits == 0 || (count > 0 && digits != 2)) return std::nullopt;
        ++count;
        if (at == text.size()) break;
        // A third ':' is refused, and an hour alone is refused just below.
        if (text[at] != ':' || count == 3) return std::nullopt;
        ++at;
    }
    if (count < 2) return std::nullopt;
    const DateTime time = DateTime::timeOfDay(parts[0], parts[1], parts[2]);
    // Text that parses still fails when DateTime::valid rejects the result.
    if (!time.valid()) return std::nullopt;
    return time;
}

// A date/time written as text, as the runtime reads one: the storage form; day/month/year as the
// operator types it, or month/day/year when only that order gives a date; or a time alone.
std::optional<DateTime> parseDateText(std::string_view text) {
    // The order decides ambiguous text: storage form first, then day/month/year, so "03/04/2020"
    // reads day first as 3 April; month/day/year is tried only when that fails, and a time alone
    // comes last.
    if (auto date = DateTime::fromStorage(text)) return date;
    if (auto date = DateTime::fromDayMonthYear(text)) return date;
    if (auto date = DateTime::fromMonthDayYear(text)) return date;
    return parseTimeText(text);
}

}  // namespace

ColumnKind kindOfDeclaredType(std::string_view type) {
    if (type.empty()) return ColumnKind::Untyped;
    // The tests run in this order, so a type matching more than one rule takes the earliest kind:
    // "BOOLEAN" is yes/no before any numeric rule is tried.
    if (containsNoCase(type, "YESNO") || containsNoCase(type, "BOOL") || equalsNoCase(type, "BIT") ||
        containsNoCase(type, "LOGICAL")) {
        return ColumnKind::YesNo;
    }
    if (containsNoCase(type, "DATE") || containsNoCase(type, "TIME")) return ColumnKind::Date;
    // SQLite's own affinity rules, in their order, with the Jet names of numeric types added.
    if (containsNoCase(type, "INT") || containsNoCase(type, "COUNTER") || equalsNoCase(type, "LONG") ||
        equalsNoCase(type, "SHORT") || equalsNoCase(type, "BYTE")) {
        return ColumnKind::Integer;
    }
    if (containsNoCase(type, "CHAR") || containsNoCase(type, "CLOB") || containsNoCase(type, "TEXT") ||
        containsNoCase(type, "MEMO")) {
        return ColumnKind::Text;
    }
    if (containsNoCase(type, "BLOB")) return ColumnKind::Untyped;
    return ColumnKind::Real;
}

Cell readCell(const sqlite::Statement& statement, int column) {
    switch (statement.columnType(column)) {
        case sqlite::Statement::Type::Null:
            return std::monostate{};
        case sqlite::Statement::Type::Integer:
            return statement.getInt(column);
        case sqlite::Statement::Type::Real:
            return statement.getDouble(column);
        // Any storage type other than null, integer or real is read as text.
        default:
            return statement.getText(column);
    }
}

void bindCell(sqlite::Statement& statement, int index, const Cell& cell, TextBinding text) {
    // The cases follow the order of the Cell alternatives: null, integer, real, text.
    switch (cell.index()) {
        case 0:
            statement.bindNull(index);
            break;
        case 1:
            statement.bind(index, std::get<long long>(cell));
            break;
        case 2:
            statement.bind(index, std::get<double>(cell));
            break;
        default:
            // In place, the statement points at the cell's own string, so the cell must outlive
            // that use of the statement.
            if (text == TextBinding::InPlace) {
                statement.bindInPlace(index, std::get<std::string>(cell));
            } else {
                statement.bind(index, std::string_view(std::get<std::string>(cell)));
            }
            break;
    }
}

void bindValue(sqlite::Statement& statement, int index, const Value& value) {
    if (value.isNull()) {
        statement.bindNull(index);
    } else if (value.isText()) {
        statement.bind(index, std::string_view(value.asText()));
    } else if (value.isDate()) {
        statement.bind(index, std::string_view(value.asDate().toStorage()));
    } else if (value.isDouble()) {
        statement.bind(index, value.asDouble());
    } else {
        statement.bind(index, value.toInteger());
    }
}

bool sameCell(const Cell& a, const Cell& b) {
    if (a.index() != b.index()) return false;
    // Reals compare by bits, so 0.0 and -0.0 differ, and a NaN equals a NaN with the same bits
    // even though == would call them unequal.
    if (const double* real = std::get_if<double>(&a)) {
        return std::bit_cast<std::uint64_t>(*real) == std::bit_cast<std::uint64_t>(std::get<double>(b));
    }
    return a == b;
}

Value toValue(const Cell& cell, ColumnKind kind) {
    switch (cell.index()) {
        case 0:
            return Null;
        case 1: {
            const long long number = std::get<long long>(cell);
            // In a yes/no column any nonzero integer reads as true, so a stored 2 reads as true.
            if (kind == ColumnKind::YesNo) return Value(number != 0);
            return Value(number);
        }
        case 2:
            // Reals come back as they are, whatever the column's kind.
            return Value(std::get<double>(cell));
        default: {
            const std::string& text = std::get<std::string>(cell);
            if (kind == ColumnKind::Date) {
                // Text in a date column that is not in storage form comes back as text, not as an
                // error.
                if (auto date = DateTime::fromStorage(text)) return Value(*date);
            }
            return Value(text);
        }
    }
}

Cell toCell(const Value& value, ColumnKind kind) {
    if (value.isNull()) return std::monostate{};
    switch (kind) {
        case ColumnKind::Date: {
            if (value.isDate()) return value.asDate().toStorage();
            if (value.isText()) {
                // A date column takes a date, or text that one of the parse forms reads; anything
                // else raises 13.
                if (auto date = parseDateText(value.asText())) return date->toStorage();
            }
            raiseTypeMismatch();
        }
        case ColumnKind::YesNo: {
            if (value.isText()) {
                if (equalsNoCase(value.asText(), "True") || equalsNoCase(value.asText(), "Yes")) return 1LL;
                if (equalsNoCase(value.asText(), "False") || equalsNoCase(value.asText(), "No")) return 0LL;
            }
            if (value.isDate()) raiseTypeMismatch();
            // Any nonzero value is stored as 1, so -1 is written as 1.
            return value.toDouble() != 0 ? 1LL : 0LL;
        }
        case ColumnKind::Integer: {
            if (value.isDate()) raiseTypeMismatch();
            return value.toInteger();
        }
        case ColumnKind::Real: {
            if (value.isDate()) raiseTypeMismatch();
            // An integer value in a real column stays an integer cell, so 5 is stored as 5, not
            // 5.0.
            if (value.isInteger()) return value.asInteger();
            return value.toDouble();
        }
        case ColumnKind::Text:
            // A text column stores any non-null value in its text form.
            return value.toText();
        case ColumnKind::Untyped:
            break;
    }
    // With no declared type the value keeps its own kind, and a yes/no is stored as 1 or 0.
    if (value.isText()) return value.asText();
    if (value.isDate()) return value.asDate().toStorage();
    if (value.isDouble()) return value.asDouble();
    if (value.isBool()) return value.asBool() ? 1LL : 0LL;
    return value.asInteger();
}

}  // namespace riapri::db::detail
