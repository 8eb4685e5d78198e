/*
 * Opens one archive read-only and answers plain SQL questions about it: whether a table or column
 * exists, a single number from a query, and a company's name as the run reads it.
 */
#include "report/archive_reader.h"

#include "platform/sqlite/statement.h"
#include "run/layout.h"

namespace riapri::report {

ArchiveReader::ArchiveReader(const std::filesystem::path& file) : db_(file, sqlite::Database::Mode::ReadOnly) {
    // A run's commit on the file holds readers off for a moment; they wait for it.
    db_.exec("PRAGMA busy_timeout=5000");
    // Touching the schema here makes a file that cannot be read as a database fail at
    // construction, where openArchive in company_section catches it.
    db_.exec("SELECT count(*) FROM sqlite_master");
}

bool ArchiveReader::hasTable(std::string_view name) { return db_.tableExists(name); }

bool ArchiveReader::hasColumn(std::string_view table, std::string_view column) {
    sqlite::Statement columns(db_, "SELECT count(*) FROM pragma_table_info(?) WHERE name = ? COLLATE NOCASE");
    columns.bind(1, table);
    columns.bind(2, column);
    return columns.step() && columns.getInt(0) > 0;
}

ArchiveReader::CompanyName ArchiveReader::companyName(int n) {
    if (!hasTable("AZIENDE")) return {{}, "la tabella AZIENDE manca nell'archivio"};
    // ORDER BY rowid makes "first row" definite when several rows share the folder name.
    sqlite::Statement name(db_, "SELECT Ragione_Sociale1 FROM AZIENDE WHERE ID_Azienda = ? ORDER BY rowid");
    name.bind(1, layout::companyFolderName(n));
    if (!name.step()) return {{}, "nessuna riga di AZIENDE per " + layout::companyFolderName(n)};
    if (name.isNull(0)) return {{}, "Ragione_Sociale1 nulla in AZIENDE"};
    return {name.getText(0), {}};
}

double ArchiveReader::number(const std::string& sql) {
    sqlite::Statement statement(db_, sql);
    if (!statement.step() || statement.isNull(0)) return 0;
    return statement.getDouble(0);
}

}  // namespace riapri::report
