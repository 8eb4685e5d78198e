// riapri --preview: what it says a run would do is what a run then does, and it changes nothing.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <sstream>

#include "app/console/unattended.h"
#include "app/driver/installation_place.h"
#include "app/driver/preview_opening.h"
#include "support/process_run.h"
#include "support/run_fixture.h"
#include "support/sqlite_inspect.h"

namespace riapri::test {
namespace {

using Action = CompanyPreview::Action;

// Counts a table's rows in one archive, over the whole table when `where` is empty, else only the
// matching rows: with "MOV_MAG" and "TipoMov = 'RIAPERTURA'" it runs "SELECT count(*) FROM MOV_MAG
// WHERE TipoMov = 'RIAPERTURA'". The count comes back from queryNumber as a double and is cut to a
// whole number.
long long rowCount(const std::filesystem::path& archive, const std::string& table, const std::string& where = "") {
    return static_cast<long long>(
        queryNumber(archive, "SELECT count(*) FROM " + table + (where.empty() ? "" : " WHERE " + where)));
}

// Each test builds an installation, asks for the preview, and then checks it against the archives
// or against what a run then leaves on the same installation.
class Preview : public RunFixture {
protected:
    // Previews the installation found with default options, for the suite's closing and opening
    // years.
    std::vector<CompanyPreview> preview() const {
        return previewCompanies(locateInstallation(RunOptions{}), test::TestYears);
    }
    // Returns the company's first warning of that kind, or nullptr when it has none. The pointer
    // points into company.warnings, so it lasts only as long as that company does.
    const report::Warning* warning(const CompanyPreview& company, const std::string& kind) const {
        for (const auto& w : company.warnings) {
            if (w.kind == kind) return &w;
        }
        return nullptr;
    }
    // Each case a warning is about, in company 1's closing-year archive.
    void addWarningCases() {
        // Adds a depot-01 movement for article code 'NESSUNO' and moves the first invoice's date
        // into the opening year. The test below expects the no_article and opening_year_rows
        // warnings to count 1 each.
        execute(closingArchive(1),
                "INSERT INTO MOV_MAG (Progr_Mov_Mag, DataMov, Dep, CodArt, Qta, TipoMov) "
                "VALUES (9001, '" +
                    std::to_string(test::TestYears.closing) +
                    "-05-05 00:00:00', '01', 'NESSUNO', 5, 'ACQUISTO');"
                    "UPDATE T_FATTURE SET DataDoc = '" +
                    std::to_string(test::TestYears.opening()) +
                    "-01-15 00:00:00' "
                    "WHERE rowid = (SELECT min(rowid) FROM T_FATTURE);");
    }
};

// The preview is taken before the run, so every figure it gives can be checked against the
// archives the run leaves.
TEST_F(Preview, ItsFiguresAreWhatARunThenLeaves) {
    install({1, 3});
    addWarningCases();
    const std::vector<CompanyPreview> companies = preview();
    ASSERT_EQ(companies.size(), 2U);

    std::ostringstream out, err;
    ASSERT_EQ(runUnattended(std::vector<std::string>{"--unattended"}, clock, out, err), 0) << out.str() << err.str();

    for (const CompanyPreview& company : companies) {
        SCOPED_TRACE(company.number);
        const auto closing = closingArchive(company.number);
        const auto opening = openingArchive(company.number);
        EXPECT_EQ(company.action, Action::Open);
        EXPECT_EQ(company.name, queryRows(closing, "SELECT Ragione_Sociale1 FROM AZIENDE")[0][0]);
        // Articles are counted by distinct upper-cased code, so codes differing only in letter
        // case count once.
        EXPECT_EQ(company.carry.articlesCarried,
                  static_cast<long long>(queryNumber(opening,
                                                     "SELECT count(DISTINCT upper(CodArt)) FROM MOV_MAG "
                                                     "WHERE TipoMov = 'RIAPERTURA'")));
        EXPECT_GT(company.carry.articlesCarried, 0);
        EXPECT_DOUBLE_EQ(
            company.carry.total.depot1,
            queryNumber(opening, "SELECT total(Qta) FROM MOV_MAG WHERE TipoMov = 'RIAPERTURA' AND Dep = '01'"));
        EXPECT_DOUBLE_EQ(
            company.carry.total.depot2,
            queryNumber(opening, "SELECT total(Qta) FROM MOV_MAG WHERE TipoMov = 'RIAPERTURA' AND Dep = '02'"));
        // A purged table's figure is the closing-year rows minus the rows still in the new year.
        // For MOV_MAG the run's own opening movements are left out of that count. For example, 120
        // closing rows with only opening movements left afterwards gives 120.
        ASSERT_FALSE(company.purged.empty());
        for (const auto& table : company.purged) {
            const long long left =
                rowCount(opening, table.table, table.table == "MOV_MAG" ? "TipoMov <> 'RIAPERTURA'" : "");
            EXPECT_EQ(table.rows, rowCount(closing, table.table) - left) << table.table;
            EXPECT_GT(table.rows, 0) << table.table;
        }
        ASSERT_FALSE(company.countersReset.empty());
        for (const auto& counter : company.countersReset) {
            // The preview reports the counter as it stands in the closing year.
            EXPECT_EQ(queryNumber(closing, "SELECT " + counter.column + " FROM CONTATORI"), counter.value);
            // Reset to 0; the movement counter then numbered the opening movements.
            const long long after =
                counter.column == "Progr_Mov_Mag" ? rowCount(opening, "MOV_MAG", "TipoMov = 'RIAPERTURA'") : 0;
            EXPECT_EQ(queryNumber(opening, "SELECT " + counter.column + " FROM CONTATORI"), after) << counter.column;
        }
    }

    // The warnings of company 1, each with its count.
    const CompanyPreview& one = companies[0];
    // The bad_depot count is read from the data as generated. The other kinds come from
    // addWarningCases or from the generated data, one row each.
    const std::map<std::string, long long> expected = {
        {"bad_depot", rowCount(closingArchive(1), "MOV_MAG", "Dep NOT IN ('01','02','03','04','05')")},
        {"no_article", 1},
        {"negative_stock", 1},
        {"opening_year_rows", 1},
    };
    for (const auto& [kind, count] : expected) {
        const report::Warning* found = warning(one, kind);
        ASSERT_NE(found, nullptr) << kind;
        EXPECT_EQ(found->count, count) << kind;
        // Each expected count must be above zero, so a warning cannot pass just because both sides
        // count nothing.
        EXPECT_GT(count, 0) << kind;
    }
    EXPECT_EQ(warning(one, "not_finite"), nullptr);
    // Company 3 got no added movement, so the no_article warning belongs to company 1 alone.
    EXPECT_EQ(warning(companies[1], "no_article"), nullptr);
}

TEST_F(Preview, CompaniesARunWouldPassOverOrFail) {
    install({1, 2, 3, 4});
    // Company 2 already opened by an earlier run; 3 has no name row; 4 has quantities that are
    // not numbers.
    execute(closingArchive(3), "DELETE FROM AZIENDE");
    // Text, bytes and an infinite real are no finite quantity; a whole number and a null are.
    execute(closingArchive(4),
            "INSERT INTO MOV_MAG (Progr_Mov_Mag, Dep, CodArt, Qta) VALUES (9002, '05', 'X', 'abc'), "
            "(9004, '05', 'X', X'00'), (9005, '05', 'X', -9e999), (9006, '05', 'X', 5), (9007, '05', 'X', NULL)");
    // Company 2's new year is a copy of its closing year with the opening mark for the opening
    // year, which the preview must take as already opened.
    std::filesystem::create_directories(openingArchive(2).parent_path());
    std::filesystem::copy_file(closingArchive(2), openingArchive(2));
    execute(openingArchive(2),
            "CREATE TABLE RIAPRI_APERTURA (Anno INTEGER NOT NULL, Eseguita DATETIME NOT NULL, Programma TEXT);"
            "INSERT INTO RIAPRI_APERTURA VALUES (" +
                std::to_string(test::TestYears.opening()) + ", '" + std::to_string(test::TestYears.opening()) +
                "-01-02 10:00:00', 'riapri')");

    const std::vector<CompanyPreview> companies = preview();
    ASSERT_EQ(companies.size(), 4U);
    EXPECT_EQ(companies[0].action, Action::Open);
    // Company 2 is passed over and company 3 fails, with the reason naming the missing AZIENDE
    // row. Company 4 still opens.
    EXPECT_EQ(companies[1].action, Action::PassOver);
    EXPECT_EQ(companies[2].action, Action::Fail);
    EXPECT_NE(companies[2].why.find("AZIENDE"), std::string::npos) << companies[2].why;
    EXPECT_EQ(companies[3].action, Action::Open);
    ASSERT_NE(warning(companies[3], "not_finite"), nullptr);
    // The text, the bytes and -9e999 rows make 3; the whole number 5 and the NULL row do not
    // count.
    EXPECT_EQ(warning(companies[3], "not_finite")->count, 3);
}

// A movement whose quantity is no finite number stops the stock step of the run on its
// article, whatever the depot from 01 to 05: the preview says so, naming the article, and a run
// fails that company as foreseen. In a depot outside 01 to 05 it is only a warning.
TEST_F(Preview, ForeseesTheStockStepStoppingOnATotalThatIsNoNumber) {
    install({1, 3});
    // The first article by rowid, so the movement below falls on an article the company has.
    const std::string code = queryRows(closingArchive(1), "SELECT CodArt FROM ANAG_ART ORDER BY rowid LIMIT 1")[0][0];
    // The code is lower-cased and 9e999 gives an infinite real in SQLite. A depot inside 01 to 05
    // makes this a failure for company 1, whatever the letter case of the code.
    execute(closingArchive(1),
            "INSERT INTO MOV_MAG (Progr_Mov_Mag, Dep, CodArt, Qta) VALUES (9003, '04', lower('" + code + "'), 9e999)");
    // The same quantity in depot 09 gives company 3 a not_finite warning, and company 3 still
    // opens.
    execute(closingArchive(3),
            "INSERT INTO MOV_MAG (Progr_Mov_Mag, Dep, CodArt, Qta) VALUES (9003, '09', '" + code + "', 9e999)");

    const std::vector<CompanyPreview> companies = preview();
    ASSERT_EQ(companies.size(), 2U);
    EXPECT_EQ(companies[0].action, Action::Fail);
    EXPECT_NE(companies[0].why.find("dell'articolo " + code + " non danno una giacenza finita"), std::string::npos)
        << companies[0].why;
    EXPECT_EQ(companies[1].action, Action::Open) << companies[1].why;
    ASSERT_NE(warning(companies[1], "not_finite"), nullptr);

    std::ostringstream out, err;
    // The run exits 1 and fails company 1 as foreseen, while company 3 still gets its opening
    // mark.
    EXPECT_EQ(runUnattended(std::vector<std::string>{"--unattended"}, clock, out, err), 1) << out.str();
    EXPECT_NE(out.str().find("summary: companies opened 1, passed over 0, failed 1"), std::string::npos) << out.str();
    EXPECT_EQ(queryNumber(openingArchive(3), "SELECT count(*) FROM RIAPRI_APERTURA"), 1);
}

#ifdef RIAPRI_PROGRAM
TEST_F(Preview, TheProgramChangesNoFileAndTellsByItsExitStatus) {
    install({1, 3});
    // Every file under the drive root with its time, so any write by the program shows up as a
    // difference.
    const auto before = filesWithTimes(drive.root());
    const std::string environment = "RIAPRI_DRIVE_C='" + drive.root().string() + "' RIAPRI_TODAY=";
    const std::string today = environment + std::to_string(test::TestYears.opening()) + "-03-05";

    const Finished text = runProcess(today, RIAPRI_PROGRAM, "--preview");
    EXPECT_EQ(text.status, 3) << text.out;  // the generated data has a depot code "1" and negative stock
    EXPECT_NE(text.out.find("Azienda 3 - "), std::string::npos) << text.out;
    EXPECT_NE(text.out.find("esito: verrebbe aperta"), std::string::npos) << text.out;
    // The JSON form must begin with the closing year as its first field.
    const Finished json = runProcess(today, RIAPRI_PROGRAM, "--preview --format json --source local");
    EXPECT_EQ(json.status, 3);
    EXPECT_EQ(json.out.rfind("{\n  \"closing_year\": " + std::to_string(test::TestYears.closing), 0), 0U) << json.out;
    EXPECT_NE(json.out.find("\"action\": \"open\""), std::string::npos);
    EXPECT_EQ(runProcess(environment + std::to_string(test::TestYears.closing) + "-12-31", RIAPRI_PROGRAM, "--preview")
                  .status,
              2);
    // None of the three preview runs wrote, touched or added any file.
    EXPECT_EQ(filesWithTimes(drive.root()), before);

    execute(closingArchive(3), "DROP TABLE CONTATORI");
    // The snapshot is taken again after dropping the table, because that statement itself changed
    // company 3's file.
    const auto broken = filesWithTimes(drive.root());
    const Finished failing = runProcess(today, RIAPRI_PROGRAM, "--preview");
    // A company the preview foresees failing, with the missing table named, gives exit status 1,
    // and still nothing is written.
    EXPECT_EQ(failing.status, 1) << failing.out;
    EXPECT_NE(failing.out.find("NON riuscirebbe (la tabella CONTATORI manca"), std::string::npos) << failing.out;
    EXPECT_EQ(filesWithTimes(drive.root()), broken);
}
#endif

}  // namespace
}  // namespace riapri::test
