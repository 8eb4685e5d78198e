#pragma once

#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace riapri::sqlite {
class Database;
}

// Plain-SQL views of database files and folder trees, so that tests compute what they expect
// independently of the code under test. A query names either a file, opened read-only for it
// alone, or a database a test keeps open across many queries.
namespace riapri::test {

// Every row of a query as text cells ("NULL" for a null), in the query's order.
std::vector<std::vector<std::string>> queryRows(sqlite::Database& db, const std::string& sql);
std::vector<std::vector<std::string>> queryRows(const std::filesystem::path& database, const std::string& sql);
// The first column of the first row as a number (0 for no row or a null).
double queryNumber(sqlite::Database& db, const std::string& sql);
double queryNumber(const std::filesystem::path& database, const std::string& sql);
// The first column of the first row as text ("NULL" for a null); no row is an error.
std::string queryText(sqlite::Database& db, const std::string& sql);
std::string queryText(const std::filesystem::path& database, const std::string& sql);
// Every row as one line, its cells joined by '|'.
std::vector<std::string> queryLines(sqlite::Database& db, const std::string& sql);
// Runs statements on a database file.
void execute(const std::filesystem::path& database, const std::string& sql);

// Every table with its schema and all its rows in rowid order, as one text: equal dumps mean
// equal contents. The tables named in `rowsLeftOut` (as the file spells them) are dumped as if
// they were empty: what a copy whose purge emptied them holds.
std::string dumpDatabase(const std::filesystem::path& database, const std::set<std::string>& rowsLeftOut = {});

// The tables the opening's purge empties whole.
inline const std::set<std::string> MovementTables = {"MOV_MAG", "MOV_PROVV", "MOV_TRASP"};

// Every file below a folder, by relative path, with its bytes (symbolic links as "-> target").
std::map<std::string, std::string> folderTree(const std::filesystem::path& folder);

// As folderTree, each file's bytes followed by its modification time.
std::map<std::string, std::string> filesWithTimes(const std::filesystem::path& folder);

}  // namespace riapri::test
