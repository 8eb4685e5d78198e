// How a re-carry that would change nothing ends: with no safety copy, but with its report, and
// with errors when a company it was to look at could not be checked, as when it changes archives.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>

#include "app/driver/recarry_driver.h"
#include "support/file_bytes.h"
#include "support/run_fixture.h"

namespace riapri::test {
namespace {

namespace stdfs = std::filesystem;

const std::string Opening = std::to_string(test::TestYears.opening());

struct NothingToChangeCase {
    const char* name;
    bool secondUncheckable;  // company 2's opening-year archive is no database
    RunOutcome outcome;
    int unchanged;
    int failed;
    const char* message;  // the closing message box
};

void PrintTo(const NothingToChangeCase& c, std::ostream* os) { *os << c.name; }

class RecarryChangingNothing : public RunFixture, public testing::WithParamInterface<NothingToChangeCase> {
protected:
    void SetUp() override {
        install({1, 2}, 10, 20);
        ASSERT_EQ(runReopening(ctx, chosen), RunOutcome::Completed);
        ui.messages.clear();
    }
};

TEST_P(RecarryChangingNothing, WritesItsReportWithoutASafetyCopy) {
    const NothingToChangeCase& c = GetParam();
    if (c.secondUncheckable) std::ofstream(openingArchive(2), std::ios::binary | std::ios::trunc) << "not a database";
    const std::string opening1 = fileBytes(openingArchive(1));
    report::ReportSummary summary;

    EXPECT_EQ(runRecarry(ctx, chosen, {}, &summary), c.outcome);

    EXPECT_FALSE(stdfs::exists(made.root / ("Copia_dati_0503" + Opening + "_2")));
    EXPECT_EQ(fileBytes(openingArchive(1)), opening1);
    EXPECT_EQ(summary.unchanged, c.unchanged);
    EXPECT_EQ(summary.failed, c.failed);
    EXPECT_TRUE(stdfs::is_regular_file(summary.reportHostPath)) << summary.problem;
    ASSERT_FALSE(ui.messages.empty());
    EXPECT_EQ(ui.messages.back().text, c.message);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RecarryChangingNothing,
    testing::Values(
        NothingToChangeCase{"EveryCompanyUnchanged", false, RunOutcome::Completed, 2, 0,
                            "NUOVO RIPORTO DELLE GIACENZE ESEGUITO CORRETTAMENTE: NESSUNA QUANTITA' DA CAMBIARE"},
        NothingToChangeCase{"ACompanyThatCannotBeChecked", true, RunOutcome::CompletedWithErrors, 1, 1,
                            "NUOVO RIPORTO DELLE GIACENZE NON COMPLETATO: VERIFICARE GLI ERRORI SEGNALATI"}),
    [](const testing::TestParamInfo<NothingToChangeCase>& param) { return std::string(param.param.name); });

}  // namespace
}  // namespace riapri::test
