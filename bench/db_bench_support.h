/*
 * Builds a scratch drive C: for database benchmarks, holding a workgroup file and one archive
 * filled through plain SQL, and opens connections to that archive through the drive-letter path
 * map. The constructor's order matters: the drive setting and path map first, then the folders,
 * the workgroup file and the archive, all of which connect() relies on.
 */
#pragma once

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>

#include "platform/db/connection.h"
#include "platform/db/workgroup.h"
#include "platform/sqlite/database.h"
#include "run/startup_settings.h"
#include "support/scratch_folder.h"

// A scratch drive C: for a database benchmark: a workgroup file and one archive filled by plain
// SQL, removed at the end.
class BenchArchive {
public:
    explicit BenchArchive(const std::function<void(riapri::sqlite::Database&)>& fill) {
        setenv("RIAPRI_DRIVE_C", root_.c_str(), 1);
        riapri::applyInstalledSettings();  // the path map follows the setting
        std::filesystem::create_directories(root_ / "Dati/system");
        // The user and password given here are the ones connect() sends, so the two must change
        // together.
        riapri::db::createWorkgroupFile(root_ / "Dati/system/System.mdw", "Operatore", "kR482930tQ");
        riapri::sqlite::Database db(root_ / "Dati/dati.mdb", riapri::sqlite::Database::Mode::Create);
        db.exec("PRAGMA page_size=4096");
        // fill runs inside one explicit transaction, so all of its inserts are committed in a
        // single step.
        db.exec("BEGIN");
        fill(db);
        db.exec("COMMIT");
    }

    riapri::db::Connection connect() const {
        riapri::db::Connection connection;
        connection.Open(
            "Provider=Microsoft.Jet.OLEDB.4.0;Password=kR482930tQ;User ID=Operatore;Data Source=C:\\Dati\\dati.mdb;"
            "Persist Security Info=True;Jet OLEDB:System database=C:\\Dati\\system\\System.mdw");
        return connection;
    }

private:
    riapri::test::ScratchFolder folder_{"riapri-bench"};
    // root_ refers into folder_, so folder_ must stay declared first, because members are
    // initialized in declaration order.
    const std::filesystem::path& root_ = folder_.path();
};

inline constexpr const char* kMovMagTable =
    "CREATE TABLE MOV_MAG (Progr_Mov_Mag INTEGER, DataMov DATETIME, Dep TEXT COLLATE NOCASE,"
    " Carico_Scarico TEXT COLLATE NOCASE, DescrMov TEXT COLLATE NOCASE, OraMov DATETIME,"
    " TipoMov TEXT COLLATE NOCASE, CodCliFor TEXT COLLATE NOCASE, TipoCliFor TEXT COLLATE NOCASE,"
    " TipoDoc TEXT COLLATE NOCASE, DataDoc DATETIME, NumDoc TEXT COLLATE NOCASE, CodArt TEXT COLLATE NOCASE,"
    " CodIva TEXT COLLATE NOCASE, CostoMedio DOUBLE, CostoUltimo DOUBLE, CostoStandard DOUBLE, Qta DOUBLE,"
    " Prezzo DOUBLE, Note TEXT COLLATE NOCASE)";

inline std::string articleCode(int n) {
    char code[16];
    // Six zero-padded digits, so 7 gives "ART000007" and codes sort in numeric order.
    std::snprintf(code, sizeof code, "ART%06d", n);
    return code;
}
