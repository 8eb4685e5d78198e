#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "app/driver/run_driver.h"
#include "platform/error_codes.h"
#include "platform/sqlite/database.h"
#include "support/program_run.h"
#include "support/sqlite_inspect.h"

namespace riapri::test {
namespace {

namespace stdfs = std::filesystem;
using testing::HasSubstr;

const std::string Opening = std::to_string(test::TestYears.opening());

// The suite's users at work in a company's new year: a sale, an invoice and its counter.
void usersAtWork(const stdfs::path& opening) {
    execute(opening,
            "INSERT INTO MOV_MAG (Progr_Mov_Mag, TipoMov, DataMov, Dep, CodArt, Qta) VALUES "
            "(900, 'VENDITA', '" +
                Opening +
                "-02-01 00:00:00', '01', 'ART00001', -1);"
                "INSERT INTO T_FATTURE (Numero, DataDoc, CodCliFor, Totale) VALUES (1, '" +
                Opening +
                "-02-01 00:00:00', 'C0001', 10);"
                "UPDATE CONTATORI SET Progr_Fatture = 1");
}

void expectUsersWorkKept(const stdfs::path& opening) {
    EXPECT_EQ(queryNumber(opening, "SELECT count(*) FROM MOV_MAG WHERE TipoMov = 'VENDITA' AND Progr_Mov_Mag = 900"),
              1);
    EXPECT_EQ(queryNumber(opening, "SELECT count(*) FROM T_FATTURE WHERE Numero = 1 AND CodCliFor = 'C0001'"), 1);
    EXPECT_EQ(queryNumber(opening, "SELECT Progr_Fatture FROM CONTATORI"), 1);
}

std::vector<std::string> messageTexts(const ScriptedOperator& ui) {
    std::vector<std::string> texts;
    for (const auto& message : ui.messages) texts.push_back(message.text);
    return texts;
}

enum class Unreadable { Garbage, HeldExclusively };

struct UnreadableCase {
    const char* name;
    Unreadable kind;
    long number;
};

// How the case is named wherever the test is listed or reported.
void PrintTo(const UnreadableCase& c, std::ostream* os) { *os << c.name; }

class OneUnreadableArchive : public RunFixture, public testing::WithParamInterface<UnreadableCase> {};

// One company's new-year archive that cannot be checked is reported with its path and left as
// it is; it changes nothing for the others, whose year goes on untouched.
TEST_P(OneUnreadableArchive, GuardsNoLessTheOtherCompanies) {
    install({1, 3}, 10, 20);
    ASSERT_EQ(runReopening(ctx, chosen), RunOutcome::Completed);
    usersAtWork(openingArchive(3));
    const std::string company3 = riapri::test::fileBytes(openingArchive(3));
    std::optional<sqlite::Database> otherUser;
    if (GetParam().kind == Unreadable::Garbage) {
        std::ofstream(openingArchive(1), std::ios::binary | std::ios::trunc) << "not a database, perhaps the only copy";
    } else {
        otherUser.emplace(openingArchive(1), sqlite::Database::Mode::ReadWrite);
        otherUser->exec("BEGIN EXCLUSIVE");
    }
    const std::string company1 = riapri::test::fileBytes(openingArchive(1));
    ui.messages.clear();

    EXPECT_EQ(runReopening(ctx, chosen), RunOutcome::CompletedWithErrors);

    otherUser.reset();
    EXPECT_EQ(riapri::test::fileBytes(openingArchive(1)), company1);
    EXPECT_EQ(riapri::test::fileBytes(openingArchive(3)), company3);
    expectUsersWorkKept(openingArchive(3));
    const auto texts = messageTexts(ui);
    ASSERT_GE(texts.size(), 2U);
    EXPECT_THAT(texts[1], testing::StartsWith("Error " + std::to_string(GetParam().number) + " ("));
    EXPECT_THAT(texts[1], HasSubstr("\\dati\\esercizi\\Azienda_1\\" + Opening + "\\dati.mdb"));
    EXPECT_THAT(texts[1], testing::EndsWith(" in procedure CONTROLLO_APERTURE of Form frmRiapri"));
    EXPECT_THAT(texts, testing::Not(testing::Contains(HasSubstr("eseguita"))));
    EXPECT_EQ(texts.back(), "APERTURA NUOVO ESERCIZIO NON COMPLETATA: VERIFICARE GLI ERRORI SEGNALATI");
}

INSTANTIATE_TEST_SUITE_P(Archives, OneUnreadableArchive,
                         testing::Values(UnreadableCase{"Garbage", Unreadable::Garbage, errc::UnrecognizedFormat},
                                         UnreadableCase{"HeldExclusively", Unreadable::HeldExclusively, errc::Locked}),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

using OpenedYear = RunFixture;

// A company that carried nothing (no stock in depots 1 and 2) has no opening movement, yet its
// opening is recognised by its mark and its year's work is never overwritten.
TEST_F(OpenedYear, ACompanyThatCarriedNothingIsRecognisedAsOpened) {
    install({2}, 10, 20);
    execute(closingArchive(2), "UPDATE MOV_MAG SET Qta = 0 WHERE Dep IN ('01', '02')");
    ASSERT_EQ(runReopening(ctx, chosen), RunOutcome::Completed);
    EXPECT_EQ(queryNumber(openingArchive(2), "SELECT count(*) FROM MOV_MAG WHERE TipoMov = 'RIAPERTURA'"), 0);
    EXPECT_EQ(queryRows(openingArchive(2), "SELECT Anno, Programma FROM RIAPRI_APERTURA"),
              (std::vector<std::vector<std::string>>{{Opening, "riapri"}}));
    usersAtWork(openingArchive(2));
    const std::string company2 = riapri::test::fileBytes(openingArchive(2));
    ui.progressTexts.clear();

    EXPECT_EQ(runReopening(ctx, chosen), RunOutcome::Completed);

    EXPECT_EQ(riapri::test::fileBytes(openingArchive(2)), company2);
    expectUsersWorkKept(openingArchive(2));
    EXPECT_THAT(ui.progressTexts, testing::Contains("AZIENDA N. 2 GIA' APERTA: ARCHIVIO NON SOVRASCRITTO"));
}

// A closing-year archive that is a link to a file elsewhere in the installation: the safety copy
// and the new year hold its data, and the purge never reaches the file it leads to.
TEST_F(OpenedYear, AClosingArchiveThatIsALinkIsCopiedAsItsData) {
    install({1}, 10, 20);
    const stdfs::path kept = made.root / "archivi" / "azienda1.mdb";
    stdfs::create_directories(kept.parent_path());
    stdfs::rename(closingArchive(1), kept);
    stdfs::create_symlink(kept, closingArchive(1));
    const double closingMovements = queryNumber(kept, "SELECT count(*) FROM MOV_MAG");
    const std::string closingBefore = dumpDatabase(kept);

    EXPECT_EQ(runReopening(ctx, chosen), RunOutcome::Completed);

    const stdfs::path copied =
        safetyCopy() / "esercizi" / "Azienda_1" / std::to_string(test::TestYears.closing) / "dati.mdb";
    EXPECT_FALSE(stdfs::is_symlink(copied));
    EXPECT_EQ(dumpDatabase(copied), closingBefore);
    EXPECT_FALSE(stdfs::is_symlink(openingArchive(1)));
    EXPECT_EQ(queryNumber(kept, "SELECT count(*) FROM MOV_MAG"), closingMovements);
    EXPECT_EQ(queryNumber(kept, "SELECT count(*) FROM sqlite_master WHERE name = 'RIAPRI_APERTURA'"), 0);
    EXPECT_EQ(queryNumber(openingArchive(1), "SELECT count(*) FROM RIAPRI_APERTURA"), 1);
}

// The whole companies folder is a link within the installation, with a loop inside it: the
// safety copy holds real folders and ends; the run works through the link, inside the installation.
TEST_F(OpenedYear, ACompaniesFolderThatIsALinkIsCopiedAsItsTree) {
    install({1}, 10, 20);
    const stdfs::path moved = made.root / "esercizi_veri";
    stdfs::rename(made.dataFolder / "esercizi", moved);
    stdfs::create_directory_symlink(moved, made.dataFolder / "esercizi");
    stdfs::create_directory_symlink("..", moved / "Azienda_1" / "giro");

    EXPECT_EQ(runReopening(ctx, chosen), RunOutcome::Completed);

    const stdfs::path copied = safetyCopy() / "esercizi";
    EXPECT_FALSE(stdfs::is_symlink(copied));
    EXPECT_TRUE(stdfs::is_regular_file(copied / "Azienda_1" / std::to_string(test::TestYears.closing) / "dati.mdb"));
    EXPECT_FALSE(stdfs::exists(copied / "Azienda_1" / "giro"));
    EXPECT_EQ(queryNumber(moved / "Azienda_1" / Opening / "dati.mdb", "SELECT count(*) FROM RIAPRI_APERTURA"), 1);
}

// A new-year folder that is a link to the closing-year folder would have the purge empty the
// closing year: the company is reported and nothing of it is touched.
TEST_F(OpenedYear, ANewYearFolderLinkedToAnotherYearIsNeverWrittenThrough) {
    install({1, 3}, 10, 20);
    stdfs::create_directory_symlink(closingArchive(1).parent_path(), openingArchive(1).parent_path());
    const std::string closingBefore = riapri::test::fileBytes(closingArchive(1));

    EXPECT_EQ(runReopening(ctx, chosen), RunOutcome::CompletedWithErrors);

    EXPECT_EQ(riapri::test::fileBytes(closingArchive(1)), closingBefore);
    EXPECT_TRUE(stdfs::is_symlink(openingArchive(1).parent_path()));
    const auto texts = messageTexts(ui);
    ASSERT_GE(texts.size(), 2U);
    EXPECT_THAT(texts[1], HasSubstr("is a link to the folder of Azienda_1 " + std::to_string(test::TestYears.closing)));
    EXPECT_EQ(queryNumber(openingArchive(3), "SELECT count(*) FROM RIAPRI_APERTURA"), 1);
}

}  // namespace
}  // namespace riapri::test
