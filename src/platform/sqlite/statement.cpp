/*
 * Wraps one prepared SQLite statement: the constructor prepares it on the Database's handle, the
 * bind methods fill its parameters, step() walks its rows while the column methods read the
 * current one, and the destructor finalizes it. Each failing engine code goes unchanged to the
 * owning Database's fail().
 */
#include "platform/sqlite/statement.h"

#include <sqlite3.h>

#include <utility>

#include "platform/sqlite/database.h"
#include "platform/sqlite/exception.h"

namespace riapri::sqlite {

namespace {
// A column with no such name, an expression having no table, gives a null pointer here; that
// becomes an empty string.
std::string text_or_empty(const char* text) { return text ? std::string(text) : std::string(); }
}  // namespace

Statement::Statement(Database& db, std::string_view sql) : db_(&db) {
    const char* tail = nullptr;
    // Only the first statement is prepared and `tail` points just past it, so for "SELECT 1;
    // SELECT 2" tail_ holds " SELECT 2".
    const int rc = sqlite3_prepare_v3(db.handle(), sql.data(), static_cast<int>(sql.size()), SQLITE_PREPARE_PERSISTENT,
                                      &stmt_, &tail);
    if (rc != SQLITE_OK) db.fail(rc);
    if (tail) tail_.assign(tail, sql.data() + sql.size());
}

Statement::~Statement() { sqlite3_finalize(stmt_); }

Statement::Statement(Statement&& other) noexcept
    : db_(other.db_), stmt_(std::exchange(other.stmt_, nullptr)), tail_(std::move(other.tail_)) {}

Statement& Statement::operator=(Statement&& other) noexcept {
    if (this != &other) {
        sqlite3_finalize(stmt_);
        db_ = other.db_;
        stmt_ = std::exchange(other.stmt_, nullptr);
        tail_ = std::move(other.tail_);
    }
    return *this;
}

void Statement::check(int code) const {
    if (code != SQLITE_OK) db_->fail(code);
}

void Statement::bindNull(int index) { check(sqlite3_bind_null(stmt_, index)); }
void Statement::bind(int index, long long value) { check(sqlite3_bind_int64(stmt_, index, value)); }
void Statement::bind(int index, double value) { check(sqlite3_bind_double(stmt_, index, value)); }
void Statement::bind(int index, std::string_view text) {
    // SQLITE_TRANSIENT makes SQLite copy the text at once, so the view may end right after;
    // bindInPlace passes SQLITE_STATIC and keeps only the pointer.
    check(sqlite3_bind_text64(stmt_, index, text.data(), text.size(), SQLITE_TRANSIENT, SQLITE_UTF8));
}
void Statement::bindInPlace(int index, std::string_view text) {
    check(sqlite3_bind_text64(stmt_, index, text.data(), text.size(), SQLITE_STATIC, SQLITE_UTF8));
}
void Statement::clearBindings() { sqlite3_clear_bindings(stmt_); }

bool Statement::step() {
    const int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW) return true;
    if (rc == SQLITE_DONE) return false;
    // Reset first, so the statement is left ready to run again from its start.
    sqlite3_reset(stmt_);
    db_->fail(rc);
}

void Statement::run() {
    while (step()) {}
}

void Statement::reset() { sqlite3_reset(stmt_); }

int Statement::columnCount() const { return sqlite3_column_count(stmt_); }
std::string Statement::columnName(int column) const { return text_or_empty(sqlite3_column_name(stmt_, column)); }
std::string Statement::columnTable(int column) const { return text_or_empty(sqlite3_column_table_name(stmt_, column)); }
std::string Statement::columnOrigin(int column) const {
    return text_or_empty(sqlite3_column_origin_name(stmt_, column));
}
std::string Statement::columnDeclaredType(int column) const {
    return text_or_empty(sqlite3_column_decltype(stmt_, column));
}

Statement::Type Statement::columnType(int column) const {
    return static_cast<Type>(sqlite3_column_type(stmt_, column));
}
long long Statement::getInt(int column) const { return sqlite3_column_int64(stmt_, column); }
double Statement::getDouble(int column) const { return sqlite3_column_double(stmt_, column); }
std::string Statement::getText(int column) const { return std::string(textView(column)); }
std::string_view Statement::textView(int column) const {
    // The text is fetched before its byte count so the count is of that UTF-8 form; a NULL column
    // gives a null pointer, hence an empty view.
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, column));
    return text ? std::string_view(text, static_cast<size_t>(sqlite3_column_bytes(stmt_, column))) : std::string_view();
}

bool Statement::readOnly() const { return sqlite3_stmt_readonly(stmt_) != 0; }

}  // namespace riapri::sqlite
