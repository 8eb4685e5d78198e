#include "platform/db/detail/open_cursor.h"

#include "platform/db/detail/engine.h"
#include "platform/db/detail/errors.h"
#include "platform/db/detail/row_cursor.h"
#include "platform/db/detail/session.h"
#include "platform/db/detail/static_cursor.h"
#include "platform/db/jet_sql.h"
#include "platform/error.h"
#include "platform/error_codes.h"
#include "platform/sqlite/identifier.h"
#include "platform/text/ascii.h"

namespace riapri::db::detail {

namespace {

// A table name as given, without its brackets.
std::string tableNameOf(std::string_view source) {
    source = text::trimBlanks(source);
    if (source.size() < 2 || source.front() != '[' || source.back() != ']') return std::string(source);
    std::string name;
    for (std::size_t i = 1; i + 1 < source.size(); ++i) {
        name += source[i];
        if (source[i] == ']' && source[i + 1] == ']') ++i;
    }
    return name;
}

void bindParameters(sqlite::Statement& statement, const std::vector<Value>& parameters) {
    for (std::size_t i = 0; i < parameters.size(); ++i) bindValue(statement, static_cast<int>(i) + 1, parameters[i]);
}

// Reads the rows of a statement at once. A recordset only reads: changes to the file go through
// a Command, or through the edits of a recordset on a table.
std::unique_ptr<Cursor> readAll(const std::shared_ptr<Session>& session, std::string_view sql,
                                const std::vector<Value>& parameters, bool forwardOnly) {
    Engine& engine = session->engine();
    StatementLease query = engine.statement(sql);
    if (!query->readOnly()) raiseNotCapable();
    std::vector<StaticCursor::Row> rows;
    engine.guard([&] {
        bindParameters(*query, parameters);
        const std::size_t width = query.columns()->size();
        while (query->step()) {
            StaticCursor::Row row;
            row.reserve(width);
            for (std::size_t i = 0; i < width; ++i) row.push_back(readCell(*query, static_cast<int>(i)));
            rows.push_back(std::move(row));
        }
    });
    return std::make_unique<StaticCursor>(session, query.columns(), std::move(rows), forwardOnly);
}

// Whether the rows of a table source can be reached by rowid. A view cannot (its rowids read as
// null), nor a table without rowids (the engine knows no such column); a view shows the columns
// of other tables. Any other failure, a locked file included, is the caller's.
bool hasRowids(Engine& engine, const std::string& fetchSql, const std::string& table) {
    try {
        const std::shared_ptr<const ColumnSet> columns = engine.statement(fetchSql).columns();
        for (const ColumnInfo& column : columns->columns()) {
            if (!equalsNoCase(column.table, table)) return false;
        }
        return true;
    } catch (const Error& failure) {
        if (failure.number() != errc::MissingParameter) throw;
        return false;
    }
}

// The keyset of a single-table query, or nothing when the query is not of that shape.
std::unique_ptr<Cursor> openKeyset(const std::shared_ptr<Session>& session, const TranslatedSql& query,
                                   bool updatable) {
    Engine& engine = session->engine();
    std::shared_ptr<const ColumnSet> columns = engine.statement(query.sql).columns();
    if (columns->size() == 0) return nullptr;
    const std::string table = (*columns)[0].table;
    for (const ColumnInfo& column : columns->columns()) {
        if (column.table.empty() || column.origin.empty() || !equalsNoCase(column.table, table)) return nullptr;
    }
    if (!equalsNoCase(table, query.singleTable)) return nullptr;

    // The same query with the rowid added last, so that an ORDER BY by column number keeps its
    // meaning.
    std::string keyed = query.sql;
    keyed.insert(query.fromOffset, ", _rowid_ ");
    const int keyColumn = static_cast<int>(columns->size());
    std::vector<long long> keys;
    try {
        StatementLease keyQuery = engine.statement(keyed);
        engine.guard([&] {
            bindParameters(*keyQuery, query.parameters);
            while (keyQuery->step()) keys.push_back(keyQuery->getInt(keyColumn));
        });
    } catch (const Error& failure) {
        // Only a table without rowids is read at once instead; a file locked for a moment must
        // not turn an updatable recordset into a read-only one.
        if (failure.number() != errc::MissingParameter) throw;
        return nullptr;
    }

    RowCursor::Source source;
    source.table = table;
    source.fetchSql = "SELECT ";
    for (std::size_t i = 0; i < columns->size(); ++i) {
        if (i > 0) source.fetchSql += ", ";
        source.fetchSql +=
            sqlite::quoteIdentifier((*columns)[i].origin) + " AS " + sqlite::quoteIdentifier((*columns)[i].name);
    }
    source.fetchSql += " FROM " + sqlite::quoteIdentifier(table) + " WHERE _rowid_=?";
    source.keys = std::move(keys);
    return std::make_unique<RowCursor>(session, std::move(source), updatable, false);
}

}  // namespace

std::unique_ptr<Cursor> openCursor(const std::shared_ptr<Session>& session, std::string_view source,
                                   CursorType cursorType, LockType lockType, CommandType options) {
    Engine& engine = session->engine();
    const bool forwardOnly = cursorType == CursorType::ForwardOnly;
    const bool updatable = lockType != LockType::ReadOnly;

    if (options == CommandType::Table) {
        const std::string table = tableNameOf(source);
        RowCursor::Source rows;
        rows.table = table;
        rows.fetchSql = "SELECT * FROM " + sqlite::quoteIdentifier(table) + " WHERE _rowid_=?";
        rows.wholeTable = true;
        if (!hasRowids(engine, rows.fetchSql, table)) {
            return readAll(session, "SELECT * FROM " + sqlite::quoteIdentifier(table), {}, forwardOnly);
        }
        return std::make_unique<RowCursor>(session, std::move(rows), updatable, forwardOnly);
    }

    const TranslatedSql query = translateJetSql(source);
    if (!forwardOnly && query.isSelect && !query.singleTable.empty()) {
        if (auto keyset = openKeyset(session, query, updatable)) return keyset;
    }
    return readAll(session, query.sql, query.parameters, forwardOnly);
}

std::unique_ptr<Cursor> openTablesSchema(const std::shared_ptr<Session>& session,
                                         const std::vector<Value>& restrictions) {
    auto restriction = [&restrictions](std::size_t i) -> std::string {
        if (i >= restrictions.size() || restrictions[i].isNull()) return {};
        return restrictions[i].toText();
    };
    const std::string catalog = restriction(0);
    const std::string schema = restriction(1);
    const std::string name = restriction(2);
    const std::string type = restriction(3);

    Engine& engine = session->engine();
    std::vector<StaticCursor::Row> rows;
    // The engine keeps no catalogs or schemas: a restriction on them matches nothing.
    if (catalog.empty() && schema.empty()) {
        StatementLease query =
            engine.statement("SELECT name, type FROM sqlite_master WHERE type IN ('table','view') ORDER BY name");
        engine.guard([&] {
            while (query->step()) {
                const std::string tableName = query->getText(0);
                const std::string kind = query->getText(1);
                std::string tableType = kind == "view" ? "VIEW" : "TABLE";
                if (kind == "table" && startsWithNoCase(tableName, "sqlite_")) tableType = "SYSTEM TABLE";
                if (!name.empty() && !equalsNoCase(name, tableName)) continue;
                if (!type.empty() && !equalsNoCase(type, tableType)) continue;
                rows.push_back({std::monostate{}, std::monostate{}, tableName, tableType});
            }
        });
    }
    static const auto columns = std::make_shared<const ColumnSet>(std::vector<ColumnInfo>{
        {"TABLE_CATALOG", {}, {}, ColumnKind::Text},
        {"TABLE_SCHEMA", {}, {}, ColumnKind::Text},
        {"TABLE_NAME", {}, {}, ColumnKind::Text},
        {"TABLE_TYPE", {}, {}, ColumnKind::Text},
    });
    return std::make_unique<StaticCursor>(session, columns, std::move(rows), false);
}

}  // namespace riapri::db::detail
