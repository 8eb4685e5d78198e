// The undo of one company's opening as the window would drive it: the operator answers the
// message boxes and the typed confirmation; the archives are read back by plain SQL and bytes.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/driver/run_driver.h"
#include "app/driver/undo_opening.h"
#include "support/file_bytes.h"
#include "support/run_fixture.h"
#include "support/sqlite_inspect.h"

namespace riapri::test {
namespace {

namespace stdfs = std::filesystem;

const std::string Opening = std::to_string(test::TestYears.opening());

class UndoThroughTheOperator : public RunFixture {
protected:
    void SetUp() override {
        install({1, 3}, 10, 20);
        ASSERT_EQ(runReopening(ctx, chosen), RunOutcome::Completed);
        ui.calls.clear();
        ui.messages.clear();
    }
    std::vector<std::string> typedCalls() const {
        std::vector<std::string> typed;
        std::copy_if(ui.calls.begin(), ui.calls.end(), std::back_inserter(typed),
                     [](const std::string& call) { return call.starts_with("typed: "); });
        return typed;
    }
    stdfs::path setAside(int n) const {
        return companyFolder(n) / ("Annullata_" + Opening + "_0503" + Opening + "_103015");
    }
};

// A year with nothing but the opening asks only the Yes/No box, and is set aside whole.
TEST_F(UndoThroughTheOperator, AYearWithoutWorkOfItsOwnAsksOnlyYesOrNo) {
    const auto year = folderTree(openingArchive(1).parent_path());
    EXPECT_EQ(runUndoOpening(ctx, chosen, 1), RunOutcome::Completed);
    EXPECT_TRUE(typedCalls().empty());
    ASSERT_FALSE(ui.messages.empty());
    // The company is named by number and name, as the closing year gives it.
    const std::string name = queryText(closingArchive(1), "SELECT Ragione_Sociale1 FROM AZIENDE");
    ASSERT_FALSE(name.empty());
    EXPECT_TRUE(
        ui.messages.front().text.starts_with("Annullare l'apertura " + Opening + " dell'azienda N. 1 - " + name + "?"))
        << ui.messages.front().text;
    EXPECT_EQ(ui.messages.front().style, MessageStyle::YesNoExclamation);
    EXPECT_EQ(folderTree(setAside(1)), year);
    EXPECT_FALSE(stdfs::exists(openingArchive(1)));
    EXPECT_TRUE(stdfs::exists(openingArchive(3)));
}

// With work of the year's own, No to the typed confirmation changes nothing; typed, the year goes.
TEST_F(UndoThroughTheOperator, WorkOfTheYearWantsTheCompanysNumberTyped) {
    execute(openingArchive(3),
            "INSERT INTO MOV_PROVV (Progr_Mov_Provv, DataMov, CodAgente, NumDoc, Imponibile, "
            "Provvigione) VALUES (1, '" +
                Opening + "-02-01 00:00:00', 'A01', '1', 100, 5)");
    const std::string archive = fileBytes(openingArchive(3));
    ui.typedAnswers = {false};
    EXPECT_EQ(runUndoOpening(ctx, chosen, 3), RunOutcome::Declined);
    ASSERT_EQ(typedCalls().size(), 1u);
    EXPECT_NE(
        typedCalls()[0].find("contiene lavoro proprio (1 movimento, 0 documenti, 0 scadenze, 0 contatori in uso)"),
        std::string::npos)
        << typedCalls()[0];
    EXPECT_EQ(fileBytes(openingArchive(3)), archive);
    EXPECT_FALSE(stdfs::exists(setAside(3)));

    ui.typedAnswers = {true};
    EXPECT_EQ(runUndoOpening(ctx, chosen, 3), RunOutcome::Completed);
    EXPECT_EQ(fileBytes(setAside(3) / "dati.mdb"), archive);
    EXPECT_FALSE(stdfs::exists(openingArchive(3)));
}

// No to the Yes/No box: nothing is asked further and nothing changes, not even a safety copy.
TEST_F(UndoThroughTheOperator, NoChangesNothing) {
    const auto companies = folderTree(made.dataFolder / "esercizi");
    ui.answers = {MessageAnswer::No};
    EXPECT_EQ(runUndoOpening(ctx, chosen, 1), RunOutcome::Declined);
    EXPECT_EQ(folderTree(made.dataFolder / "esercizi"), companies);
    EXPECT_FALSE(stdfs::exists(made.root / ("Copia_dati_0503" + Opening + "_2")));
}

// An archive that cannot be checked is reported and left as it is.
TEST_F(UndoThroughTheOperator, AnArchiveThatCannotBeCheckedIsLeftAlone) {
    std::ofstream(openingArchive(1), std::ios::binary | std::ios::trunc) << "not a database";
    const auto companies = folderTree(made.dataFolder / "esercizi");
    EXPECT_EQ(runUndoOpening(ctx, chosen, 1), RunOutcome::Stopped);
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_NE(ui.messages[0].text.find("CONTROLLO_APERTURE"), std::string::npos) << ui.messages[0].text;
    EXPECT_EQ(folderTree(made.dataFolder / "esercizi"), companies);
}

}  // namespace
}  // namespace riapri::test
