#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

struct sqlite3_stmt;

namespace riapri::sqlite {

class Database;

// A prepared statement; finalized when the object goes away.
// Thread rule: a Statement belongs to its Database's thread.
class Statement {
public:
    // Prepares the first statement of `sql`; the unused rest is available from tail().
    Statement(Database& db, std::string_view sql);
    ~Statement();
    Statement(Statement&& other) noexcept;
    Statement& operator=(Statement&& other) noexcept;
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    // Binding, 1-based as in SQLite.
    void bindNull(int index);
    void bind(int index, long long value);
    void bind(int index, double value);
    void bind(int index, std::string_view text);
    // Binds the text without a copy: it must stay as it is until the statement is reset or its
    // bindings cleared.
    void bindInPlace(int index, std::string_view text);
    void clearBindings();

    // Advances to the next row: true when a row is available, false when done.
    bool step();
    // Runs a statement that returns no rows.
    void run();
    void reset();

    int columnCount() const;
    std::string columnName(int column) const;
    // The table and column a result column comes from; empty for expressions.
    std::string columnTable(int column) const;
    std::string columnOrigin(int column) const;
    std::string columnDeclaredType(int column) const;

    enum class Type { Integer = 1, Real = 2, Text = 3, Blob = 4, Null = 5 };
    Type columnType(int column) const;
    bool isNull(int column) const { return columnType(column) == Type::Null; }
    long long getInt(int column) const;
    double getDouble(int column) const;
    std::string getText(int column) const;
    // The text of a column without a copy; valid until the next step, reset or read of the column.
    std::string_view textView(int column) const;

    const std::string& tail() const noexcept { return tail_; }
    bool readOnly() const;
    sqlite3_stmt* handle() const noexcept { return stmt_; }

private:
    void check(int code) const;

    Database* db_;
    sqlite3_stmt* stmt_ = nullptr;
    std::string tail_;
};

}  // namespace riapri::sqlite
