/*
 * Checks how archive::openingState classifies a company's opening-year archive, and that making
 * the decision never writes to the data folder. Each parameterised case builds the new-year
 * archive by copying the closing-year dati.mdb and running the case's SQL on the copy. A null sql
 * leaves the archive absent instead. The test then snapshots the data folder, asks for the
 * decision, and compares the state, the archive path and a second snapshot. A separate test puts a
 * file that is not a database in place of the archive and expects CannotCheck with an error number
 * and a reason.
 */
#include "archive/opening_state.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "archive_fixture.h"
#include "platform/error_codes.h"

namespace riapri::test {
namespace {

// Year text that replaces every "{opening}" in a case's SQL, so the rows carry the opening year's
// dates whatever TestYears holds.
const std::string Opening = std::to_string(test::TestYears.opening());

struct StateCase {
    const char* name;
    const char* sql;  // applied to a copy of the closing-year archive; nullptr: no new-year archive
    archive::OpeningState expected;
};

// How the case is named wherever the test is listed or reported.
void PrintTo(const StateCase& c, std::ostream* os) { *os << c.name; }

class OpeningStateOf : public ArchiveTest, public testing::WithParamInterface<StateCase> {};

// The decision reads the new-year archive and nothing else: the data folder is the same, byte for
// byte and file for file, before and after.
TEST_P(OpeningStateOf, IsDecidedWithoutWritingAnything) {
    install({1});
    // With a null sql no opening-year folder or archive is made, so the decision must come from a
    // missing file.
    if (GetParam().sql) {
        stdfs::create_directories(yearFolder(1, test::TestYears.opening()));
        stdfs::copy_file(yearFolder(1, test::TestYears.closing) / "dati.mdb",
                         yearFolder(1, test::TestYears.opening()) / "dati.mdb");
        sqlite::Database archive(yearFolder(1, test::TestYears.opening()) / "dati.mdb",
                                 sqlite::Database::Mode::ReadWrite);
        std::string sql = GetParam().sql;
        // Each "{opening}" is replaced in turn, 9 being the placeholder's length. The loop
        // searches again from the start and ends because Opening holds no placeholder.
        for (std::size_t at; (at = sql.find("{opening}")) != std::string::npos;) sql.replace(at, 9, Opening);
        archive.exec(sql);
    }
    // Taken after the setup writes, so that only the decision itself is measured against it.
    const Tree before = snapshot(made.dataFolder);

    const archive::OpeningDecision decision = archive::openingState(ctx.rootPath, ctx.workgroupPath, 1, ctx.years);

    EXPECT_EQ(decision.state, GetParam().expected);
    // The path is expected even when no archive exists. It is built from Root with backslashes, so
    // company 1 gives ...dati\esercizi\Azienda_1\<opening>\dati.mdb.
    EXPECT_EQ(decision.archivePath, Root + "dati\\esercizi\\Azienda_1\\" + Opening + "\\dati.mdb");
    EXPECT_EQ(snapshot(made.dataFolder), before);
}

// Each test is named after its case's name through the last lambda. The cases show the rules being
// tested. A mark row counts only when its Anno equals the opening year. A RIAPERTURA movement with
// the program's fields counts as Opened without any mark table. One with other fields counts as
// OpenedByHand. A mark table lacking its columns cannot be checked.
INSTANTIATE_TEST_SUITE_P(
    Archives, OpeningStateOf,
    testing::Values(
        StateCase{"NoNewYearArchive", nullptr, archive::OpeningState::NotOpened},
        StateCase{"CopiedNotOpened", "DELETE FROM MOV_MAG", archive::OpeningState::NotOpened},
        StateCase{"Marked",
                  "DELETE FROM MOV_MAG; CREATE TABLE RIAPRI_APERTURA (Anno INTEGER NOT NULL, Eseguita DATETIME NOT "
                  "NULL, Programma TEXT); INSERT INTO RIAPRI_APERTURA VALUES ({opening}, '{opening}-01-02 09:00:00', "
                  "'riapri')",
                  archive::OpeningState::Opened},
        StateCase{"MarkedForTheClosingYearOnly",
                  "DELETE FROM MOV_MAG; CREATE TABLE RIAPRI_APERTURA (Anno INTEGER NOT NULL, Eseguita DATETIME NOT "
                  "NULL, Programma TEXT); INSERT INTO RIAPRI_APERTURA VALUES ({opening} - 1, '2023-01-02 09:00:00', "
                  "'riapri')",
                  archive::OpeningState::NotOpened},
        StateCase{"OpenedBeforeTheMarkExisted",
                  "DELETE FROM MOV_MAG; INSERT INTO MOV_MAG (Progr_Mov_Mag, DataMov, Dep, Carico_Scarico, DescrMov, "
                  "OraMov, TipoMov, CodCliFor, TipoCliFor, TipoDoc, DataDoc, CodArt, Qta, NumDoc) VALUES (0, "
                  "'{opening}-01-01 00:00:00', '02', 'C', 'RIPORTO DA ESERCIZIO PRECEDENTE', '08:15:00', "
                  "'RIAPERTURA', 'TERVAL', 'F', 'RIAPERTURA', '{opening}-01-01 00:00:00', 'ART00001', 3, '0')",
                  archive::OpeningState::Opened},
        // Opening rows the office entered itself: the year is in use, but no opening of the program's.
        StateCase{"OpenedByHand",
                  "DELETE FROM MOV_MAG; INSERT INTO MOV_MAG (Progr_Mov_Mag, DataMov, Dep, Carico_Scarico, DescrMov, "
                  "TipoMov, CodArt, Qta, NumDoc) VALUES (7, '{opening}-01-01 00:00:00', '01', 'C', 'apertura "
                  "manuale', 'RIAPERTURA', 'ART00005', 4, '12')",
                  archive::OpeningState::OpenedByHand},
        StateCase{"MarkTableWithoutItsColumn", "CREATE TABLE RIAPRI_APERTURA (Altro INTEGER)",
                  archive::OpeningState::CannotCheck}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

TEST_F(ArchiveTest, AnArchiveThatIsNotADatabaseCannotBeChecked) {
    install({1});
    stdfs::create_directories(yearFolder(1, test::TestYears.opening()));
    // Plain bytes in place of dati.mdb, so opening it as a database must fail.
    writeBytes(yearFolder(1, test::TestYears.opening()) / "dati.mdb", "garbage");

    const archive::OpeningDecision decision = archive::openingState(ctx.rootPath, ctx.workgroupPath, 1, ctx.years);

    EXPECT_EQ(decision.state, archive::OpeningState::CannotCheck);
    EXPECT_EQ(decision.number, errc::UnrecognizedFormat);
    EXPECT_FALSE(decision.reason.empty());
    // The unreadable file is left exactly as written.
    EXPECT_EQ(riapri::test::fileBytes(yearFolder(1, test::TestYears.opening()) / "dati.mdb"), "garbage");
}

}  // namespace
}  // namespace riapri::test
