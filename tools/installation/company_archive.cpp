/*
 * Checks the company options, builds all the rows in memory, then writes the tables and rows into
 * a newly replaced SQLite file in one transaction.
 */
#include "archive_rows.h"
#include "archive_schema.h"
#include "fresh_database.h"
#include "installation.h"
#include "option_checks.h"

namespace riapri::installation {

void createCompanyArchive(const std::filesystem::path& file, const CompanyOptions& options) {
    checkCompanyOptions(options);
    const CompanyData data = makeCompanyData(options);
    buildDatabase(file, [&](sqlite::Database& db) {
        createArchiveTables(db, data);
        insertArchiveRows(db, data);
    });
}

}  // namespace riapri::installation
