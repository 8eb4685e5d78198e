/*
 * Tests createCompanyArchive, which writes one company's sample database. The tests check that
 * output is byte-identical for equal options, which options change the data, the stored schema of
 * the fixed tables and the counters, the exact fixed rows, and that bad options are rejected
 * without leaving a file. A parameterized suite then checks, for several seeds and sizes, the data
 * properties the run's steps rely on. Each archive is written to the fixture's temporary drive and
 * read back read-only through the plain-SQL helpers.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <map>
#include <ostream>
#include <set>

#include "installation/installation.h"
#include "platform/error.h"
#include "platform/error_codes.h"
#include "platform/sqlite/database.h"
#include "platform/sqlite/statement.h"
#include "support/file_bytes.h"
#include "support/sqlite_inspect.h"
#include "support/temp_drive.h"
#include "support/test_years.h"

namespace riapri::installation {
namespace {

using test::queryLines;
using test::queryNumber;
using test::queryText;

class CompanyArchiveTest : public ::testing::Test {
protected:
    // The name lets a test make several archives side by side on the same drive.
    std::filesystem::path make(const CompanyOptions& options, const std::string& name = "dati.mdb") {
        const auto file = drive.root() / name;
        createCompanyArchive(file, options);
        return file;
    }
    // Read-only, so that no check can change the file it inspects.
    sqlite::Database open(const std::filesystem::path& file) {
        return sqlite::Database(file, sqlite::Database::Mode::ReadOnly);
    }

    test::TempDrive drive;
};

// The options are company 3, 40 articles, 400 movements and seed 42. Two archives under different
// names must have equal bytes, so the file name does not affect the output.
TEST_F(CompanyArchiveTest, SameOptionsGiveTheSameBytes) {
    const CompanyOptions options{3, 40, 400, 42};
    const auto first = make(options, "a.mdb");
    const auto second = make(options, "b.mdb");
    EXPECT_EQ(riapri::test::fileBytes(first), riapri::test::fileBytes(second));
    // Without this, two empty files would also pass the comparison.
    EXPECT_GT(std::filesystem::file_size(first), 0u);
}

// Base is company 1, 40 articles, 400 movements, seed 1. Changing only the seed, or only the
// company, must change the movements, and the seed must also change the stored stock.
TEST_F(CompanyArchiveTest, SeedAndCompanyNumberChangeTheData) {
    const std::string movements = "SELECT DataMov, OraMov, Dep, CodArt, Qta FROM MOV_MAG ORDER BY Progr_Mov_Mag";
    auto dbBase = open(make({1, 40, 400, 1}, "base.mdb"));
    auto dbSeed = open(make({1, 40, 400, 2}, "seed.mdb"));
    auto dbCompany = open(make({2, 40, 400, 1}, "company.mdb"));
    EXPECT_NE(queryLines(dbBase, movements), queryLines(dbSeed, movements));
    EXPECT_NE(queryLines(dbBase, movements), queryLines(dbCompany, movements));
    EXPECT_NE(queryLines(dbBase, "SELECT Giacenza1 FROM ANAG_ART"),
              queryLines(dbSeed, "SELECT Giacenza1 FROM ANAG_ART"));
}

TEST_F(CompanyArchiveTest, FixedTablesHaveEveryColumnWithItsStoredNameAndType) {
    const std::map<std::string, std::vector<std::string>> expected = {
        {"AZIENDE", {"ID_Azienda TEXT", "Ragione_Sociale1 TEXT", "Partita_Iva TEXT", "Indirizzo TEXT", "Citta TEXT"}},
        {"ANAG_ART",
         {"CodArt TEXT", "DescrArt TEXT", "Giacenza1 DOUBLE", "Giacenza2 DOUBLE", "Giacenza3 DOUBLE",
          "Giacenza4 DOUBLE", "Giacenza5 DOUBLE", "CodIva TEXT", "CostoStandard DOUBLE", "CostoMedio DOUBLE",
          "CostoUltimo DOUBLE", "UnitaMisura TEXT", "PrezzoVendita DOUBLE"}},
        {"MOV_MAG",
         {"Progr_Mov_Mag INTEGER", "DataMov DATETIME",     "Dep TEXT",       "Carico_Scarico TEXT", "DescrMov TEXT",
          "OraMov DATETIME",       "TipoMov TEXT",         "CodCliFor TEXT", "TipoCliFor TEXT",     "TipoDoc TEXT",
          "DataDoc DATETIME",      "NumDoc TEXT",          "CodArt TEXT",    "CodIva TEXT",         "CostoMedio DOUBLE",
          "CostoUltimo DOUBLE",    "CostoStandard DOUBLE", "Qta DOUBLE",     "Prezzo DOUBLE",       "Note TEXT"}},
        {"MOV_PROVV",
         {"Progr_Mov_Provv INTEGER", "DataMov DATETIME", "CodAgente TEXT", "NumDoc TEXT", "Imponibile DOUBLE",
          "Provvigione DOUBLE"}},
        {"MOV_TRASP",
         {"Progr_Mov_Trasp INTEGER", "DataMov DATETIME", "CodVettore TEXT", "NumDoc TEXT", "Colli INTEGER",
          "Peso DOUBLE"}},
        {"CAUSALI",
         {"Tipo_Causale TEXT", "Descrizione TEXT", "Nome_Tabella_Archiviazione_dati_documento TEXT",
          "Attivazione_causale YESNO"}},
        {"SCADENZIARIO", {"ID INTEGER", "scadenza DATETIME", "Importo DOUBLE", "CodCliFor TEXT"}},
        {"T_FATTURE", {"Numero INTEGER", "DataDoc DATETIME", "CodCliFor TEXT", "Totale DOUBLE"}},
        {"C_FATTURE", {"Numero INTEGER", "Riga INTEGER", "CodArt TEXT", "Qta DOUBLE", "Prezzo DOUBLE"}},
    };
    // Default-constructed options are used here.
    auto db = open(make({}));
    for (const auto& [table, columns] : expected) {
        SCOPED_TRACE(table);
        // The stored case of the table name, not only a match without case.
        EXPECT_EQ(queryText(db, "SELECT name FROM sqlite_master WHERE type='table' AND name='" + table + "'"), table);
        // Any added, dropped, renamed, retyped or reordered column fails this equality.
        EXPECT_EQ(queryLines(db, "SELECT name || ' ' || type FROM pragma_table_info('" + table + "')"), columns);
        const std::string ddl = queryText(db, "SELECT sql FROM sqlite_master WHERE name='" + table + "'");
        for (const std::string& column : columns) {
            // Each TEXT column must be declared with COLLATE NOCASE; the DDL text is searched for
            // "<name> TEXT COLLATE NOCASE".
            if (column.ends_with(" TEXT")) {
                EXPECT_NE(ddl.find(column + " COLLATE NOCASE"), std::string::npos) << column;
            }
        }
        // The layer moves by rowid: every table must have one.
        EXPECT_NO_THROW(sqlite::Statement(db, "SELECT rowid FROM " + table));
    }
}

// Company 5 with 12 articles, 30 movements and seed 9, so the next warehouse movement number is
// 31.
TEST_F(CompanyArchiveTest, CountersHaveEveryColumnAboveZero) {
    auto db = open(make({5, 12, 30, 9}));
    std::vector<std::string> expected = {"Progr_Fatture", "Progr_ddt",        "Progr_OrdCli",
                                         "Progr_OrdFor",  "Progr_Preventivo", "Progr_Bolla"};
    // The expected columns, in order, are the six document counters, then Progr_1 to Progr_20,
    // then the five listed at the end.
    for (int n = 1; n <= 20; ++n) expected.push_back("Progr_" + std::to_string(n));
    for (const char* name :
         {"Codice_Libero", "Contatore_Corpo_Documenti", "Progr_Mov_Mag", "Progr_Mov_Provv", "Progr_Mov_Trasp"}) {
        expected.push_back(name);
    }
    EXPECT_EQ(queryLines(db, "SELECT name FROM pragma_table_info('CONTATORI')"), expected);
    // Exactly one row, so the per-column checks below each read that row.
    EXPECT_EQ(queryNumber(db, "SELECT count(*) FROM CONTATORI"), 1);
    for (const std::string& column : expected) {
        EXPECT_GT(queryNumber(db, "SELECT " + column + " FROM CONTATORI"), 0) << column;
    }
    EXPECT_EQ(queryNumber(db, "SELECT Progr_Mov_Mag FROM CONTATORI"), 31);
    // The commission and transport counters must be one past their tables' row counts, as the
    // warehouse counter is.
    EXPECT_EQ(queryNumber(db, "SELECT Progr_Mov_Provv FROM CONTATORI"),
              queryNumber(db, "SELECT count(*) + 1 FROM MOV_PROVV"));
    EXPECT_EQ(queryNumber(db, "SELECT Progr_Mov_Trasp FROM CONTATORI"),
              queryNumber(db, "SELECT count(*) + 1 FROM MOV_TRASP"));
}

TEST_F(CompanyArchiveTest, DueDatesLieOnBothSidesOfTheLastDayOfTheClosingYear) {
    auto db = open(make({}));
    const std::string y = std::to_string(test::TestYears.closing);
    const std::string next = std::to_string(test::TestYears.opening());
    // The eight due dates are fixed: two carry a time of day, one lies in the opening year, and ID
    // 8 has no date.
    EXPECT_EQ(queryLines(db, "SELECT ID, scadenza FROM SCADENZIARIO ORDER BY ID"),
              (std::vector<std::string>{"1|" + y + "-02-28 00:00:00", "2|" + y + "-06-30 00:00:00",
                                        "3|" + y + "-11-30 00:00:00", "4|" + y + "-12-30 10:00:00",
                                        "5|" + y + "-12-31 00:00:00", "6|" + y + "-12-31 18:30:00",
                                        "7|" + next + "-01-31 00:00:00", "8|NULL"}));
    // Stored as text, so comparing with the storage form of 31 December is chronological.
    EXPECT_EQ(queryNumber(db, "SELECT count(*) FROM SCADENZIARIO WHERE scadenza < '" + y + "-12-31 00:00:00'"), 4);
}

TEST_F(CompanyArchiveTest, ReasonsAndTheirDocumentTables) {
    auto db = open(make({}));
    // There are twelve reasons in insertion order: XX names no table, and PR and RS are switched
    // off.
    EXPECT_EQ(queryLines(db,
                         "SELECT Tipo_Causale, Nome_Tabella_Archiviazione_dati_documento, Attivazione_causale "
                         "FROM CAUSALI ORDER BY rowid"),
              (std::vector<std::string>{"FV|FATTURE|1", "DT|DDT|1", "OC|ORDCLI|1", "OF|ORDFOR|1", "DB|DISTINTA_BASE|1",
                                        "LA|LISTINO_AUTO_1|1", "CM|CARICO_MERCE|1", "SP|SPESE|1", "XX|NULL|1",
                                        "NC|NOTE_CREDITO|1", "PR|PREVENTIVI|0", "RS|RESI|0"}));
    // Every named document has a header table T_ with 3 rows and a body table C_ with 6 rows;
    // NOTE_CREDITO has no body table.
    for (const std::string name : {"FATTURE", "DDT", "ORDCLI", "ORDFOR", "DISTINTA_BASE", "LISTINO_AUTO_1",
                                   "CARICO_MERCE", "SPESE", "NOTE_CREDITO", "PREVENTIVI", "RESI"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(queryNumber(db, "SELECT count(*) FROM T_" + name), 3);
        if (name == "NOTE_CREDITO") {
            EXPECT_FALSE(db.tableExists("C_" + name));
        } else {
            EXPECT_EQ(queryNumber(db, "SELECT count(*) FROM C_" + name), 6);
        }
    }
    EXPECT_EQ(queryNumber(db, "SELECT count(*) FROM MOV_PROVV"), 5);
    EXPECT_EQ(queryNumber(db, "SELECT count(*) FROM MOV_TRASP"), 5);
}

// The name must keep its accented letters intact.
TEST_F(CompanyArchiveTest, CompanyRowCarriesItsNameIntact) {
    auto db = open(make({2, 8, 10, 1}));
    EXPECT_EQ(queryLines(db, "SELECT ID_Azienda, Ragione_Sociale1 FROM AZIENDE"),
              std::vector<std::string>{"Azienda_2|Società Ùnica Forniture S.r.l."});
    auto other = open(make({7, 8, 10, 1}, "other.mdb"));
    // The ID is looked up in lower case and still matches, since TEXT columns compare without
    // case; the expected name contains an apostrophe.
    EXPECT_EQ(queryText(other, "SELECT Ragione_Sociale1 FROM AZIENDE WHERE ID_Azienda='azienda_7'"),
              "L'Officina di Bruno S.r.l.");
}

// Company numbers 0 and 11, and one fewer article or movement than the minimum, must each be
// refused.
TEST_F(CompanyArchiveTest, RejectsOptionsOutOfRangeWithoutMakingAFile) {
    const CompanyOptions bad[] = {
        {0, 40, 400, 1}, {11, 40, 400, 1}, {1, MinimumArticles - 1, 400, 1}, {1, 40, MinimumMovements - 1, 1}};
    for (const CompanyOptions& options : bad) {
        const auto file = drive.root() / "bad.mdb";
        try {
            createCompanyArchive(file, options);
            ADD_FAILURE() << "accepted company " << options.number << ", " << options.articles << " articles, "
                          << options.movements << " movements";
        } catch (const Error& e) {
            EXPECT_EQ(e.number(), errc::InvalidArgument);
        }
        // Checked after every attempt: the refusal must come before any file is created.
        EXPECT_FALSE(std::filesystem::exists(file));
    }
}

// The data the run's steps rely on must be there for any seed and down to the smallest sizes.
struct DataCase {
    std::uint64_t seed;
    int articles;
    int movements;
};

// How the case is named wherever the test is listed or reported.
void PrintTo(const DataCase& c, std::ostream* os) {
    *os << "seed " << c.seed << ", " << c.articles << " articles, " << c.movements << " movements";
}

// Every case is generated as company 4 in SetUp, so each test gets its own fresh archive.
class SampleDataTest : public CompanyArchiveTest, public ::testing::WithParamInterface<DataCase> {
protected:
    void SetUp() override {
        const DataCase& c = GetParam();
        file_ = make({4, c.articles, c.movements, c.seed});
    }
    // Each call opens a new read-only connection to the case's file.
    sqlite::Database db() { return open(file_); }

private:
    std::filesystem::path file_;
};

TEST_P(SampleDataTest, SizesAndNumbering) {
    auto archive = db();
    EXPECT_EQ(queryNumber(archive, "SELECT count(*) FROM ANAG_ART"), GetParam().articles);
    EXPECT_EQ(queryNumber(archive, "SELECT count(*) FROM MOV_MAG"), GetParam().movements);
    // The distinct count, the minimum and the maximum together mean the numbers run from 1 to the
    // movement count with no gap and no repeat.
    EXPECT_EQ(queryNumber(archive, "SELECT count(DISTINCT Progr_Mov_Mag) FROM MOV_MAG"), GetParam().movements);
    EXPECT_EQ(queryNumber(archive, "SELECT min(Progr_Mov_Mag) FROM MOV_MAG"), 1);
    EXPECT_EQ(queryNumber(archive, "SELECT max(Progr_Mov_Mag) FROM MOV_MAG"), GetParam().movements);
    EXPECT_EQ(queryNumber(archive, "SELECT Progr_Mov_Mag FROM CONTATORI"), GetParam().movements + 1);
    // Numbered in date and time order.
    EXPECT_EQ(queryNumber(archive,
                          "SELECT count(*) FROM MOV_MAG a JOIN MOV_MAG b ON b.Progr_Mov_Mag = a.Progr_Mov_Mag + 1 "
                          "WHERE b.DataMov || b.OraMov < a.DataMov || a.OraMov"),
              0);
}

TEST_P(SampleDataTest, DatesAndTimesAreInStorageForm) {
    auto archive = db();
    const std::string y = std::to_string(test::TestYears.closing);
    // The GLOB pattern accepts a date in the closing year at midnight; its digit classes check
    // only the form, not that the month or day exists.
    const std::string date = "'" + y + "-[01][0-9]-[0-3][0-9] 00:00:00'";
    // A row counts as wrong if its date is out of form, if its document date differs (IS NOT also
    // catches a null), if its time is not hh:mm:ss or is before 08:00, or if its date is not
    // stored as text.
    EXPECT_EQ(queryNumber(archive, "SELECT count(*) FROM MOV_MAG WHERE DataMov NOT GLOB " + date +
                                       " OR DataDoc IS NOT DataMov OR OraMov NOT GLOB '[01][0-9]:[0-5][0-9]:[0-5][0-9]'"
                                       " OR OraMov < '08:00:00' OR typeof(DataMov) <> 'text'"),
              0);
    // In T_FATTURE the date column is DataDoc; the other tables use DataMov.
    for (const std::string table : {"MOV_PROVV", "MOV_TRASP", "T_FATTURE"}) {
        const std::string column = table == "T_FATTURE" ? "DataDoc" : "DataMov";
        EXPECT_EQ(queryNumber(archive, "SELECT count(*) FROM " + table + " WHERE " + column + " NOT GLOB " + date), 0)
            << table;
    }
}

TEST_P(SampleDataTest, MovementsFollowTheirTypeAndDepotRules) {
    auto archive = db();
    for (const std::string& type : queryLines(archive, "SELECT DISTINCT TipoMov FROM MOV_MAG")) {
        EXPECT_TRUE((std::set<std::string>{"ACQUISTO", "VENDITA", "RESO", "INVENTARIO"}.contains(type))) << type;
    }
    // The generated data never holds a movement of type RIAPERTURA.
    EXPECT_EQ(queryNumber(archive, "SELECT count(*) FROM MOV_MAG WHERE TipoMov = 'RIAPERTURA'"), 0);
    // A load carries a positive quantity, an unload a negative one.
    EXPECT_EQ(queryNumber(archive,
                          "SELECT count(*) FROM MOV_MAG WHERE NOT ((Carico_Scarico = 'C' AND Qta > 0) OR "
                          "(Carico_Scarico = 'S' AND Qta < 0))"),
              0);
    // Besides 01 to 05, the two odd spellings "1" and " 1" may appear, and each of them exactly
    // once.
    for (const std::string& depot : queryLines(archive, "SELECT DISTINCT Dep FROM MOV_MAG")) {
        EXPECT_TRUE((std::set<std::string>{"01", "02", "03", "04", "05", "1", " 1"}.contains(depot))) << depot;
    }
    EXPECT_EQ(queryNumber(archive, "SELECT count(*) FROM MOV_MAG WHERE Dep = '1'"), 1);
    EXPECT_EQ(queryNumber(archive, "SELECT count(*) FROM MOV_MAG WHERE Dep = ' 1'"), 1);
    // Depots 01 and 02 must be used at every size, the smallest included.
    EXPECT_GT(queryNumber(archive, "SELECT count(*) FROM MOV_MAG WHERE Dep = '01'"), 0);
    EXPECT_GT(queryNumber(archive, "SELECT count(*) FROM MOV_MAG WHERE Dep = '02'"), 0);
}

TEST_P(SampleDataTest, SpecialArticlesArePresent) {
    auto archive = db();
    // The caller passes the code already quoted as an SQL literal.
    auto movementsIn01 = [&](const std::string& quotedCode) {
        return queryNumber(archive, "SELECT count(*) FROM MOV_MAG WHERE CodArt = " + quotedCode + " AND Dep = '01'");
    };
    // The apostrophe is doubled inside the SQL literal; the stored code has a single one.
    EXPECT_EQ(queryText(archive, "SELECT CodArt FROM ANAG_ART WHERE CodArt = 'ART''0003'"), "ART'0003");
    EXPECT_GT(movementsIn01("'ART''0003'"), 0);
    // Stored in lower case, found by the upper-case code because text compares without case.
    EXPECT_EQ(queryText(archive, "SELECT CodArt FROM ANAG_ART WHERE CodArt = 'ART00004'"), "art00004");
    EXPECT_GT(movementsIn01("'ART00004'"), 0);
    // At least one article has no movements at all.
    EXPECT_GE(queryNumber(archive,
                          "SELECT count(*) FROM ANAG_ART a "
                          "WHERE NOT EXISTS (SELECT 1 FROM MOV_MAG m WHERE m.CodArt = a.CodArt)"),
              1);
    // Movements in depot 01 that add up to exactly zero, the article's only stock being in depot 02.
    EXPECT_GE(
        queryNumber(archive,
                    "SELECT count(*) FROM ANAG_ART a WHERE "
                    "(SELECT count(*) FROM MOV_MAG m WHERE m.CodArt = a.CodArt AND m.Dep = '01') > 1 AND "
                    "(SELECT sum(Qta) FROM MOV_MAG m WHERE m.CodArt = a.CodArt AND m.Dep = '01') = 0 AND "
                    "(SELECT sum(Qta) FROM MOV_MAG m WHERE m.CodArt = a.CodArt AND m.Dep = '02') > 0 AND "
                    "NOT EXISTS (SELECT 1 FROM MOV_MAG m WHERE m.CodArt = a.CodArt AND m.Dep IN ('03','04','05'))"),
        1);
    // At least one article ends with a negative total in depot 01.
    EXPECT_GE(queryNumber(archive,
                          "SELECT count(*) FROM (SELECT sum(Qta) AS total FROM MOV_MAG WHERE Dep = '01' "
                          "GROUP BY CodArt) WHERE total < 0"),
              1);
    // Only the article kept for it has negative stock.
    EXPECT_EQ(queryNumber(archive,
                          "SELECT count(*) FROM (SELECT CodArt, sum(Qta) AS total FROM MOV_MAG "
                          "GROUP BY CodArt, Dep) WHERE total < 0 AND CodArt <> 'ART00007'"),
              0);
    // At least one article has a null description and at least one has a null VAT code.
    EXPECT_GE(queryNumber(archive, "SELECT count(*) FROM ANAG_ART WHERE DescrArt IS NULL"), 1);
    EXPECT_GE(queryNumber(archive, "SELECT count(*) FROM ANAG_ART WHERE CodIva IS NULL"), 1);
}

// For every depot, no article's stored stock equals its sum of movements there, so recomputing
// changes every stock value. coalesce counts an article with no movements as 0, so a stored 0
// there would fail.
TEST_P(SampleDataTest, StoredStockDiffersFromTheMovementsInEveryDepot) {
    auto archive = db();
    for (int depot = 1; depot <= 5; ++depot) {
        const std::string d = std::to_string(depot);
        // Stock column N is paired with depot code "0N", e.g. Giacenza3 with '03'.
        EXPECT_EQ(queryNumber(archive, "SELECT count(*) FROM ANAG_ART a WHERE a.Giacenza" + d +
                                           " = coalesce((SELECT sum(Qta) FROM MOV_MAG m WHERE m.CodArt = a.CodArt "
                                           "AND m.Dep = '0" +
                                           d + "'), 0)"),
                  0)
            << "depot " << depot;
    }
}

// The cases are a middle size, the smallest allowed sizes, a small size, and the largest seed with
// the largest sizes; PrintTo gives each its name in reports.
INSTANTIATE_TEST_SUITE_P(Sizes, SampleDataTest,
                         ::testing::Values(DataCase{1, 40, 400}, DataCase{2, MinimumArticles, MinimumMovements},
                                           DataCase{77, 9, 11}, DataCase{0xFFFFFFFFFFFFFFFFULL, 60, 1000}));

}  // namespace
}  // namespace riapri::installation
