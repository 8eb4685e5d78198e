/*
 * Tests the copy of each company's closing-year folder into a new opening-year folder by
 * createOpeningYearArchives, over the generated installation and scripted operator of ArchiveTest.
 * The NewYear fixture builds the input list with activate, runs the copy, and reads back the
 * returned states, the folders on disk and the operator calls that ui recorded. The cases cover
 * copy order and yields, leaving movement tables empty or copying archives whole, skipping
 * companies not marked ToOpen, overwriting interrupted openings but keeping finished ones, and
 * per-company failures that let the other companies go on. Each test must call install before
 * activate, and change the files it needs before the copy runs.
 */
#include "archive/new_year.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "archive_fixture.h"
#include "platform/error_codes.h"
#include "platform/text/vb_text.h"
#include "support/sqlite_inspect.h"

namespace riapri::test {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

// The upper-case progress text the copy starts with; the event list gets its lower-case form, as
// the expected calls show.
const std::string Creating = "CREAZIONE NUOVI ARCHIVI IN CORSO...";

// The years written into SQL text of the cases below.
std::string withYears(const std::string& sql) {
    // Replaces every {closing} placeholder first, then every {opening} one, so with an opening
    // year Y the text '{opening}-01-01' becomes 'Y-01-01'.
    return text::Replace(text::Replace(sql, "{closing}", std::to_string(test::TestYears.closing)), "{opening}",
                         std::to_string(test::TestYears.opening()));
}

class NewYear : public ArchiveTest {
protected:
    // Appends to given, so calls with different states build one mixed list in call order; the
    // archive path is in Windows form under Root, the way discovery reports it.
    void activate(const std::vector<int>& companies, archive::CompanyState state = archive::CompanyState::ToOpen) {
        for (const int n : companies) {
            given.push_back(archive::Company{n,
                                             Root + "dati\\esercizi\\Azienda_" + std::to_string(n) + "\\" +
                                                 std::to_string(test::TestYears.closing) + "\\dati.mdb",
                                             state});
        }
    }

    // Copies the companies given; true when no failure was reported.
    bool copy() {
        // Keeps the result in copied, where stateOf reads it; given must already be filled by
        // activate.
        copied = createOpeningYearArchives(ctx, given);
        return copied.failures.empty();
    }

    // The state the copy left company n in.
    archive::CompanyState stateOf(int n) const {
        for (const archive::Company& company : copied.list) {
            if (company.number == n) return company.state;
        }
        // A missing company is recorded as a non-fatal failure, and ToOpen is returned so the test
        // can go on to its other checks.
        ADD_FAILURE() << "company " << n << " not returned";
        return archive::CompanyState::ToOpen;
    }

    // An opening-year archive as a run would have left it: the closing-year archive, changed by `sql`.
    void leaveOpeningArchive(int n, const std::string& sql) {
        // The new archive starts as a byte-for-byte copy of the closing one, and only then is the
        // case's SQL, with its years filled in, run on it.
        stdfs::create_directories(yearFolder(n, test::TestYears.opening()));
        stdfs::copy_file(yearFolder(n, test::TestYears.closing) / "dati.mdb", openingArchive(n));
        sqlite::Database archive(openingArchive(n), sqlite::Database::Mode::ReadWrite);
        archive.exec(withYears(sql));
    }

    stdfs::path openingArchive(int n) const { return yearFolder(n, test::TestYears.opening()) / "dati.mdb"; }

    // The companies 1 to 10 that have an opening-year folder now.
    std::vector<int> openedCompanies() const {
        std::vector<int> companies;
        // Only companies 1 to 10 are looked at, which covers every installation these tests make.
        for (int n = 1; n <= 10; ++n) {
            if (stdfs::exists(yearFolder(n, test::TestYears.opening()))) companies.push_back(n);
        }
        return companies;
    }

    // The opening-year folder holds the closing-year folder's files, byte for byte, and `extra`.
    void expectCopied(int n, const Tree& extra = {}) {
        // The closing-year folder is the expected tree; both files must be in it, so a test cannot
        // pass by comparing an empty folder.
        Tree expected = snapshot(yearFolder(n, test::TestYears.closing));
        ASSERT_TRUE(expected.contains("dati.mdb"));
        ASSERT_TRUE(expected.contains("stampe.cfg"));
        // insert does not replace keys already present, so an extra entry named like a
        // closing-year file keeps the closing-year bytes.
        expected.insert(extra.begin(), extra.end());
        EXPECT_THAT(treeDifferences(expected, snapshot(yearFolder(n, test::TestYears.opening()))), IsEmpty())
            << "company " << n;
    }

    // One message with no title, and the last progress text and the busy pointer left as they were
    // when the copy began.
    void expectStoppedWithMessage() {
        ASSERT_EQ(ui.messages.size(), 1U);
        EXPECT_THAT(ui.messages[0].text, testing::StartsWith("Error "));
        EXPECT_THAT(ui.messages[0].text, testing::EndsWith(" in procedure CREO_NUOVO_ANNO of Form frmRiapri"));
        EXPECT_EQ(ui.messages[0].style, MessageStyle::Ok);
        EXPECT_EQ(ui.messages[0].title, "");
        EXPECT_EQ(ui.progressTexts.back(), Creating);
        EXPECT_EQ(ui.pointer, Pointer::Busy);
    }

    // given is the list passed in; copied is what the copy returned, with each company's state
    // after the run.
    std::vector<archive::Company> given;
    archive::Companies copied;
};

TEST_F(NewYear, CopiesEachActiveCompanyInAscendingOrder) {
    install({1, 2, 3});
    activate({1, 3});
    std::vector<std::vector<int>> openedAtEachYield;
    // Records which companies have an opening-year folder at each yield; the expected [[], [1]]
    // shows one yield before each company's copy.
    ui.onYield = [&] { openedAtEachYield.push_back(openedCompanies()); };

    EXPECT_TRUE(copy());

    EXPECT_THAT(openedAtEachYield, ElementsAre(IsEmpty(), ElementsAre(1)));
    EXPECT_THAT(openedCompanies(), ElementsAre(1, 3));
    expectCopied(1);
    expectCopied(3);
    // Start text, event and pointer, one yield per company copied, then the text is cleared and
    // the pointer set back.
    EXPECT_EQ(ui.calls,
              (std::vector<std::string>{"progress: " + Creating, "event: creazione nuovi archivi in corso...",
                                        "pointer: 11", "yield", "yield", "progress: ", "event: ", "pointer: 0"}));
}

// The movements, which the opening's purge deletes anyway, are left out of the copy of the archive,
// whatever the letter case of its name; everything else comes across as it was.
TEST_F(NewYear, LeavesTheTablesThePurgeEmptiesOutOfTheArchive) {
    install({1, 2});
    const stdfs::path renamed = yearFolder(2, test::TestYears.closing) / "DATI.MDB";
    // The archive of company 2 is renamed in upper case, so the table leaving must match the file
    // name whatever its case.
    stdfs::rename(yearFolder(2, test::TestYears.closing) / "dati.mdb", renamed);
    activate({1, 2});
    const std::array<std::string_view, 2> leftEmpty = {"MOV_MAG", "MOV_TRASP"};

    // The fourth argument names the tables to leave empty in the copy; the third is passed empty.
    copied = createOpeningYearArchives(ctx, given, {}, leftEmpty);

    ASSERT_THAT(copied.failures, IsEmpty());
    for (const auto& [n, name] : {std::pair{1, "dati.mdb"}, std::pair{2, "DATI.MDB"}}) {
        const stdfs::path closing = yearFolder(n, test::TestYears.closing) / name;
        const stdfs::path opening = yearFolder(n, test::TestYears.opening()) / name;
        // Movements are still in the closing archive, none are in the copy, the copy passes the
        // engine's integrity check, and the other tables match row for row.
        EXPECT_GT(test::queryNumber(closing, "SELECT count(*) FROM MOV_MAG"), 0) << n;
        EXPECT_EQ(test::queryNumber(opening, "SELECT count(*) FROM MOV_MAG"), 0) << n;
        EXPECT_EQ(test::queryText(opening, "PRAGMA integrity_check"), "ok") << n;
        for (const char* table : {"ANAG_ART", "SCADENZIARIO", "MOV_PROVV", "CONTATORI"}) {
            const std::string rows = std::string("SELECT * FROM ") + table + " ORDER BY rowid";
            EXPECT_EQ(test::queryRows(opening, rows), test::queryRows(closing, rows)) << n << " " << table;
        }
        EXPECT_EQ(test::fileBytes(yearFolder(n, test::TestYears.opening()) / "stampe.cfg"),
                  test::fileBytes(yearFolder(n, test::TestYears.closing) / "stampe.cfg"));
    }
}

// An archive where deleting the movements could reach another table (one of its foreign keys
// refers to them) is copied whole, as the deletion's own rules must then decide; the other
// company's archive is still copied without its movements.
TEST_F(NewYear, AnArchiveWhoseOtherTablesReferToTheMovementsIsCopiedWhole) {
    install({1, 2});
    const stdfs::path referring = yearFolder(1, test::TestYears.closing) / "dati.mdb";
    // Adds a table whose rows cascade on delete from MOV_MAG, one row per movement, so the copy
    // cannot simply leave MOV_MAG empty.
    execute(referring,
            "CREATE TABLE RIGHE_COLLEGATE (Id INTEGER PRIMARY KEY, Movimento INTEGER REFERENCES MOV_MAG ON DELETE "
            "CASCADE); INSERT INTO RIGHE_COLLEGATE (Movimento) SELECT rowid FROM MOV_MAG");
    activate({1, 2});
    const std::array<std::string_view, 2> leftEmpty = {"MOV_MAG", "MOV_TRASP"};

    copied = createOpeningYearArchives(ctx, given, {}, leftEmpty);

    ASSERT_THAT(copied.failures, IsEmpty());
    // Company 1's copy matches its closing archive byte for byte, movements included, while
    // company 2's still has none.
    EXPECT_EQ(test::fileBytes(openingArchive(1)), test::fileBytes(referring));
    EXPECT_EQ(test::queryNumber(openingArchive(2), "SELECT count(*) FROM MOV_MAG"), 0);
    EXPECT_GT(test::queryNumber(yearFolder(2, test::TestYears.closing) / "dati.mdb", "SELECT count(*) FROM MOV_MAG"),
              0);
}

// The switch for support, RIAPRI_PLAIN_COPY=1: every archive is copied whole, through the kernel.
TEST_F(NewYear, TheSwitchForSupportCopiesEveryArchiveWhole) {
    install({1, 2});
    activate({1, 2});
    const std::array<std::string_view, 2> leftEmpty = {"MOV_MAG", "MOV_TRASP"};
    // Set just for this copy and removed right after it, so later tests in the same process do not
    // copy whole.
    setenv("RIAPRI_PLAIN_COPY", "1", 1);

    copied = createOpeningYearArchives(ctx, given, {}, leftEmpty);
    unsetenv("RIAPRI_PLAIN_COPY");

    ASSERT_THAT(copied.failures, IsEmpty());
    for (const int n : {1, 2}) {
        EXPECT_EQ(test::fileBytes(openingArchive(n)),
                  test::fileBytes(yearFolder(n, test::TestYears.closing) / "dati.mdb"))
            << n;
        EXPECT_GT(test::queryNumber(openingArchive(n), "SELECT count(*) FROM MOV_MAG"), 0) << n;
    }
}

TEST_F(NewYear, OnlyCompaniesToOpenAreCopied) {
    install({1, 2, 3, 4});
    // States other than ToOpen go through unchanged; only company 3 is copied, so the copy yields
    // once.
    activate({1}, archive::CompanyState::Opened);
    activate({2}, archive::CompanyState::Unchecked);
    activate({3});
    activate({4}, archive::CompanyState::NotCopied);

    EXPECT_TRUE(copy());

    EXPECT_THAT(openedCompanies(), ElementsAre(3));
    EXPECT_EQ(ui.yields, 1);
    EXPECT_EQ(stateOf(1), archive::CompanyState::Opened);
    EXPECT_EQ(stateOf(2), archive::CompanyState::Unchecked);
    EXPECT_EQ(stateOf(3), archive::CompanyState::ToOpen);
    EXPECT_EQ(stateOf(4), archive::CompanyState::NotCopied);
}

// Nothing is activated, so given is empty: no yield, but the start and the reset still happen.
TEST_F(NewYear, WithoutActiveCompaniesStillResetsTextAndPointer) {
    install({1});

    EXPECT_TRUE(copy());

    EXPECT_THAT(openedCompanies(), IsEmpty());
    EXPECT_EQ(ui.calls, (std::vector<std::string>{"progress: " + Creating, "event: creazione nuovi archivi in corso...",
                                                  "pointer: 11", "progress: ", "event: ", "pointer: 0"}));
}

struct InterruptedCase {
    const char* name;
    // Run on a fresh copy of the closing archive before the test adds its extra file.
    const char* sql;  // what the interrupted run left in the opening-year archive
};

// How the case is named wherever the test is listed or reported.
void PrintTo(const InterruptedCase& c, std::ostream* os) { *os << c.name; }

class InterruptedOpening : public NewYear, public testing::WithParamInterface<InterruptedCase> {};

TEST_P(InterruptedOpening, IsOverwrittenAndItsOtherFilesStay) {
    install({1});
    activate({1});
    // The leftover archive must differ from the closing one, or an overwrite could not be told
    // apart from no change.
    leaveOpeningArchive(1, GetParam().sql);
    writeBytes(yearFolder(1, test::TestYears.opening()) / "appunti.txt", "only in the opening year");
    ASSERT_NE(riapri::test::fileBytes(openingArchive(1)),
              riapri::test::fileBytes(yearFolder(1, test::TestYears.closing) / "dati.mdb"));

    EXPECT_TRUE(copy());

    // The archive is replaced, but a file found only in the opening-year folder is kept.
    expectCopied(1, {{"appunti.txt", "only in the opening year"}});
    EXPECT_EQ(stateOf(1), archive::CompanyState::ToOpen);
    EXPECT_THAT(ui.messages, IsEmpty());
}

// None of these leftovers is a finished opening: an opening movement dated another day or the
// wrong year, another movement type on the first day, or no movement table at all.
INSTANTIATE_TEST_SUITE_P(
    LeftBehind, InterruptedOpening,
    testing::Values(
        InterruptedCase{"Purged", "delete from MOV_MAG"},
        InterruptedCase{"OpeningDatedAnotherDay",
                        "insert into MOV_MAG (TipoMov, DataMov) values ('RIAPERTURA', '{opening}-01-02 00:00:00')"},
        InterruptedCase{"OpeningOfTheClosingYear",
                        "insert into MOV_MAG (TipoMov, DataMov) values ('RIAPERTURA', '{closing}-01-01 00:00:00')"},
        InterruptedCase{"OtherTypeOnNewYearsDay",
                        "insert into MOV_MAG (TipoMov, DataMov) values ('ACQUISTO', '{opening}-01-01 00:00:00')"},
        InterruptedCase{"NoMovementTable", "drop table MOV_MAG"}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

TEST_F(NewYear, LeavesAnOpenedArchiveAloneAndSaysItIsOpened) {
    install({1, 2});
    activate({1, 2});
    // A single RIAPERTURA movement dated the first day of the opening year is what these cases use
    // to mark a finished opening.
    leaveOpeningArchive(1,
                        "delete from MOV_MAG; insert into MOV_MAG (Progr_Mov_Mag, TipoMov, DataMov, Dep, "
                        "Carico_Scarico, DescrMov, CodCliFor, TipoCliFor, TipoDoc, DataDoc, NumDoc, CodArt, Qta) "
                        "values (0, 'RIAPERTURA', '{opening}-01-01 00:00:00', '01', 'C', 'RIPORTO DA ESERCIZIO "
                        "PRECEDENTE', 'TERVAL', 'F', 'RIAPERTURA', '{opening}-01-01 00:00:00', '0', 'ART00001', 3)");
    writeBytes(yearFolder(1, test::TestYears.opening()) / "appunti.txt", "only in the opening year");
    // Snapshot taken after every change, so any later write to this folder shows up as a
    // difference.
    const Tree before = snapshot(yearFolder(1, test::TestYears.opening()));

    EXPECT_TRUE(copy());

    EXPECT_THAT(treeDifferences(before, snapshot(yearFolder(1, test::TestYears.opening()))), IsEmpty());
    EXPECT_EQ(stateOf(1), archive::CompanyState::Opened);
    EXPECT_EQ(stateOf(2), archive::CompanyState::ToOpen);
    expectCopied(2);
    EXPECT_THAT(ui.messages, IsEmpty());
    // The already-opened company is named only in a progress text, between the start text and the
    // clearing, with no message box.
    EXPECT_THAT(ui.progressTexts, ElementsAre(Creating, "AZIENDA N. 1 GIA' APERTA: ARCHIVIO NON SOVRASCRITTO", ""));
    EXPECT_EQ(ui.pointer, Pointer::Default);
}

TEST_F(NewYear, PassesOverAClosingYearFolderThatVanished) {
    install({1, 2, 3});
    activate({1, 2, 3});
    // The whole closing-year folder of company 2 goes, not just its archive; the copy still
    // reports no failure and skips it.
    stdfs::remove_all(yearFolder(2, test::TestYears.closing));

    EXPECT_TRUE(copy());

    EXPECT_THAT(ui.messages, IsEmpty());
    EXPECT_THAT(openedCompanies(), ElementsAre(1, 3));
    expectCopied(1);
    expectCopied(3);
    EXPECT_EQ(ui.progressTexts.back(), "");
    EXPECT_EQ(ui.pointer, Pointer::Default);
}

// One company's archive that cannot be overwritten is reported; it keeps its state and is not
// marked for the purge, and the companies after it are copied all the same.
TEST_F(NewYear, AnArchiveThatCannotBeOverwrittenIsReportedAndTheOthersGoOn) {
    install({1, 2, 3});
    activate({1, 2, 3});
    leaveOpeningArchive(2, "delete from MOV_MAG");
    // Write permission is taken away from owner, group and others, so the copy cannot replace the
    // leftover archive.
    stdfs::permissions(openingArchive(2),
                       stdfs::perms::owner_write | stdfs::perms::group_write | stdfs::perms::others_write,
                       stdfs::perm_options::remove);
    // The leftover's bytes, to show that the failed copy did not change them.
    const std::string leftBehind = riapri::test::fileBytes(openingArchive(2));

    EXPECT_FALSE(copy());

    ASSERT_NO_FATAL_FAILURE(expectStoppedWithMessage());
    // The message names the company and the host folder.
    EXPECT_EQ(ui.messages[0].text, "Error 70 (Permission denied - company 2: copy of folder " +
                                       layout::companyYearFolder(ctx.rootPath, 2, test::TestYears.closing) + " into " +
                                       openingArchive(2).parent_path().string() +
                                       ") in procedure CREO_NUOVO_ANNO of Form frmRiapri");
    expectCopied(1);
    expectCopied(3);
    EXPECT_EQ(riapri::test::fileBytes(openingArchive(2)), leftBehind);
    EXPECT_EQ(stateOf(1), archive::CompanyState::ToOpen);
    EXPECT_EQ(stateOf(2), archive::CompanyState::NotCopied);
    EXPECT_EQ(stateOf(3), archive::CompanyState::ToOpen);
}

// A copy the engine's quick check finds unsound is never worked on: the company fails, naming the
// archive, and its new folder is set aside whole, not left as a year to work in.
TEST_F(NewYear, ACopyThatFailsTheEnginesCheckFailsItsCompanyAlone) {
    install({1, 2, 3});
    activate({1, 2, 3});
    const stdfs::path closing = yearFolder(2, test::TestYears.closing) / "dati.mdb";
    // SQLite numbers pages from 1, so the table's root page starts at (root - 1) * pageSize; with
    // root 3 and 4096-byte pages that is byte 8192.
    const auto root =
        static_cast<long long>(queryNumber(closing, "SELECT rootpage FROM sqlite_master WHERE name = 'CAUSALI'"));
    const auto pageSize = static_cast<long long>(queryNumber(closing, "PRAGMA page_size"));
    // Page 1 holds the 100-byte file header before its page header, so a root above 1 makes the
    // byte written the page's type byte.
    ASSERT_GT(root, 1);
    // The reasons' table page no longer says what kind of page it is.
    {
        std::fstream file(closing, std::ios::in | std::ios::out | std::ios::binary);
        file.seekp((root - 1) * pageSize);
        file.put('\x00');
    }
    // The closing archive's bytes after the damage, to show the copy never writes to its source.
    const std::string closingBytes = riapri::test::fileBytes(closing);

    EXPECT_FALSE(copy());

    ASSERT_EQ(ui.messages.size(), 1U);
    EXPECT_THAT(ui.messages[0].text, testing::HasSubstr("the new archive of company 2, " + openingArchive(2).string() +
                                                        ", fails the database engine's check"));
    EXPECT_EQ(stateOf(2), archive::CompanyState::NotCopied);
    EXPECT_FALSE(stdfs::exists(yearFolder(2, test::TestYears.opening())));
    // The failed folder is renamed beside the others with a name starting with the failed-year
    // word; exactly one such entry must exist.
    int setAside = 0;
    for (const auto& entry : stdfs::directory_iterator(companyFolder(2))) {
        if (entry.path().filename().string().starts_with(layout::FailedYearWord)) ++setAside;
    }
    EXPECT_EQ(setAside, 1);
    EXPECT_EQ(riapri::test::fileBytes(closing), closingBytes);
    expectCopied(1);
    expectCopied(3);
    EXPECT_EQ(stateOf(1), archive::CompanyState::ToOpen);
    EXPECT_EQ(stateOf(3), archive::CompanyState::ToOpen);
}

// Opening-year archives whose opening movements cannot be looked for.
enum class Unreadable { NotADatabase, Locked, MovementsWithoutDate };

struct UncheckedCase {
    const char* name;
    Unreadable kind;
    // The error code the message must start with, as "Error <number> (".
    long number;
};

// How the case is named wherever the test is listed or reported.
void PrintTo(const UncheckedCase& c, std::ostream* os) { *os << c.name; }

class UncheckedOpening : public NewYear, public testing::WithParamInterface<UncheckedCase> {};

TEST_P(UncheckedOpening, IsNeverOverwritten) {
    install({1, 2});
    activate({1, 2});
    // A second connection that stays open for the whole test, so its exclusive lock is still held
    // while the copy runs.
    std::optional<sqlite::Database> otherUser;
    switch (GetParam().kind) {
        case Unreadable::NotADatabase:
            stdfs::create_directories(yearFolder(1, test::TestYears.opening()));
            writeBytes(openingArchive(1), "not a database, but perhaps the only copy of something");
            break;
        case Unreadable::Locked:
            leaveOpeningArchive(1, "delete from MOV_MAG");
            otherUser.emplace(openingArchive(1), sqlite::Database::Mode::ReadWrite);
            // The exclusive transaction is begun at once and never ended before the copy.
            otherUser->exec("BEGIN EXCLUSIVE");
            break;
        case Unreadable::MovementsWithoutDate:
            // The movement table is still there but has no date, so the check for an opening
            // movement cannot be made.
            leaveOpeningArchive(1, "alter table MOV_MAG drop column DataMov");
            break;
    }
    const Tree before = snapshot(yearFolder(1, test::TestYears.opening()));

    EXPECT_FALSE(copy());

    ASSERT_NO_FATAL_FAILURE(expectStoppedWithMessage());
    EXPECT_THAT(ui.messages[0].text, testing::StartsWith("Error " + std::to_string(GetParam().number) + " ("));
    EXPECT_THAT(ui.messages[0].text, testing::HasSubstr(Root + "dati\\esercizi\\Azienda_1\\" +
                                                        std::to_string(test::TestYears.opening()) + "\\dati.mdb"));
    // Whatever the reason the check failed, the folder is left exactly as it was before the copy.
    EXPECT_THAT(treeDifferences(before, snapshot(yearFolder(1, test::TestYears.opening()))), IsEmpty());
    // The unchecked company is not marked for the purge; the other one goes on.
    EXPECT_EQ(stateOf(1), archive::CompanyState::Unchecked);
    EXPECT_EQ(stateOf(2), archive::CompanyState::ToOpen);
    expectCopied(2);
}

INSTANTIATE_TEST_SUITE_P(
    Archives, UncheckedOpening,
    testing::Values(UncheckedCase{"NotADatabase", Unreadable::NotADatabase, errc::UnrecognizedFormat},
                    UncheckedCase{"Locked", Unreadable::Locked, errc::Locked},
                    UncheckedCase{"MovementsWithoutDate", Unreadable::MovementsWithoutDate, errc::MissingParameter}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

}  // namespace
}  // namespace riapri::test
