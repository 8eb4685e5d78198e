/*
 * Opens and manages a connection to one database file. Open parses the connection string, checks
 * the account, resolves the data source and gets a Session from the engine registry; the
 * connection then shares that session with its cursors. State is read from the session, so each
 * call that needs an open connection checks it first and raises otherwise. Transactions go to the
 * session's engine, and the destructor and the move assignment close any session still held.
 */
#include "platform/db/connection.h"

#include <filesystem>

#include "platform/db/connection_string.h"
#include "platform/db/detail/ascii.h"
#include "platform/db/detail/cursor.h"
#include "platform/db/detail/engine.h"
#include "platform/db/detail/engine_registry.h"
#include "platform/db/detail/errors.h"
#include "platform/db/detail/open_cursor.h"
#include "platform/db/detail/session.h"
#include "platform/db/recordset.h"
#include "platform/db/workgroup.h"
#include "platform/error.h"
#include "platform/error_codes.h"
#include "platform/fs/windows_path.h"

namespace riapri::db {

void openEveryDatabaseReadOnly() { detail::openEveryDatabaseReadOnly(); }

namespace {

// The account must be known to the workgroup file; without one, only the engine's default
// account (Admin, no password) gets in.
void checkAccount(const ConnectionSettings& settings) {
    // Without a workgroup file, only an empty or Admin user id (any case) with an empty password
    // gets in: "User ID=admin" passes, "User ID=Admin;Password=x" raises LoginFailed.
    if (settings.systemDatabase.empty()) {
        if ((settings.userId.empty() || detail::equalsNoCase(settings.userId, "Admin")) && settings.password.empty()) {
            return;
        }
        throw Error(errc::LoginFailed, "Not a valid account name or password.");
    }
    const auto workgroup = fs::resolve(settings.systemDatabase);
    // A workgroup path that does not resolve raises before any account is checked.
    if (!workgroup) {
        detail::raiseEngineFailure(
            "Cannot start your application. The workgroup information file is missing or opened exclusively by "
            "another user.");
    }
    // An empty user id is checked against the workgroup file as Admin.
    verifyAccount(*workgroup, settings.userId.empty() ? "Admin" : settings.userId, settings.password);
}

// The data source as error texts show it. Only a connection string written without a separator
// runs other keys into the data source; from a "Password=" on, such a text is not shown.
std::string shownPath(const std::string& path) {
    // The key is searched in a lowercased copy, so "PASSWORD=" is found too. For
    // "C:\db.mdb;Password=abc" the text up to and including the 9 characters of "password=" is
    // kept, and "***" replaces the rest.
    const std::string lower = detail::lowerAsciiCopy(path);
    const std::size_t key = lower.find("password=");
    if (key == std::string::npos) return path;
    return path.substr(0, key + 9) + "***";
}

}  // namespace

Connection::Connection() = default;

Connection::~Connection() {
    if (session_) session_->close();
}

Connection::Connection(Connection&&) noexcept = default;

Connection& Connection::operator=(Connection&& other) noexcept {
    if (this != &other) {
        // The session held before is closed rather than dropped, so a connection assigned over
        // does not leave its file open.
        if (session_) session_->close();
        connectionString_ = std::move(other.connectionString_);
        session_ = std::move(other.session_);
    }
    return *this;
}

void Connection::setConnectionString(std::string connectionString) {
    if (State() == ObjectState::Open) detail::raiseObjectOpen();
    connectionString_ = std::move(connectionString);
}

void Connection::Open(std::string_view connectionString) {
    if (State() == ObjectState::Open) detail::raiseObjectOpen();
    // An empty argument keeps the string set before; a non-empty one replaces it and stays stored.
    if (!connectionString.empty()) connectionString_ = std::string(connectionString);
    const ConnectionSettings settings = parseConnectionString(connectionString_);

    // The account is checked before the data source is looked up, so a bad login is reported even
    // when the file is missing.
    checkAccount(settings);
    const std::string shown = shownPath(settings.dataSource);
    const auto database = fs::resolve(settings.dataSource);
    std::error_code error;
    // A path that does not resolve, or that names something other than a regular file, raises
    // could-not-find-file with the masked path; the error_code form keeps is_regular_file from
    // throwing.
    if (!database || !std::filesystem::is_regular_file(*database, error)) detail::raiseCouldNotFindFile(shown);
    session_ = std::make_shared<detail::Session>(detail::registry::open(*database, shown, settings.readOnly));
}

ObjectState Connection::State() const {
    return session_ && session_->isOpen() ? ObjectState::Open : ObjectState::Closed;
}

void Connection::Close() {
    if (State() != ObjectState::Open) detail::raiseObjectClosed();
    session_->closeOrRaise();
}

long Connection::BeginTrans() {
    if (State() != ObjectState::Open) detail::raiseObjectClosed();
    session_->engine().begin(*session_);
    // Transactions do not nest, so the level returned is 1 every time.
    return 1;
}

void Connection::CommitTrans() {
    if (State() != ObjectState::Open) detail::raiseObjectClosed();
    session_->engine().commit(*session_);
}

void Connection::RollbackTrans() {
    if (State() != ObjectState::Open) detail::raiseObjectClosed();
    session_->engine().rollback(*session_);
}

bool Connection::inTransaction() const {
    // A closed connection answers false without looking at the session's transaction state.
    return State() == ObjectState::Open && session_->transaction != detail::TransactionState::None;
}

Recordset Connection::OpenSchema(SchemaEnum schema, const std::vector<Value>& restrictions) {
    if (State() != ObjectState::Open) detail::raiseObjectClosed();
    // Only the tables rowset is served; any other schema value raises invalid argument.
    if (schema != SchemaEnum::Tables) detail::raiseInvalidArgument();
    return Recordset(detail::openTablesSchema(session_, restrictions));
}

const std::shared_ptr<detail::Session>& Connection::session() const { return session_; }

}  // namespace riapri::db
