#include "purge/table_probe.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "installation/installation.h"
#include "platform/db/connection.h"
#include "platform/sqlite/database.h"
#include "run/layout.h"
#include "support/small_installation.h"
#include "support/test_years.h"

namespace riapri {
namespace {

// One generated installation for the whole suite: the probe only reads, and the tests that need
// an odd archive make their own file beside the generated one.
class TableProbe : public testing::Test {
protected:
    static void SetUpTestSuite() { installed = std::make_unique<test::SmallInstallation>(); }
    static void TearDownTestSuite() { installed.reset(); }

    // The Windows path of a file in the company's closing-year folder.
    static std::string archivePath(const std::string& fileName) {
        return "C:\\Program Files (x86)\\Terval\\Struvia\\dati\\esercizi\\Azienda_1\\" +
               std::to_string(test::TestYears.closing) + "\\" + fileName;
    }
    static std::filesystem::path hostPath(const std::string& fileName) {
        return installed->made.archives.front().parent_path() / fileName;
    }
    // An archive of the company's folder, to be changed by the test with plain SQL.
    static sqlite::Database scratchCopy(const std::string& fileName) {
        std::filesystem::copy_file(installed->made.archives.front(), hostPath(fileName),
                                   std::filesystem::copy_options::overwrite_existing);
        return sqlite::Database(hostPath(fileName), sqlite::Database::Mode::ReadWrite);
    }
    static db::Connection open(const std::string& fileName) {
        db::Connection connection;
        connection.Open(layout::archiveConnectionString(archivePath(fileName), layout::workgroupFile(true, "")));
        return connection;
    }

    static inline std::unique_ptr<test::SmallInstallation> installed;
};

TEST_F(TableProbe, NamesMatchWithoutRegardToCaseOrBlanksAtEitherEnd) {
    struct Case {
        const char* asked;
        bool found;
    };
    const Case cases[] = {
        {"SCADENZIARIO", true},
        {"scadenziario", true},
        {"ScadenZiario", true},
        {"   SCADENZIARIO", true},
        {"SCADENZIARIO  ", true},
        {" scadenziario ", true},
        {"contatori", true},
        {"T_NOTE_CREDITO", true},
        {"SCADEN ZIARIO", false},   // a blank inside is part of the name
        {"\tSCADENZIARIO", false},  // only spaces are trimmed
        {"SCADENZIARIO\n", false},
        {"SCADENZIARI", false},
        {"SCADENZIARIO_", false},
        {"C_NOTE_CREDITO", false},  // the reason whose body table is missing
        {"sqlite_master", false},   // the engine's catalogue is no table of the archive
        {"", false},
        {"   ", false},
    };
    db::Connection connection = open("dati.mdb");
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("asked: [") + c.asked + "]");
        EXPECT_EQ(tableExistsIn(connection, c.asked), c.found);
    }
    // Asking leaves the connection as it was.
    EXPECT_EQ(connection.State(), db::ObjectState::Open);
    EXPECT_FALSE(connection.inTransaction());
}

TEST_F(TableProbe, OnlyOrdinaryTablesCount) {
    {
        sqlite::Database archive = scratchCopy("vista.mdb");
        archive.exec(
            "DROP TABLE SCADENZIARIO;"
            "CREATE VIEW SCADENZIARIO AS SELECT DataDoc AS scadenza FROM T_FATTURE;"
            "CREATE TABLE \"CAFFÈ\" (x INTEGER);");
    }
    db::Connection connection = open("vista.mdb");
    EXPECT_FALSE(tableExistsIn(connection, "SCADENZIARIO"));
    EXPECT_TRUE(tableExistsIn(connection, "CONTATORI"));
    // Accented capitals fold like the others.
    EXPECT_TRUE(tableExistsIn(connection, " caffè "));
}

TEST_F(TableProbe, AConnectionThatIsNotOpenAnswersFalse) {
    db::Connection neverOpened;
    EXPECT_FALSE(tableExistsIn(neverOpened, "SCADENZIARIO"));

    db::Connection closed = open("dati.mdb");
    ASSERT_TRUE(tableExistsIn(closed, "SCADENZIARIO"));
    closed.Close();
    EXPECT_FALSE(tableExistsIn(closed, "SCADENZIARIO"));
}

TEST_F(TableProbe, AnArchiveWithoutTablesAnswersFalse) {
    {
        sqlite::Database empty(hostPath("vuoto.mdb"), sqlite::Database::Mode::Create);
        empty.exec("PRAGMA user_version = 1;");  // a real database file, with no table in it
    }
    db::Connection connection = open("vuoto.mdb");
    EXPECT_FALSE(tableExistsIn(connection, "SCADENZIARIO"));
    EXPECT_FALSE(tableExistsIn(connection, ""));
}

}  // namespace
}  // namespace riapri
