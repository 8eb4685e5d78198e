/*
 * Checks makeInstallation against a temporary drive: where it lays out the system database, the
 * workgroup file and each company's year folders, what the system row and the archives hold, that
 * equal options give equal bytes, and that bad options throw before anything is written. Each test
 * starts from defaults(), which points driveC at the fixture's drive, and changes only the options
 * it is about. entriesOf and percorsoOf read the results back from the folders and the system
 * database.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "installation/installation.h"
#include "platform/db/workgroup.h"
#include "platform/error.h"
#include "platform/error_codes.h"
#include "platform/sqlite/database.h"
#include "run/settings.h"
#include "support/file_bytes.h"
#include "support/sqlite_inspect.h"
#include "support/temp_drive.h"
#include "support/test_years.h"

namespace riapri::installation {
namespace {

namespace fs = std::filesystem;

// The closing year as text: the name of each company's year folder, and the year prefix of the
// fixed due dates.
const std::string ClosingFolder = std::to_string(test::TestYears.closing);

// Names only, not recursive, and sorted so the comparisons do not depend on the order the
// directory iterator returns.
std::vector<std::string> entriesOf(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Counts the rows first because Percorso is read with no WHERE clause, so a second row would make
// the result ambiguous; EXPECT rather than ASSERT lets the read still run.
std::string percorsoOf(const fs::path& systemDatabase) {
    sqlite::Database db(systemDatabase, sqlite::Database::Mode::ReadOnly);
    EXPECT_EQ(test::queryNumber(db, "SELECT count(*) FROM system"), 1);
    return test::queryText(db, "SELECT Percorso FROM system");
}

class InstallationTest : public ::testing::Test {
protected:
    // Only driveC is set; the tests rely on the other defaults, such as company 1 being made and
    // the account being Operatore with databasePassword().
    Options defaults() const {
        Options options;
        options.driveC = drive.root();
        return options;
    }

    // Built anew for each test by the fixture, so RejectsBadOptionsBeforeMakingAnything can expect
    // it empty.
    test::TempDrive drive;
};

TEST_F(InstallationTest, DefaultInstallationLiesWhereTheSuiteKeepsIt) {
    Options options = defaults();
    options.companies = {1, 3};
    const Installation made = makeInstallation(options);

    // The default root is driveC / Program Files (x86) / Terval / Struvia, and the system files
    // sit under it in Dati/system.
    const fs::path struvia = drive.root() / "Program Files (x86)" / "Terval" / "Struvia";
    EXPECT_EQ(made.systemDatabase, struvia / "Dati" / "system" / "zeta.mdb");
    EXPECT_EQ(made.workgroupFile, struvia / "Dati" / "system" / "System.mdw");
    EXPECT_EQ(made.root, struvia);
    EXPECT_TRUE(fs::is_regular_file(made.systemDatabase));
    EXPECT_TRUE(fs::is_regular_file(made.workgroupFile));
    // One data folder, whatever its spelling: it holds the system folder and the company folders.
    EXPECT_EQ(entriesOf(struvia), std::vector<std::string>{"Dati"});
    EXPECT_EQ(made.dataFolder, struvia / "Dati");
    EXPECT_EQ(entriesOf(made.dataFolder), (std::vector<std::string>{"esercizi", "system"}));

    // archives follow the order of options.companies, so archives[i] belongs to companies[i].
    ASSERT_EQ(made.archives.size(), 2u);
    for (int i = 0; i < 2; ++i) {
        const fs::path year =
            made.dataFolder / "esercizi" / ("Azienda_" + std::to_string(options.companies[i])) / ClosingFolder;
        EXPECT_EQ(made.archives[i], year / "dati.mdb");
        // Only the closing year: the opening year, the temporary folder and the log are the run's work.
        EXPECT_EQ(entriesOf(year.parent_path()), std::vector<std::string>{ClosingFolder});
        EXPECT_EQ(entriesOf(year), (std::vector<std::string>{"dati.mdb", "stampe.cfg"}));
        EXPECT_GT(fs::file_size(year / "stampe.cfg"), 0u);
    }
}

// With companies {7, 2} the folders list sorted, but archives[0] is still company 7's archive, as
// the AZIENDE row shows.
TEST_F(InstallationTest, OnlyTheChosenCompaniesAreMade) {
    Options options = defaults();
    options.companies = {7, 2};
    const Installation made = makeInstallation(options);
    EXPECT_EQ(entriesOf(made.dataFolder / "esercizi"), (std::vector<std::string>{"Azienda_2", "Azienda_7"}));
    ASSERT_EQ(made.archives.size(), 2u);
    sqlite::Database seventh(made.archives[0], sqlite::Database::Mode::ReadOnly);
    EXPECT_EQ(test::queryText(seventh, "SELECT ID_Azienda FROM AZIENDE"), "Azienda_7");
}

// An empty percorso stores the default root with a trailing backslash; a given one is stored as
// written, with no backslash added.
TEST_F(InstallationTest, SystemRowHoldsTheRootOrTheGivenPercorso) {
    const struct {
        std::string percorso;
        std::string stored;
    } cases[] = {
        {"", "C:\\Program Files (x86)\\Terval\\Struvia\\"},
        {"D:\\Archivi\\Struvia", "D:\\Archivi\\Struvia"},
    };
    for (const auto& c : cases) {
        Options options = defaults();
        options.percorso = c.percorso;
        // No companies: the system files are still made, and they are all this test reads.
        options.companies = {};
        const Installation made = makeInstallation(options);
        EXPECT_EQ(percorsoOf(made.systemDatabase), c.stored) << c.percorso;
    }
}

// A root spelled with a lowercase drive letter maps onto driveC, and its data folder there is
// spelled dati; the system files stay under the default root, and Percorso keeps the root string
// exactly as given.
TEST_F(InstallationTest, AnotherRootTakesTheArchivesButNotTheSystemFiles) {
    Options options = defaults();
    options.installationRoot = "c:\\Programmi\\Struvia\\";
    const Installation made = makeInstallation(options);
    EXPECT_EQ(made.root, drive.root() / "Programmi" / "Struvia");
    EXPECT_TRUE(
        fs::is_regular_file(drive.root() / "Programmi/Struvia/dati/esercizi/Azienda_1" / ClosingFolder / "dati.mdb"));
    EXPECT_EQ(made.systemDatabase, drive.root() / "Program Files (x86)/Terval/Struvia/Dati/system/zeta.mdb");
    EXPECT_TRUE(fs::is_regular_file(made.systemDatabase));
    EXPECT_EQ(percorsoOf(made.systemDatabase), "c:\\Programmi\\Struvia\\");
}

// The default account must log in and the same password plus one character must fail with
// LoginFailed, not with some other error.
TEST_F(InstallationTest, WorkgroupAcceptsTheAccountAndNoOther) {
    Options options = defaults();
    options.companies = {};
    const Installation made = makeInstallation(options);
    EXPECT_NO_THROW(db::verifyAccount(made.workgroupFile, "Operatore", databasePassword()));
    try {
        db::verifyAccount(made.workgroupFile, "Operatore", databasePassword() + "x");
        ADD_FAILURE() << "a wrong password was accepted";
    } catch (const Error& e) {
        EXPECT_EQ(e.number(), errc::LoginFailed);
    }

    // Made again over the same drive with another account; logging in as magazziniere shows the
    // user name is matched without regard to case.
    options.user = "Magazziniere";
    options.password = "segreto-42";
    const Installation other = makeInstallation(options);
    EXPECT_NO_THROW(db::verifyAccount(other.workgroupFile, "magazziniere", "segreto-42"));
}

// With seed 11 fixed, a second drive must receive identical bytes, and a run over existing files
// must leave them equal to the first run's.
TEST_F(InstallationTest, SameOptionsGiveTheSameBytesAndARunAgainReplacesTheFiles) {
    Options options = defaults();
    options.companies = {2, 5};
    options.seed = 11;
    const Installation first = makeInstallation(options);
    const std::string system = riapri::test::fileBytes(first.systemDatabase);
    const std::string archive = riapri::test::fileBytes(first.archives[1]);

    test::TempDrive otherDrive;
    options.driveC = otherDrive.root();
    const Installation second = makeInstallation(options);
    EXPECT_EQ(riapri::test::fileBytes(second.systemDatabase), system);
    EXPECT_EQ(riapri::test::fileBytes(second.archives[1]), archive);

    // Again on the first drive, over the files already there.
    options.driveC = drive.root();
    const Installation again = makeInstallation(options);
    EXPECT_EQ(riapri::test::fileBytes(again.archives[1]), archive);
    // Companies 2 and 5 must give different archives, so the equality checks above cannot pass
    // just because every archive is the same.
    EXPECT_NE(riapri::test::fileBytes(again.archives[0]), archive);
}

// The benchmark's installation: documents and due dates to scale, and older years that only the
// safety copy carries.
TEST_F(InstallationTest, DocumentsDueDatesAndOlderYearsToScale) {
    // Expected counts: 7 documents give 7 T_FATTURE headers and 14 C_FATTURE lines, two per
    // document; 30 due dates are the 8 fixed cases (IDs 1 to 8) plus 30 - 8 = 22 generated ones.
    Options options = defaults();
    options.companies = {4};
    options.documents = 7;
    options.dueDates = 30;
    options.olderYears = 2;
    const Installation made = makeInstallation(options);

    sqlite::Database db(made.archives[0], sqlite::Database::Mode::ReadOnly);
    EXPECT_EQ(test::queryNumber(db, "SELECT count(*) FROM T_FATTURE"), 7);
    EXPECT_EQ(test::queryNumber(db, "SELECT count(*) FROM C_FATTURE"), 14);
    EXPECT_EQ(test::queryNumber(db, "SELECT count(*) FROM SCADENZIARIO"), 30);
    // The fixed cases stay first; the others fall in the closing or the opening year.
    EXPECT_EQ(test::queryText(db, "SELECT scadenza FROM SCADENZIARIO WHERE ID = 1"), ClosingFolder + "-02-28 00:00:00");
    EXPECT_EQ(test::queryNumber(db, "SELECT count(*) FROM SCADENZIARIO WHERE ID > 8 AND substr(scadenza, 1, 4) IN ('" +
                                        ClosingFolder + "', '" + std::to_string(test::TestYears.opening()) + "')"),
              22);
    // dati.mdb sits in the year folder, which sits in the company folder, hence two parent_path
    // calls.
    const fs::path company = made.archives[0].parent_path().parent_path();
    EXPECT_EQ(entriesOf(company),
              (std::vector<std::string>{std::to_string(test::TestYears.closing - 2),
                                        std::to_string(test::TestYears.closing - 1), ClosingFolder}));
    // Each older year (closing - 1 and closing - 2) must hold the same file names as the closing
    // year, with a byte-for-byte copy of its archive.
    for (int older = 1; older <= 2; ++older) {
        const fs::path year = company / std::to_string(test::TestYears.closing - older);
        EXPECT_EQ(entriesOf(year), entriesOf(made.archives[0].parent_path()));
        EXPECT_EQ(riapri::test::fileBytes(year / "dati.mdb"), riapri::test::fileBytes(made.archives[0]));
    }
}

// Each spoiler breaks one option of a valid default: an empty drive, a root on another drive, with
// no trailing backslash, with forward slashes or climbing out with .., companies 0 or 11, a
// repeated company, counts under their minimums, an empty user, zero documents, too many older
// years.
TEST_F(InstallationTest, RejectsBadOptionsBeforeMakingAnything) {
    const std::vector<std::function<void(Options&)>> spoilers = {
        [](Options& o) { o.driveC.clear(); },
        [](Options& o) { o.installationRoot = "D:\\Struvia\\"; },
        [](Options& o) { o.installationRoot = "C:\\Program Files (x86)\\Terval\\Struvia"; },
        [](Options& o) { o.installationRoot = "C:/Struvia/"; },
        [](Options& o) { o.installationRoot = "C:\\Struvia\\..\\..\\"; },
        [](Options& o) { o.companies = {0}; },
        [](Options& o) { o.companies = {11}; },
        [](Options& o) {
            o.companies = {3, 4, 3};
        },
        [](Options& o) { o.articles = MinimumArticles - 1; },
        [](Options& o) { o.movements = MinimumMovements - 1; },
        [](Options& o) { o.user.clear(); },
        [](Options& o) { o.documents = 0; },
        [](Options& o) { o.dueDates = MinimumDueDates - 1; },
        [](Options& o) { o.olderYears = MaximumOlderYears + 1; },
    };
    for (std::size_t i = 0; i < spoilers.size(); ++i) {
        Options options = defaults();
        spoilers[i](options);
        try {
            makeInstallation(options);
            ADD_FAILURE() << "case " << i << " was accepted";
        } catch (const Error& e) {
            EXPECT_EQ(e.number(), errc::InvalidArgument) << "case " << i;
            EXPECT_FALSE(e.description().empty());
        }
        // Checked for every case, so a rejection that came after writing files would still fail
        // here.
        EXPECT_TRUE(fs::is_empty(drive.root())) << "case " << i;
    }
}

}  // namespace
}  // namespace riapri::installation
