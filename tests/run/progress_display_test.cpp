#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "run/layout.h"
#include "run/run_context.h"
#include "support/fixed_clock.h"
#include "support/scripted_operator.h"
#include "support/temp_drive.h"

namespace riapri {
namespace {

std::string fileBytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class ProgressDisplay : public testing::Test {
protected:
    test::TempDrive drive;
    test::ScriptedOperator ui;
    test::FixedClock clock;
    RunContext ctx{ui, clock};
    std::string logPath = "C:\\Root\\dati\\tmp\\log.txt";
    std::filesystem::path hostLog = drive.host("Root/dati/tmp/log.txt");

    void SetUp() override { std::filesystem::create_directories(hostLog.parent_path()); }
};

TEST_F(ProgressDisplay, LabelKeepsCapitalsListAndLogAreLowered) {
    ctx.log.open(logPath);
    ctx.setProgressText("RIAPERTURA ARCHIVI CONCLUSA CON SUCCESSO!");
    ctx.setProgressText("Ripristino in corso articolo: ART'1 - PERCHÉ È così");
    ctx.setProgressText("");

    EXPECT_EQ(ui.text(Control::lblArt), "");
    EXPECT_EQ(ui.progressTexts.front(), "RIAPERTURA ARCHIVI CONCLUSA CON SUCCESSO!");
    ASSERT_EQ(ui.events.size(), 3U);
    EXPECT_EQ(ui.events[0], "riapertura archivi conclusa con successo!");
    EXPECT_EQ(ui.events[1], "ripristino in corso articolo: art'1 - perché è così");
    EXPECT_EQ(ui.events[2], "");
    // Windows-1252: é is E9, è is E8, ì is EC; every line is on disk as soon as it is written.
    EXPECT_EQ(fileBytes(hostLog),
              "\"riapertura archivi conclusa con successo!\"\r\n"
              "\"ripristino in corso articolo: art'1 - perch\xE9 \xE8 cos\xEC\"\r\n"
              "\"\"\r\n");
}

TEST_F(ProgressDisplay, LogLinesStopWhileTheOptionIsNotTicked) {
    ctx.log.open(logPath);
    ctx.setProgressText("ONE");
    ui.ticked[Control::chklog] = false;
    ctx.setProgressText("TWO");
    ui.ticked[Control::chklog] = true;
    ctx.setProgressText("THREE");
    EXPECT_EQ(ui.events.size(), 3U);
    EXPECT_EQ(fileBytes(hostLog), "\"one\"\r\n\"three\"\r\n");
}

TEST_F(ProgressDisplay, ReopeningAppendsToTheSameFile) {
    {
        std::ofstream earlier(hostLog, std::ios::binary);
        earlier << "\"earlier run\"\r\n";
    }
    ctx.log.open(logPath);
    ctx.setProgressText("FIRST");
    ctx.log.open(logPath);  // a second run in the same window
    ctx.setProgressText("SECOND");
    EXPECT_EQ(fileBytes(hostLog), "\"earlier run\"\r\n\"first\"\r\n\"second\"\r\n");
}

TEST_F(ProgressDisplay, WritingWithoutAnOpenLogFails) {
    EXPECT_THROW(ctx.setProgressText("NO LOG"), Error);
    ui.ticked[Control::chklog] = false;
    EXPECT_NO_THROW(ctx.setProgressText("NO LOG"));
}

}  // namespace
}  // namespace riapri
