/*
 * Each raise function throws an Error that pairs one errc number with a fixed description, so
 * every caller of a given failure produces the same text. raiseFromSqlite turns engine failures
 * into these errors in three stages: it switches on the SQLite result code (busy or locked, not a
 * database, constraint), then recognises the engine's message prefixes for unknown tables and
 * columns, and finally lets the phase decide between a syntax error and a plain engine failure.
 * Every function here is noreturn, and callers such as Engine::fail and Engine::guard rely on that
 * to end their own paths.
 */
#include "platform/db/detail/errors.h"

#include <sqlite3.h>

#include "platform/error.h"
#include "platform/error_codes.h"
#include "platform/sqlite/exception.h"

namespace riapri::db::detail {

void raiseObjectClosed() { throw Error(errc::ObjectClosed, "Operation is not allowed when the object is closed."); }
void raiseObjectOpen() { throw Error(errc::ObjectOpen, "Operation is not allowed when the object is open."); }
void raiseConnectionClosed() {
    throw Error(errc::ConnectionClosed,
                "The connection cannot be used to perform this operation. It is either closed or invalid in this "
                "context.");
}
void raiseNoCurrentRecord() {
    throw Error(errc::NoCurrentRecord,
                "Either BOF or EOF is True, or the current record has been deleted. Requested operation requires "
                "a current record.");
}
void raiseItemNotFound() {
    throw Error(errc::ItemNotFound,
                "Item cannot be found in the collection corresponding to the requested name or ordinal.");
}
void raiseNotUpdatable() {
    throw Error(errc::NotUpdatable,
                "Current Recordset does not support updating. This may be a limitation of the provider, or of the "
                "selected locktype.");
}
// Same errc number as raiseNotUpdatable, with a description for an operation the object does not
// offer at all, such as readAll refusing a statement that writes.
void raiseNotCapable() {
    throw Error(errc::NotUpdatable, "Object or provider is not capable of performing requested operation.");
}
void raiseTypeMismatch() { throw Error(errc::TypeMismatch, "Type mismatch"); }
void raiseInvalidUseOfNull() { throw Error(errc::InvalidUseOfNull, "Invalid use of Null"); }
void raiseOverflow() { throw Error(errc::Overflow, "Overflow"); }
void raiseNoTransaction() {
    throw Error(errc::NoTransaction,
                "You tried to commit or rollback a transaction without first beginning a transaction.");
}
void raiseInvalidArgument() {
    throw Error(errc::InvalidArgument,
                "Arguments are of the wrong type, are out of acceptable range, or are in conflict with one another.");
}
void raiseLocked() { throw Error(errc::Locked, "Could not update; currently locked."); }
// The detail is appended after the fixed prefix; raiseFromSqlite passes the engine's own message
// here.
void raiseSyntaxError(std::string_view detail) {
    throw Error(errc::SyntaxError, "Syntax error in SQL statement: " + std::string(detail));
}
// Engine::statement raises this when the prepared statement's tail holds more than blanks and
// semicolons, as in "SELECT 1; SELECT 2".
void raiseCharactersAfterEnd() { throw Error(errc::SyntaxError, "Characters found after end of SQL statement."); }
void raiseInvalidStatement() {
    throw Error(errc::SyntaxError,
                "Invalid SQL statement; expected 'DELETE', 'INSERT', 'PROCEDURE', 'SELECT', or 'UPDATE'.");
}
void raiseTableNotFound(std::string_view table) {
    throw Error(errc::TableNotFound, "The Microsoft Jet database engine cannot find the input table or query '" +
                                         std::string(table) +
                                         "'.  Make sure it exists and that its name is spelled correctly.");
}
void raiseCouldNotFindFile(std::string_view path) {
    throw Error(errc::CouldNotFindFile, "Could not find file '" + std::string(path) + "'.");
}
void raiseUnrecognizedFormat(std::string_view path) {
    throw Error(errc::UnrecognizedFormat, "Unrecognized database format '" + std::string(path) + "'.");
}
void raiseEngineFailure(std::string_view description) { throw Error(errc::EngineFailure, std::string(description)); }

namespace {

// substr clamps to the text's length, so a text shorter than the prefix just compares unequal
// instead of throwing.
bool startsWith(std::string_view text, std::string_view prefix) { return text.substr(0, prefix.size()) == prefix; }

// The text must start with the prefix, which callers check first; otherwise substr would throw.
// Example: "no such table: main.Stock" gives "Stock".
std::string_view afterPrefix(std::string_view text, std::string_view prefix) {
    std::string_view rest = text.substr(prefix.size());
    if (startsWith(rest, "main.")) rest.remove_prefix(5);
    return rest;
}

}  // namespace

void raiseFromSqlite(const sqlite::Exception& failure, Phase phase, std::string_view databasePath) {
    const std::string_view message = failure.what();
    // No break follows the raises: each is [[noreturn]], so control never reaches the next case
    // label.
    switch (failure.code()) {
        case SQLITE_BUSY:
        case SQLITE_LOCKED:
            raiseLocked();
        case SQLITE_NOTADB:
            raiseUnrecognizedFormat(databasePath);
        case SQLITE_CONSTRAINT:
            // Only unique and primary-key violations get the duplicate-values description; NOT
            // NULL, CHECK and other constraint failures keep the engine's message under the same
            // number.
            if (failure.extendedCode() == SQLITE_CONSTRAINT_UNIQUE ||
                failure.extendedCode() == SQLITE_CONSTRAINT_PRIMARYKEY) {
                throw Error(errc::ConstraintViolation,
                            "The changes you requested to the table were not successful because they would create "
                            "duplicate values in the index, primary key, or relationship. Change the data in the field "
                            "or fields that contain duplicate data, remove the index, or redefine the index to permit "
                            "duplicate entries and try again.");
            }
            throw Error(errc::ConstraintViolation, std::string(message));
        // Every other code goes on to the message checks below.
        default:
            break;
    }
    // These engine messages carry no distinct result code, so they are recognised by their text.
    if (startsWith(message, "no such table: ")) raiseTableNotFound(afterPrefix(message, "no such table: "));
    if (startsWith(message, "no such column: ")) {
        // Jet's own words say nothing of which name it did not know: the column is named after them.
        throw Error(errc::MissingParameter, "No value given for one or more required parameters (no column " +
                                                std::string(afterPrefix(message, "no such column: ")) + ").");
    }
    // SQLITE_ERROR while preparing is a fault in the caller's SQL; the same code while running, or
    // any other code, becomes an engine failure with the engine's message.
    if (phase == Phase::Prepare && failure.code() == SQLITE_ERROR) raiseSyntaxError(message);
    raiseEngineFailure(message);
}

}  // namespace riapri::db::detail

namespace riapri::db::detail {
void raiseTransactionActive() {
    throw Error(errc::TransactionActive, "Only one transaction can be active on this session.");
}
void raiseTransactionAborted() {
    throw Error(errc::TransactionAborted,
                "The transaction was rolled back through another connection to the same database.");
}
}  // namespace riapri::db::detail
