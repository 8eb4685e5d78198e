// How a re-carry that would change nothing ends: with no safety copy, but with its report, and
// with errors when a company it was to look at could not be checked, as when it changes archives.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "app/driver/recarry_driver.h"
#include "support/file_bytes.h"
#include "support/run_fixture.h"

namespace riapri::test {
namespace {

namespace stdfs = std::filesystem;
using testing::Contains;
using testing::Field;

const std::string Opening = std::to_string(test::TestYears.opening());

class RecarryChangingNothing : public RunFixture {
protected:
    void SetUp() override {
        install({1, 2}, 10, 20);
        ASSERT_EQ(runReopening(ctx, chosen), RunOutcome::Completed);
        ui.messages.clear();
    }
    stdfs::path secondSafetyCopy() const { return made.root / ("Copia_dati_0503" + Opening + "_2"); }
};

TEST_F(RecarryChangingNothing, CompletesWithItsReportAndNoSafetyCopy) {
    const std::string opening1 = fileBytes(openingArchive(1));
    report::ReportSummary summary;

    EXPECT_EQ(runRecarry(ctx, chosen, {}, &summary), RunOutcome::Completed);

    EXPECT_FALSE(stdfs::exists(secondSafetyCopy()));
    EXPECT_EQ(fileBytes(openingArchive(1)), opening1);
    EXPECT_EQ(summary.unchanged, 2);
    EXPECT_EQ(summary.failed, 0);
    EXPECT_TRUE(stdfs::is_regular_file(summary.reportHostPath)) << summary.problem;
    EXPECT_THAT(ui.messages, Contains(Field(&ScriptedOperator::Message::text,
                                            "NUOVO RIPORTO DELLE GIACENZE ESEGUITO CORRETTAMENTE: NESSUNA "
                                            "QUANTITA' DA CAMBIARE")));
}

TEST_F(RecarryChangingNothing, EndsWithErrorsWhenACompanyCouldNotBeChecked) {
    std::ofstream(openingArchive(2), std::ios::binary | std::ios::trunc) << "not a database";
    const std::string opening1 = fileBytes(openingArchive(1));
    report::ReportSummary summary;

    EXPECT_EQ(runRecarry(ctx, chosen, {}, &summary), RunOutcome::CompletedWithErrors);

    EXPECT_FALSE(stdfs::exists(secondSafetyCopy()));
    EXPECT_EQ(fileBytes(openingArchive(1)), opening1);
    EXPECT_EQ(summary.unchanged, 1);
    EXPECT_EQ(summary.failed, 1);
    EXPECT_TRUE(stdfs::is_regular_file(summary.reportHostPath)) << summary.problem;
    EXPECT_THAT(ui.messages,
                Contains(Field(&ScriptedOperator::Message::text,
                               "NUOVO RIPORTO DELLE GIACENZE NON COMPLETATO: VERIFICARE GLI ERRORI SEGNALATI")));
    EXPECT_THAT(
        ui.messages,
        testing::Not(Contains(Field(&ScriptedOperator::Message::text, testing::HasSubstr("ESEGUITO CORRETTAMENTE")))));
}

}  // namespace
}  // namespace riapri::test
