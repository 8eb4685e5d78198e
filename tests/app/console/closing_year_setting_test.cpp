// The closing year chosen when the program starts: the generator and the program, both run as
// processes with the setting, on an installation of another year than the build's default.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "support/process_run.h"
#include "support/scratch_folder.h"
#include "support/sqlite_inspect.h"
#include "support/test_years.h"

#if defined(RIAPRI_PROGRAM) && defined(RIAPRI_MAKE_INSTALLATION)

namespace riapri::test {
namespace {

// A year far from the build's default, so that nothing can pass by following the default.
const int Closing = test::TestYears.closing + 7;
// OpeningText is the year after Closing: the year every run here is expected to create.
const std::string ClosingText = std::to_string(Closing);
const std::string OpeningText = std::to_string(Closing + 1);

class ClosingYearSetting : public testing::Test {
protected:
    // Settings go as shell assignments before the command, paths quoted; the settings-file test
    // passes an empty year and expects the file's year to be used.
    std::string environment(const std::string& closingYear, const std::string& today) const {
        return "RIAPRI_DRIVE_C='" + drive.path().string() + "' RIAPRI_CLOSING_YEAR='" + closingYear +
               "' RIAPRI_TODAY=" + today;
    }
    std::filesystem::path data() const { return drive.path() / "Program Files (x86)" / "Terval" / "Struvia" / "Dati"; }
    // Archives follow esercizi/Azienda_n/year/dati.mdb below the data folder on the scratch drive.
    std::filesystem::path archive(int n, const std::string& year) const {
        return data() / "esercizi" / ("Azienda_" + std::to_string(n)) / year / "dati.mdb";
    }
    void install() {
        // The generator itself gets the closing year, with today set to 1 January of the opening
        // year, and makes companies 2 and 5 only, which the tests then loop over.
        const Finished made =
            runProcess(environment(ClosingText, OpeningText + "-01-01"), RIAPRI_MAKE_INSTALLATION,
                       "--drive-c '" + drive.path().string() + "' --companies 2,5 --articles 8 --movements 40");
        ASSERT_EQ(made.status, 0) << made.out;
        // The closing-year archive existing shows the generator followed the setting rather than
        // the build's default.
        ASSERT_TRUE(std::filesystem::exists(archive(2, ClosingText))) << made.out;
    }

    // A fixture member, so each test gets its own drive and folderTree comparisons see only that
    // test's changes.
    ScratchFolder drive{"riapri-year"};
};

TEST_F(ClosingYearSetting, ARunOpensTheYearAfterTheSettingsYear) {
    install();
    const Finished run = runProcess(environment(ClosingText, OpeningText + "-03-05"), RIAPRI_PROGRAM, "--unattended");
    ASSERT_EQ(run.status, 0) << run.out;

    EXPECT_TRUE(std::filesystem::is_directory(data().parent_path() / ("Copia_dati_0503" + OpeningText)));
    EXPECT_TRUE(std::filesystem::exists(data() / "Tmp" / ("log_Riapertura_" + OpeningText + ".txt")));
    for (const int n : {2, 5}) {
        const auto opening = archive(n, OpeningText);
        ASSERT_TRUE(std::filesystem::exists(opening)) << n;
        // Every movement left is an opening movement dated 1 January of the opening year.
        EXPECT_GT(queryNumber(opening, "SELECT count(*) FROM MOV_MAG"), 0);
        // Counts movements in the opening archive that are not opening movements or whose date
        // part, the first ten characters, is not 1 January.
        EXPECT_EQ(queryNumber(opening,
                              "SELECT count(*) FROM MOV_MAG WHERE TipoMov <> 'RIAPERTURA' OR "
                              "substr(DataMov, 1, 10) <> '" +
                                  OpeningText + "-01-01'"),
                  0);
        // The due dates before the closing year's last day went, the later ones stayed.
        EXPECT_EQ(
            queryNumber(opening, "SELECT count(*) FROM scadenziario WHERE scadenza < '" + ClosingText + "-12-31'"), 0);
        EXPECT_GT(
            queryNumber(opening, "SELECT count(*) FROM scadenziario WHERE scadenza >= '" + ClosingText + "-12-31'"), 0);
        // The closing archive still holds the earlier due dates: only the new year's copy is
        // pruned.
        EXPECT_GT(queryNumber(archive(n, ClosingText),
                              "SELECT count(*) FROM scadenziario WHERE scadenza < '" + ClosingText + "-12-31'"),
                  0);
    }
    // Nothing of the build's default years was made.
    EXPECT_FALSE(std::filesystem::exists(archive(2, std::to_string(test::TestYears.closing + 1)).parent_path()));
}

// The year may come from a settings file like every other setting; the environment wins over it.
TEST_F(ClosingYearSetting, ASettingsFileChoosesTheYearToo) {
    install();
    const std::filesystem::path config = drive.path() / "config";
    std::filesystem::create_directories(config);
    std::ofstream(config / "riapri.conf") << "RIAPRI_CLOSING_YEAR=" << ClosingText << "\n";
    // XDG_CONFIG_HOME points the program at the folder holding riapri.conf.
    const std::string fromFile = "XDG_CONFIG_HOME='" + config.string() + "' ";

    // With the environment's year empty, the heading can only name OpeningText if the file's year
    // was read.
    const Finished preview =
        runProcess(fromFile + environment("", OpeningText + "-03-05"), RIAPRI_PROGRAM, "--preview");
    EXPECT_NE(preview.out.find("ANTEPRIMA DELLA RIAPERTURA " + OpeningText), std::string::npos) << preview.out;
    const Finished run = runProcess(fromFile + environment("", OpeningText + "-03-05"), RIAPRI_PROGRAM, "--unattended");
    ASSERT_EQ(run.status, 0) << run.out;
    for (const int n : {2, 5}) EXPECT_TRUE(std::filesystem::exists(archive(n, OpeningText))) << n;

    // The environment's year wins; a malformed one in the file stops the start.
    const Finished other = runProcess(fromFile + environment(std::to_string(Closing + 1), OpeningText + "-03-05"),
                                      RIAPRI_PROGRAM, "--unattended");
    EXPECT_EQ(other.status, 2) << other.out;  // today is outside that year's opening year
    // The stream truncates, so the file now holds only the malformed year.
    std::ofstream(config / "riapri.conf") << "RIAPRI_CLOSING_YEAR=20x3\n";
    const Finished malformed =
        runProcess(fromFile + environment("", OpeningText + "-03-05"), RIAPRI_PROGRAM, "--unattended");
    EXPECT_EQ(malformed.status, 2);
    EXPECT_NE(malformed.out.find("RIAPRI_CLOSING_YEAR"), std::string::npos) << malformed.out;
}

TEST_F(ClosingYearSetting, TheRunIsPossibleOnlyWithinTheChosenOpeningYear) {
    install();
    // A refused run must leave the whole drive as it found it.
    const auto before = folderTree(drive.path());
    // The last day of the closing year, the first day two years on, and a day in the build
    // default's opening year, each outside OpeningText's year.
    for (const std::string& today : {ClosingText + "-12-31", std::to_string(Closing + 2) + "-01-01",
                                     std::to_string(test::TestYears.closing + 1) + "-03-05"}) {
        const Finished run = runProcess(environment(ClosingText, today), RIAPRI_PROGRAM, "--unattended");
        EXPECT_EQ(run.status, 2) << today;
        EXPECT_NE(run.out.find(OpeningText), std::string::npos) << run.out;
    }
    EXPECT_EQ(folderTree(drive.path()), before);
}

TEST_F(ClosingYearSetting, AMalformedYearStopsTheStart) {
    install();
    const auto before = folderTree(drive.path());
    // Too short, five digits, a letter, a leading blank, a plus sign, and 9999: each must be
    // refused.
    for (const std::string& year : {std::string("31"), ClosingText + "0", ClosingText.substr(0, 3) + "x",
                                    " " + ClosingText, "+" + ClosingText.substr(1), std::string("9999")}) {
        // The empty mode runs without --unattended; the offscreen platform lets it start with no
        // display.
        for (const std::string mode : {"--unattended", ""}) {
            const Finished run = runProcess(environment(year, OpeningText + "-03-05") + " QT_QPA_PLATFORM=offscreen",
                                            RIAPRI_PROGRAM, mode);
            EXPECT_EQ(run.status, 2) << "'" << year << "' " << mode;
            EXPECT_NE(run.out.find("RIAPRI_CLOSING_YEAR"), std::string::npos) << run.out;
        }
        // The generator refuses too, and since its target lies inside the drive, the tree
        // comparison also shows it made nothing there.
        EXPECT_EQ(runProcess(environment(year, OpeningText + "-03-05"), RIAPRI_MAKE_INSTALLATION,
                             "--drive-c '" + drive.path().string() + "/other'")
                      .status,
                  2)
            << year;
    }
    EXPECT_EQ(folderTree(drive.path()), before);
}

}  // namespace
}  // namespace riapri::test

#endif
