/*
 * Tests makeSafetyCopy, which copies the whole data folder into a sibling folder in the
 * installation root named Copia_dati_ plus day, month and year. The fixture supplies a settable
 * clock, a recording UI and file snapshots. The tests check that the name follows the clock's date
 * and that the copy matches the data folder tree for tree. A same-day copy is never overwritten:
 * later runs get numbered suffixes. Leftover temporary files are removed, a lack of disk space is
 * refused, and the order of UI calls while copying is checked. A missing data folder is reported.
 */
#include "archive/safety_copy.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <optional>

#include <fstream>
#include <string>
#include <vector>

#include "archive_fixture.h"

namespace riapri::test {
namespace {

using testing::IsEmpty;

class SafetyCopy : public ArchiveTest {
protected:
    // True when makeSafetyCopy yields a value; the source is always Root + "dati".
    bool copyDataFolder() { return makeSafetyCopy(ctx, Root + "dati").has_value(); }
    // Copies lie in the installation root beside the data folder, so "0503" plus the year names
    // the copy of 5 March.
    stdfs::path copyFolder(const std::string& digits) const { return made.root / ("Copia_dati_" + digits); }
};

TEST_F(SafetyCopy, NamesTheCopyAfterTodayWithTwoDigitDayAndMonth) {
    install({1});
    struct DateCase {
        DateTime today;
        const char* digits;
    };
    // DateTime takes the month before the day, but the name puts the day first, each padded to two
    // digits: month 11, day 9 gives "0911".
    const DateCase cases[] = {
        {DateTime{test::TestYears.opening(), 3, 5, 0, 0, 1, false}, "0503"},
        {DateTime{test::TestYears.opening(), 11, 9, 23, 59, 59, false}, "0911"},
        {DateTime{test::TestYears.opening(), 12, 31, 12, 0, 0, false}, "3112"},
        {DateTime{test::TestYears.opening(), 1, 10, 8, 0, 0, false}, "1001"},
    };
    // Every case makes a fresh copy in the same root; the dates all differ, so no copy gets a
    // numbered suffix.
    for (const DateCase& c : cases) {
        clock.value = c.today;
        ASSERT_TRUE(copyDataFolder());
        const std::string digits = c.digits + std::to_string(test::TestYears.opening());
        EXPECT_TRUE(stdfs::is_directory(copyFolder(digits))) << digits;
    }
    // Nothing but the data folder and one copy per day lies in the root.
    std::vector<std::string> names;
    for (const auto& entry : stdfs::directory_iterator(made.root)) names.push_back(entry.path().filename().string());
    const std::string year = std::to_string(test::TestYears.opening());
    EXPECT_THAT(names, testing::UnorderedElementsAre(made.dataFolder.filename().string(), "Copia_dati_0503" + year,
                                                     "Copia_dati_0911" + year, "Copia_dati_3112" + year,
                                                     "Copia_dati_1001" + year));
}

TEST_F(SafetyCopy, CopiesTheWholeDataFolder) {
    // The folders added below make sure the copy takes in files that are not archives and year
    // folders other than the closing one.
    install({1, 4});
    // What the run adds before the copy, or an earlier run left: the temporary folder, and an
    // opening-year folder.
    stdfs::create_directories(made.dataFolder / "Tmp");
    writeBytes(made.dataFolder / "Tmp" / "log_Riapertura.txt", "\"creazione nuovi archivi in corso...\"\r\n");
    stdfs::copy(yearFolder(4, test::TestYears.closing), yearFolder(4, test::TestYears.opening()));

    ASSERT_TRUE(copyDataFolder());

    const Tree data = snapshot(made.dataFolder);
    const std::string closing = std::to_string(test::TestYears.closing);
    const std::string opening = std::to_string(test::TestYears.opening());
    const std::vector<std::string> expectedNames = {"system/zeta.mdb", "system/System.mdw", "Tmp/log_Riapertura.txt",
                                                    "esercizi/Azienda_1/" + closing + "/dati.mdb",
                                                    "esercizi/Azienda_4/" + opening + "/stampe.cfg"};
    for (const std::string& name : expectedNames) EXPECT_TRUE(data.contains(name)) << name;
    // No clock is set here, so the copy is expected under the digits the fixture's default date
    // gives, "0503" and the opening year.
    EXPECT_THAT(treeDifferences(data, snapshot(copyFolder("0503" + std::to_string(test::TestYears.opening())))),
                IsEmpty());
}

// A copy of the day is the data as they were before the first run of the day: a later run never
// touches it and copies beside it, saying where.
TEST_F(SafetyCopy, NeverOverwritesACopyOfTheSameDay) {
    install({1});
    const std::string day = "0503" + std::to_string(test::TestYears.opening());
    const stdfs::path first = copyFolder(day);
    // A copy of the day already exists, holding one file that must survive both runs unchanged.
    stdfs::create_directories(first / "esercizi");
    writeBytes(first / "esercizi" / "dati.mdb", "the data as they were");
    const Tree firstBefore = snapshot(first);

    // Two runs on the same day produce the suffixes _2 and then _3, each beside the untouched
    // first copy.
    ASSERT_TRUE(copyDataFolder());
    ASSERT_TRUE(copyDataFolder());

    EXPECT_THAT(treeDifferences(firstBefore, snapshot(first)), IsEmpty());
    EXPECT_EQ(snapshot(first).size(), firstBefore.size());
    for (const std::string suffix : {"_2", "_3"}) {
        EXPECT_THAT(treeDifferences(snapshot(made.dataFolder), snapshot(copyFolder(day + suffix))), IsEmpty())
            << suffix;
    }
    // Each run's progress text names the suffixed folder and is then cleared with an empty text.
    EXPECT_THAT(ui.progressTexts,
                testing::ElementsAre("BACKUP DI SICUREZZA DEGLI ARCHIVI IN CORSO... (Copia_dati_" + day + "_2)", "",
                                     "BACKUP DI SICUREZZA DEGLI ARCHIVI IN CORSO... (Copia_dati_" + day + "_3)", ""));
}

TEST_F(SafetyCopy, LeftoversOfAnInterruptedCopyAreRemovedBeforeCopying) {
    install({1});
    const stdfs::path yearFolder =
        made.dataFolder / "esercizi" / "Azienda_1" / std::to_string(test::TestYears.opening());
    stdfs::create_directories(yearFolder);
    // A file named like the copy's temporary files. It is placed in an opening-year folder to
    // stand for what an interrupted copy leaves behind.
    writeBytes(yearFolder / ".riapri-copy-00000000deadbeef", std::string(4096, 'x'));

    ASSERT_TRUE(copyDataFolder());

    EXPECT_FALSE(stdfs::exists(yearFolder / ".riapri-copy-00000000deadbeef"));
    const Tree copy = snapshot(copyFolder("0503" + std::to_string(test::TestYears.opening())));
    for (const auto& [name, bytes] : copy) EXPECT_EQ(name.find(".riapri-copy-"), std::string::npos) << name;
    // The leftover file is removed, but the folder that held it is still copied.
    EXPECT_TRUE(copy.contains("esercizi/Azienda_1/" + std::to_string(test::TestYears.opening())));
}

// The data folder holds more than the disk has free (a sparse file of many terabytes): nothing is
// copied and the message names the bytes needed and free.
TEST_F(SafetyCopy, WithoutRoomForTheCopyNothingIsCopied) {
    install({1});
    const stdfs::path huge = made.dataFolder / "enorme.bak";
    { std::ofstream(huge).flush(); }
    std::error_code failed;
    stdfs::resize_file(huge, std::uintmax_t{8} << 40, failed);
    // The test can only prove the refusal when the file really exceeds the free space, so it is
    // skipped otherwise.
    if (failed || stdfs::space(made.root).available >= (std::uintmax_t{8} << 40)) {
        GTEST_SKIP() << "this file system cannot hold a sparse file larger than its free space";
    }

    EXPECT_FALSE(copyDataFolder());

    ASSERT_EQ(ui.messages.size(), 1U);
    EXPECT_THAT(ui.messages[0].text, testing::StartsWith("Error 61 (Disk full: la copia di sicurezza richiede "));
    // The bytes needed are the sum of the regular files' sizes, including the sparse file's full
    // logical size.
    std::uintmax_t needed = 0;
    for (const auto& entry : stdfs::recursive_directory_iterator(made.dataFolder)) {
        if (entry.is_regular_file()) needed += entry.file_size();
    }
    EXPECT_THAT(ui.messages[0].text, testing::HasSubstr("richiede " + std::to_string(needed) + " byte, disponibili "));
    EXPECT_THAT(ui.messages[0].text, testing::EndsWith(" in procedure COPIO_CARTELLA of Form frmRiapri"));
    // A refused copy leaves no copy folder behind.
    EXPECT_FALSE(stdfs::exists(copyFolder("0503" + std::to_string(test::TestYears.opening()))));
}

TEST_F(SafetyCopy, ShowsTheTextAndTheHourglassWhileCopying) {
    install({1});
    std::optional<bool> copyStartedBeforeFirstYield;
    // Records, at the first yield only, whether the copy folder already existed. Expecting false
    // shows the text and hourglass are shown, and events processed, before copying begins.
    ui.onYield = [&] {
        if (!copyStartedBeforeFirstYield) {
            copyStartedBeforeFirstYield = stdfs::exists(copyFolder("0503" + std::to_string(test::TestYears.opening())));
        }
    };
    std::uintmax_t dataBytes = 0;
    for (const auto& entry : stdfs::recursive_directory_iterator(made.dataFolder)) {
        if (entry.is_regular_file()) dataBytes += entry.file_size();
    }

    ASSERT_TRUE(copyDataFolder());

    ASSERT_TRUE(copyStartedBeforeFirstYield.has_value());
    EXPECT_FALSE(*copyStartedBeforeFirstYield);
    // The window may process its events while the copy goes on, as often as the copy reports.
    std::vector<std::string> calls;
    for (const std::string& call : ui.calls) {
        // Collapses runs of "yield" into one, because how many yields occur depends on how often
        // the copy reports. A non-yield call is pushed without reading back().
        if (call != "yield" || calls.back() != "yield") calls.push_back(call);
    }
    // The text is shown, logged lower-cased, and the pointer set to 11. Yields follow, then the
    // text and event are cleared and the pointer reset to 0.
    EXPECT_EQ(calls, (std::vector<std::string>{"notify: safety-copy-started",
                                               "progress: BACKUP DI SICUREZZA DEGLI ARCHIVI IN CORSO...",
                                               "event: backup di sicurezza degli archivi in corso...", "pointer: 11",
                                               "yield", "progress: ", "event: ", "pointer: 0"}));
    // The bytes copied grow to the data folder's size.
    ASSERT_FALSE(ui.figures.empty());
    // Each figure is in bytes with the data folder's size as its total. The done count never
    // decreases, never passes the total, and ends equal to it.
    for (std::size_t i = 0; i < ui.figures.size(); ++i) {
        EXPECT_EQ(ui.figures[i].unit, ProgressUnit::Bytes);
        EXPECT_EQ(ui.figures[i].total, dataBytes);
        EXPECT_LE(ui.figures[i].done, ui.figures[i].total);
        if (i > 0) {
            EXPECT_GE(ui.figures[i].done, ui.figures[i - 1].done);
        }
    }
    EXPECT_EQ(ui.figures.back().done, dataBytes);
}

TEST_F(SafetyCopy, AMissingDataFolderIsReportedAndLeavesTheStepShowing) {
    // An installation root that holds no dati folder.
    stdfs::create_directories(drive.host("Vuoto"));
    ctx.rootPath = "C:\\Vuoto\\";

    EXPECT_FALSE(makeSafetyCopy(ctx, "C:\\Vuoto\\dati").has_value());

    ASSERT_EQ(ui.messages.size(), 1U);
    EXPECT_EQ(ui.messages[0].text, "Error 76 (Path not found) in procedure COPIO_CARTELLA of Form frmRiapri");
    EXPECT_EQ(ui.messages[0].style, MessageStyle::Ok);
    EXPECT_EQ(ui.messages[0].title, "");
    // On failure the step's text stays and the pointer stays busy; only the error message is
    // added.
    EXPECT_EQ(ui.progressTexts.back(), "BACKUP DI SICUREZZA DEGLI ARCHIVI IN CORSO...");
    EXPECT_EQ(ui.pointer, Pointer::Busy);
    // Nothing is created in the empty root.
    EXPECT_TRUE(stdfs::is_empty(drive.host("Vuoto")));
}

}  // namespace
}  // namespace riapri::test
