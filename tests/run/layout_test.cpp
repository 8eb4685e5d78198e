/*
 * Checks the layout rules that turn the run options, the platform and the program folder name into
 * an installation root, a workgroup path, connection strings and archive paths. installationRoot
 * reads the server path, through the callback it is given, only for the server source. Connection
 * strings carry RIAPRI_DB_PASSWORD, or the built-in password when it is unset. The path helpers
 * append to the root by plain concatenation.
 */
#include "run/layout.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ostream>

#include "platform/error.h"
#include "support/test_years.h"

namespace riapri {
namespace {

// Given as the server-path callback where that path must never be read; calling it fails the test.
db::Value percorsoMustNotBeRead() {
    ADD_FAILURE() << "the system row is read only for the SERVER source";
    return db::Value("unused");
}

// A source of 0 means local and any other value means server. cartella is the program folder name.
struct RootCase {
    int source;
    bool zeta;
    bool x86;
    const char* cartella;
    const char* expected;
};

// How the case is named wherever the test is listed or reported.
void PrintTo(const RootCase& c, std::ostream* os) { *os << c.expected; }

class InstallationRoot : public testing::TestWithParam<RootCase> {};

TEST_P(InstallationRoot, FollowsTheFirstMatchingRule) {
    const RootCase& c = GetParam();
    const RunOptions options{c.source == 0 ? Source::Local : Source::Server, c.zeta, true};
    const std::string root =
        layout::installationRoot(options, c.x86, c.cartella, [] { return db::Value("\\\\server\\Struvia\\"); });
    EXPECT_EQ(root, c.expected);
}

// x86 without zeta ignores cartella and gives the fixed Program Files (x86) root. Without x86 it
// uses "c:\" + cartella + "\Terval\Struvia\". zeta drops Terval even when x86 is set. Sources 1
// and -1 both take the server value.
INSTANTIATE_TEST_SUITE_P(
    Rules, InstallationRoot,
    testing::Values(RootCase{0, false, true, "Programmi", "C:\\Program Files (x86)\\Terval\\Struvia\\"},
                    RootCase{0, false, true, "Program files", "C:\\Program Files (x86)\\Terval\\Struvia\\"},
                    RootCase{0, false, false, "Programmi", "c:\\Programmi\\Terval\\Struvia\\"},
                    RootCase{0, false, false, "Program files", "c:\\Program files\\Terval\\Struvia\\"},
                    RootCase{0, true, true, "Programmi", "c:\\Programmi\\Struvia\\"},
                    RootCase{0, true, false, "Program files", "c:\\Program files\\Struvia\\"},
                    RootCase{1, true, true, "Programmi", "\\\\server\\Struvia\\"},
                    RootCase{1, false, false, "Programmi", "\\\\server\\Struvia\\"},
                    RootCase{-1, false, true, "Programmi", "\\\\server\\Struvia\\"}));

TEST(InstallationRootRule, LocalSourceNeverReadsTheSystemRow) {
    EXPECT_EQ(layout::installationRoot({Source::Local, false, true}, true, "Programmi", percorsoMustNotBeRead),
              "C:\\Program Files (x86)\\Terval\\Struvia\\");
    EXPECT_EQ(layout::installationRoot({Source::Local, true, true}, false, "Programmi", percorsoMustNotBeRead),
              "c:\\Programmi\\Struvia\\");
}

// No backslash is added anywhere: "D:\Struvia" joined with "dati\esercizi\..." gives
// "D:\Struviadati\esercizi\...".
TEST(InstallationRootRule, ServerRootWithoutFinalBackslashIsUsedUnchanged) {
    const std::string root = layout::installationRoot({Source::Server, false, true}, true, "Programmi",
                                                      [] { return db::Value("D:\\Struvia"); });
    EXPECT_EQ(root, "D:\\Struvia");
    EXPECT_EQ(layout::companyArchivePath(root, 3, test::TestYears.closing),
              "D:\\Struviadati\\esercizi\\Azienda_3\\" + std::to_string(test::TestYears.closing) + "\\dati.mdb");
}

TEST(InstallationRootRule, NullServerRootIsAFailure) {
    // A null server path throws instead of yielding a root.
    const auto nullRoot = [] { return db::Null; };
    EXPECT_THROW(layout::installationRoot({Source::Server, false, true}, true, "Programmi", nullRoot), Error);
}

TEST(WorkgroupRule, FollowsOnlyTheProgramFilesFolder) {
    // x86 gives the fixed path whatever cartella is; otherwise cartella is placed after "c:\".
    EXPECT_EQ(layout::workgroupFile(true, "Programmi"),
              "C:\\Program Files (x86)\\Terval\\Struvia\\Dati\\system\\System.mdw");
    EXPECT_EQ(layout::workgroupFile(false, "Programmi"), "c:\\Programmi\\Terval\\Struvia\\Dati\\system\\System.mdw");
    EXPECT_EQ(layout::workgroupFile(false, "Program files"),
              "c:\\Program files\\Terval\\Struvia\\Dati\\system\\System.mdw");
}

TEST(ConnectionStrings, CarryTheConfiguredPasswordAndThePaths) {
    // With the variable unset, the string carries the built-in password.
    unsetenv("RIAPRI_DB_PASSWORD");
    EXPECT_EQ(layout::systemConnectionString(),
              "Provider=Microsoft.Jet.OLEDB.4.0;Password=kR482930tQ;User ID=Operatore;Data Source=C:\\Program "
              "Files (x86)\\Terval\\Struvia\\Dati\\system\\zeta.mdb;Persist Security Info=True;Jet OLEDB:System "
              "database=C:\\Program Files (x86)\\Terval\\Struvia\\dati\\system\\system.mdw");

    // A set variable replaces that password in every string built afterwards. It is unset again at
    // the end so other tests see the default.
    setenv("RIAPRI_DB_PASSWORD", "another-one", 1);
    EXPECT_EQ(layout::archiveConnectionString("c:\\x\\dati.mdb", "c:\\w.mdw"),
              "Provider=Microsoft.Jet.OLEDB.4.0;Password=another-one;User ID=Operatore;Data "
              "Source=c:\\x\\dati.mdb;Persist Security Info=True;Jet OLEDB:System database=c:\\w.mdw");
    unsetenv("RIAPRI_DB_PASSWORD");
}

TEST(ConnectionStrings, CompanyFormNamesTheCompanysArchiveOfTheYear) {
    unsetenv("RIAPRI_DB_PASSWORD");
    // The company form puts companyArchivePath (root, company, year) in Data Source: company 10
    // and year 2024 give "dati\esercizi\Azienda_10\2024\dati.mdb".
    EXPECT_EQ(layout::companyArchiveConnectionString("c:\\Root\\", 10, 2024, "c:\\S.mdw"),
              "Provider=Microsoft.Jet.OLEDB.4.0;Password=kR482930tQ;User ID=Operatore;Data "
              "Source=c:\\Root\\dati\\esercizi\\Azienda_10\\2024\\dati.mdb;Persist Security Info=True;Jet "
              "OLEDB:System database=c:\\S.mdw");
}

TEST(Paths, PiecesAfterTheRoot) {
    // Company numbers are not zero-padded.
    EXPECT_EQ(layout::companyFolderName(7), "Azienda_7");
    EXPECT_EQ(layout::companyFolderName(10), "Azienda_10");
    EXPECT_EQ(layout::logFilePath("c:\\R\\", 2031), "c:\\R\\dati\\tmp\\log_Riapertura_2031.txt");
    EXPECT_EQ(layout::companyFolder("c:\\R\\", 10), "c:\\R\\dati\\esercizi\\Azienda_10");
    EXPECT_EQ(layout::companyYearFolder("c:\\R\\", 10, 2030), "c:\\R\\dati\\esercizi\\Azienda_10\\2030");
    EXPECT_EQ(layout::companyArchivePath("c:\\R\\", 10, 2030), "c:\\R\\dati\\esercizi\\Azienda_10\\2030\\dati.mdb");
    // Inside a safety copy, which stands for the data folder.
    EXPECT_EQ(layout::companyArchivePathIn("c:\\R\\Copia_dati_05032031", 2, 2031),
              "c:\\R\\Copia_dati_05032031\\esercizi\\Azienda_2\\2031\\dati.mdb");
    // The date is written day, month, year with two-digit day and month: 5 March 2024 gives
    // "05032024".
    EXPECT_EQ(layout::safetyCopyFolderName(DateTime::date(2024, 3, 5)), "Copia_dati_05032024");
    EXPECT_EQ(layout::safetyCopyFolderName(DateTime::date(2024, 12, 31)), "Copia_dati_31122024");
}

}  // namespace
}  // namespace riapri
