/*
 * Creates the system database with a single row in table system: the installation path given by
 * the caller plus a fixed version and licence string. buildDatabase hands the callback the
 * database in which the table and row are written.
 */
#include "fresh_database.h"
#include "installation.h"
#include "platform/sqlite/database.h"
#include "platform/sqlite/statement.h"

namespace riapri::installation {

void createSystemDatabase(const std::filesystem::path& file, const std::string& percorso) {
    buildDatabase(file, [&](sqlite::Database& db) {
        db.exec(
            "CREATE TABLE system ("
            "Percorso TEXT COLLATE NOCASE NOT NULL, "
            "Versione TEXT COLLATE NOCASE, "
            "Licenza TEXT COLLATE NOCASE)");
        // Parameters are bound by 1-based position, in the order of the column list.
        sqlite::Statement insert(db, "INSERT INTO system (Percorso, Versione, Licenza) VALUES (?, ?, ?)");
        insert.bind(1, percorso);
        insert.bind(2, "2005.1.0");
        insert.bind(3, "STRUVIA-MULTI-0010");
        insert.run();
    });
}

}  // namespace riapri::installation
