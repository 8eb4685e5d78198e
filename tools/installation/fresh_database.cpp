#include "fresh_database.h"

#include "platform/error.h"
#include "platform/error_codes.h"
#include "platform/sqlite/database.h"
#include "platform/sqlite/exception.h"
#include "platform/sqlite/transaction.h"

namespace riapri::installation {

void buildDatabase(const std::filesystem::path& file, const std::function<void(sqlite::Database&)>& fill) {
    try {
        std::filesystem::remove(file);
        std::filesystem::remove(std::filesystem::path(file).concat("-journal"));
        sqlite::Database db(file, sqlite::Database::Mode::Create);
        // The page size is fixed before the first write; the journal settings only speed up
        // this one connection and leave nothing in the file.
        db.exec("PRAGMA page_size=4096; PRAGMA journal_mode=MEMORY; PRAGMA synchronous=OFF;");
        sqlite::Transaction transaction(db);
        fill(db);
        transaction.commit();
    } catch (const sqlite::Exception& e) {
        throw Error(errc::EngineFailure, "Cannot write the database " + file.string() + ": " + e.what());
    } catch (const std::filesystem::filesystem_error& e) {
        throw Error(errc::PathFileAccessError, "Cannot replace the database " + file.string() + ": " + e.what());
    }
}

}  // namespace riapri::installation
