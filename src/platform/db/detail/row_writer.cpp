/*
 * Builds and runs the INSERT or UPDATE for a recordset's edits. run() collects the column numbers
 * of the set slots and rebuilds the SQL text only when those columns or the kind of write differ
 * from the last run. It binds each edit in column order, followed by the rowid for an update, and
 * executes a leased statement. insert() answers the last inserted rowid, and update() raises when
 * no row changed.
 */
#include "platform/db/detail/row_writer.h"

#include "platform/db/detail/engine.h"
#include "platform/db/detail/errors.h"
#include "platform/sqlite/identifier.h"

namespace riapri::db::detail {

RowWriter::RowWriter(std::string table, std::vector<std::string> storedNames)
    : quotedTable_(sqlite::quoteIdentifier(table)), storedNames_(std::move(storedNames)) {}

std::string RowWriter::sqlFor(bool adding, const std::vector<int>& changed) const {
    // With no columns set, an INSERT would have an empty column list, so the table's defaults are
    // used instead.
    if (adding && changed.empty()) return "INSERT INTO " + quotedTable_ + " DEFAULT VALUES";
    std::string names;
    for (const int c : changed) {
        if (!names.empty()) names += ',';
        names += sqlite::quoteIdentifier(storedName(c));
        // An update reads SET "a"=?,"b"=?, with the rowid bound after every column.
        if (!adding) names += "=?";
    }
    if (!adding) return "UPDATE " + quotedTable_ + " SET " + names + " WHERE _rowid_=?";
    // For 3 columns, 5 commas are made, and every even place becomes '?', giving "?,?,?".
    std::string marks(changed.size() * 2 - 1, ',');
    for (std::size_t i = 0; i < marks.size(); i += 2) marks[i] = '?';
    return "INSERT INTO " + quotedTable_ + " (" + names + ") VALUES (" + marks + ")";
}

void RowWriter::run(Engine& engine, Session& session, bool adding, std::optional<long long> rowid, const Edits& edits) {
    std::vector<int> changed;
    for (std::size_t i = 0; i < edits.size(); ++i) {
        if (edits[i]) changed.push_back(static_cast<int>(i));
    }
    // An empty lastSql_ forces the first build, even when the columns and kind of write happen to
    // match the defaults.
    if (changed != lastColumns_ || adding != lastAdding_ || lastSql_.empty()) {
        lastSql_ = sqlFor(adding, changed);
        lastColumns_ = std::move(changed);
        lastAdding_ = adding;
    }
    engine.beforeWrite(session);
    {
        // The edits stay as they are until the lease ends, which clears the bindings: the engine
        // need not copy their texts (one row of opening movements holds eleven).
        StatementLease statement = engine.statement(lastSql_);
        engine.guard([&] {
            int parameter = 1;
            for (const int c : lastColumns_) {
                bindCell(*statement, parameter++, *edits[static_cast<std::size_t>(c)], TextBinding::InPlace);
            }
            // The rowid takes the parameter after the columns: with two columns it binds to 3.
            if (rowid) statement->bind(parameter, *rowid);
            statement->run();
        });
    }
    // The UPDATE matches the row by rowid, so no change means the row is gone.
    if (!adding && engine.database().changes() == 0) {
        raiseEngineFailure(
            "Row cannot be located for updating. Some values may have been changed since it was "
            "last read.");
    }
}

long long RowWriter::insert(Engine& engine, Session& session, const Edits& edits) {
    run(engine, session, true, std::nullopt, edits);
    // Read straight after the INSERT, before any other write can move the last inserted rowid.
    return engine.database().lastInsertRowid();
}

void RowWriter::update(Engine& engine, Session& session, long long rowid, const Edits& edits) {
    run(engine, session, false, rowid, edits);
}

}  // namespace riapri::db::detail
