/*
 * Answers tests' questions about databases and folders with plain SQL and file-system calls rather
 * than with the code under test. Each overload taking a path opens the file read-only for that
 * single query and passes it to the overload taking an open database. queryRows underlies
 * queryLines and dumpDatabase, and folderTree underlies filesWithTimes. Only execute opens a file
 * for writing.
 */
#include "support/sqlite_inspect.h"

#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>

#include "platform/sqlite/database.h"
#include "platform/sqlite/statement.h"

namespace riapri::test {

namespace {
// A null and a stored text "NULL" give the same cell, so the two cannot be told apart in the
// results.
std::string cell(const sqlite::Statement& statement, int column) {
    return statement.isNull(column) ? std::string("NULL") : statement.getText(column);
}
}  // namespace

std::vector<std::vector<std::string>> queryRows(sqlite::Database& db, const std::string& sql) {
    sqlite::Statement statement(db, sql);
    std::vector<std::vector<std::string>> rows;
    // The column count is read again for each row, and every cell becomes text whatever its stored
    // type.
    while (statement.step()) {
        std::vector<std::string> row;
        for (int c = 0; c < statement.columnCount(); ++c) row.push_back(cell(statement, c));
        rows.push_back(std::move(row));
    }
    return rows;
}

std::vector<std::vector<std::string>> queryRows(const std::filesystem::path& database, const std::string& sql) {
    sqlite::Database db(database, sqlite::Database::Mode::ReadOnly);
    return queryRows(db, sql);
}

double queryNumber(sqlite::Database& db, const std::string& sql) {
    sqlite::Statement statement(db, sql);
    // No row and a null first column both give 0.0, so they look the same as a real zero.
    return statement.step() && !statement.isNull(0) ? statement.getDouble(0) : 0.0;
}

double queryNumber(const std::filesystem::path& database, const std::string& sql) {
    sqlite::Database db(database, sqlite::Database::Mode::ReadOnly);
    return queryNumber(db, sql);
}

std::string queryText(sqlite::Database& db, const std::string& sql) {
    sqlite::Statement statement(db, sql);
    // Unlike queryNumber, an empty result throws, and the message names the SQL.
    if (!statement.step()) throw std::runtime_error("no row from " + sql);
    return cell(statement, 0);
}

std::string queryText(const std::filesystem::path& database, const std::string& sql) {
    sqlite::Database db(database, sqlite::Database::Mode::ReadOnly);
    return queryText(db, sql);
}

std::vector<std::string> queryLines(sqlite::Database& db, const std::string& sql) {
    std::vector<std::string> lines;
    for (const auto& row : queryRows(db, sql)) {
        std::string line;
        // The separator goes only between cells: a row {"1", "a"} becomes "1|a".
        for (std::size_t c = 0; c < row.size(); ++c) line += (c > 0 ? "|" : "") + row[c];
        lines.push_back(std::move(line));
    }
    return lines;
}

void execute(const std::filesystem::path& database, const std::string& sql) {
    sqlite::Database db(database, sqlite::Database::Mode::ReadWrite);
    db.exec(sql);
}

std::string dumpDatabase(const std::filesystem::path& database, const std::set<std::string>& rowsLeftOut) {
    std::ostringstream dump;
    // Ordering by type and name keeps the dump the same between runs. The entries include indexes
    // and other objects as well as tables; an entry without SQL text, such as an automatic index,
    // is written as NULL through `cell`.
    for (const auto& table : queryRows(database, "SELECT name, sql FROM sqlite_master ORDER BY type, name")) {
        dump << table[1] << "\n";
        // rfind with position 0 is a prefix test. A table in `rowsLeftOut` still has its schema
        // line written, so its dump equals that of a copy in which the table was emptied.
        if (table[1].rfind("CREATE TABLE", 0) != 0 || rowsLeftOut.contains(table[0])) continue;
        // The name is put in double quotes so that odd table names still parse. Every value, the
        // last one included, is followed by '|'.
        for (const auto& row : queryRows(database, "SELECT * FROM \"" + table[0] + "\" ORDER BY rowid")) {
            for (const auto& value : row) dump << value << "|";
            dump << "\n";
        }
    }
    return dump.str();
}

std::map<std::string, std::string> folderTree(const std::filesystem::path& folder) {
    std::map<std::string, std::string> tree;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
        const std::string relative = std::filesystem::relative(entry.path(), folder).string();
        // Links are checked first because is_regular_file follows them; a link to a file would
        // otherwise be recorded with its target's bytes. The iterator does not descend through
        // directory links.
        if (entry.is_symlink()) {
            tree[relative] = "-> " + std::filesystem::read_symlink(entry.path()).string();
        } else if (entry.is_regular_file()) {
            std::ifstream in(entry.path(), std::ios::binary);
            tree[relative] = std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        } else if (entry.is_directory()) {
            // The trailing slash keeps empty folders in the tree and keeps a folder's key apart
            // from a file's.
            tree[relative + "/"] = "";
        }
    }
    return tree;
}

std::map<std::string, std::string> filesWithTimes(const std::filesystem::path& folder) {
    // The time is the raw tick count of the file clock, so it is only compared between runs on the
    // same library. On an error the time is not read and the error is ignored. For a link the time
    // read is the target's.
    std::map<std::string, std::string> files = folderTree(folder);
    for (auto& [name, bytes] : files) {
        std::error_code ignored;
        bytes +=
            "@" + std::to_string(std::filesystem::last_write_time(folder / name, ignored).time_since_epoch().count());
    }
    return files;
}

}  // namespace riapri::test
