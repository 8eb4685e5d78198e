/*
 * Checks how RunContext reports progress and how LogFile writes it. setProgressText sends the text
 * unchanged to the operator's label and lowercased to the event list. When options.log is on, it
 * also writes the lowercased text to the log in quotes with CRLF, encoded as Windows-1252. Held
 * logs and ProgressBursts delay writes without losing or reordering lines, and a message box
 * writes out everything kept before it. beginRun keeps the start line and messages until openLog
 * writes them. A log path that is not a regular file is refused.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <functional>
#include <iterator>

#include "platform/error.h"
#include "run/layout.h"
#include "run/run_context.h"
#include "support/file_bytes.h"
#include "support/fixed_clock.h"
#include "support/scripted_operator.h"
#include "support/temp_drive.h"
#include "support/test_years.h"

namespace riapri {
namespace {

class ProgressDisplay : public testing::Test {
protected:
    test::TempDrive drive;
    test::ScriptedOperator ui;
    test::FixedClock clock;
    // ctx refers to ui and clock, so it is declared after them and built once they exist.
    RunContext ctx{ui, clock, test::TestYears};
    std::string logPath = "C:\\Root\\dati\\tmp\\log.txt";
    // drive is declared first because this initializer maps the Windows-form log path onto it.
    std::filesystem::path hostLog = drive.host("Root/dati/tmp/log.txt");

    // Creates the tmp folder before any test opens the log in it.
    void SetUp() override { std::filesystem::create_directories(hostLog.parent_path()); }
};

TEST_F(ProgressDisplay, LabelKeepsCapitalsListAndLogAreLowered) {
    ctx.log.open(logPath);
    ctx.setProgressText("RIAPERTURA ARCHIVI CONCLUSA CON SUCCESSO!");
    ctx.setProgressText("Ripristino in corso articolo: ART'1 - PERCHÉ È così");
    // An empty text still becomes an empty quoted line.
    ctx.setProgressText("");

    EXPECT_EQ(ui.progressTexts.back(), "");
    EXPECT_EQ(ui.progressTexts.front(), "RIAPERTURA ARCHIVI CONCLUSA CON SUCCESSO!");
    ASSERT_EQ(ui.events.size(), 3U);
    EXPECT_EQ(ui.events[0], "riapertura archivi conclusa con successo!");
    EXPECT_EQ(ui.events[1], "ripristino in corso articolo: art'1 - perché è così");
    EXPECT_EQ(ui.events[2], "");
    // Windows-1252: é is E9, è is E8, ì is EC; every line is on disk as soon as it is written.
    EXPECT_EQ(riapri::test::fileBytes(hostLog),
              "\"riapertura archivi conclusa con successo!\"\r\n"
              "\"ripristino in corso articolo: art'1 - perch\xE9 \xE8 cos\xEC\"\r\n"
              "\"\"\r\n");
}

TEST_F(ProgressDisplay, AHeldLogWritesOutWithinATenthOfASecondAndOnRelease) {
    using namespace std::chrono_literals;
    // The log's time comes from this variable, so the hold timing is decided by the test, not by a
    // real clock.
    std::chrono::steady_clock::time_point now{};
    LogFile log([&now] { return now; });
    log.open(logPath);
    std::string written;
    const auto line = [](const char* text) { return "\"" + std::string(text) + "\"\r\n"; };

    log.writeLine("before");
    written += line("before");
    EXPECT_EQ(riapri::test::fileBytes(hostLog), written) << "a line of a log not held is written at once";
    // While held, lines are kept in memory instead of written.
    log.hold(true);
    log.writeLine("a1");
    now += 60ms;
    log.writeLine("a2");
    EXPECT_EQ(riapri::test::fileBytes(hostLog), written) << "held lines wait";
    now += 40ms;
    // a1 was kept at 0 ms and a3 arrives at 100 ms; the oldest line has waited a tenth of a
    // second, so all three are written together.
    log.writeLine("a3");
    written += line("a1") + line("a2") + line("a3");
    EXPECT_EQ(riapri::test::fileBytes(hostLog), written) << "none waits longer than a tenth of a second";
    log.writeLine("a4");
    // flush writes the kept a4 at once, without releasing the hold.
    log.flush();
    written += line("a4");
    EXPECT_EQ(riapri::test::fileBytes(hostLog), written);
    log.writeLine("a5");
    // Releasing the hold writes a5 straight away.
    log.hold(false);
    written += line("a5");
    EXPECT_EQ(riapri::test::fileBytes(hostLog), written) << "the release writes out every line kept";
    log.writeLine("after");
    written += line("after");
    EXPECT_EQ(riapri::test::fileBytes(hostLog), written);
}

// Whatever the timing, a burst loses and reorders nothing: a message box shown in its middle
// reaches the log at once, after the texts before it, and an exception ending the burst still
// leaves every text in the log.
TEST_F(ProgressDisplay, ABurstKeepsTheOrderOfTextsAndMessages) {
    ctx.beginRun(RunOptions{});
    ctx.openLog(logPath);
    // beginRun and openLog have already written the run's start line, so the checks below compare
    // only what follows it.
    const std::string start = riapri::test::fileBytes(hostLog);
    {
        ProgressBurst burst(ctx);
        ctx.setProgressText("ONE");
        ctx.ui.messageBox("MESSAGGIO", MessageStyle::OkExclamation, "");
        // The box forces out the "one" kept by the burst before its own line, and message lines
        // keep their case.
        EXPECT_EQ(riapri::test::fileBytes(hostLog), start + "\"one\"\r\n\"MESSAGGIO\"\r\n");
        ctx.setProgressText("TWO");
        burst.finish();
    }
    try {
        // This burst ends by exception without finish(), yet "three" still reaches the log.
        ProgressBurst burst(ctx);
        ctx.setProgressText("THREE");
        throw std::runtime_error("stopped");
    } catch (const std::runtime_error&) {}
    EXPECT_EQ(riapri::test::fileBytes(hostLog), start + "\"one\"\r\n\"MESSAGGIO\"\r\n\"two\"\r\n\"three\"\r\n");
    // Only progress texts enter the event list; message boxes do not.
    EXPECT_EQ(ui.events, (std::vector<std::string>{"one", "two", "three"}));
}

TEST_F(ProgressDisplay, LogLinesFollowTheLogOption) {
    ctx.log.open(logPath);
    ctx.setProgressText("ONE");
    // With logging off the event list still gets "TWO", but the log does not.
    ctx.options.log = false;
    ctx.setProgressText("TWO");
    ctx.options.log = true;
    ctx.setProgressText("THREE");
    EXPECT_EQ(ui.events.size(), 3U);
    EXPECT_EQ(riapri::test::fileBytes(hostLog), "\"one\"\r\n\"three\"\r\n");
}

TEST_F(ProgressDisplay, ReopeningAppendsToTheSameFile) {
    {
        std::ofstream earlier(hostLog, std::ios::binary);
        earlier << "\"earlier run\"\r\n";
    }
    ctx.log.open(logPath);
    ctx.setProgressText("FIRST");
    // Opening again appends, keeping both the earlier run's line and "first".
    ctx.log.open(logPath);  // a second run in the same window
    ctx.setProgressText("SECOND");
    EXPECT_EQ(riapri::test::fileBytes(hostLog), "\"earlier run\"\r\n\"first\"\r\n\"second\"\r\n");
}

TEST_F(ProgressDisplay, WritingWithoutAnOpenLogFails) {
    // With logging on and no log open, writing throws; with logging off nothing is written, so
    // nothing fails.
    EXPECT_THROW(ctx.setProgressText("NO LOG"), Error);
    ctx.options.log = false;
    EXPECT_NO_THROW(ctx.setProgressText("NO LOG"));
}

TEST_F(ProgressDisplay, ARunsPartOfTheLogBeginsWithItsStartAndHoldsEveryMessage) {
    clock.value = DateTime{2024, 3, 5, 9, 7, 3, false};
    ctx.beginRun(RunOptions{});
    // Supplies the answer to the Yes/No box that follows.
    ui.answers.push_back(MessageAnswer::Yes);
    // Shown before openLog, so it waits with the start line (09:07:03) and is written as one line,
    // its CRLF turned into a space.
    ctx.ui.messageBox("Prima\r\nContinuare?", MessageStyle::YesNoExclamation, "Terval");
    clock.value = DateTime{2024, 3, 5, 9, 8, 0, false};
    ctx.openLog(logPath);
    // The log gets "vite lunga" on one line, while the event list keeps the newline.
    ctx.setProgressText("ARTICOLO: A1 - VITE\nLUNGA");
    ctx.ui.messageBox("Error 76 (Path not found - folder C:\\X) in procedure COPIO_CARTELLA of Form frmRiapri",
                      MessageStyle::Ok, "");
    ctx.options.log = false;
    // Logging is off for this box, so it appears to the operator but never in the log.
    ctx.ui.messageBox("NOT LOGGED", MessageStyle::Ok, "");
    ctx.options.log = true;

    // A second run in the same window begins its own part.
    ctx.beginRun(RunOptions{});
    ctx.ui.messageBox("SECONDA", MessageStyle::YesNoExclamation, "Terval");
    ctx.openLog(logPath);

    EXPECT_EQ(riapri::test::fileBytes(hostLog),
              "\"riapertura archivi avviata il 05/03/2024 alle ore 09:07:03\"\r\n"
              "\"Prima Continuare?\"\r\n"
              "\"articolo: a1 - vite lunga\"\r\n"
              "\"Error 76 (Path not found - folder C:\\X) in procedure COPIO_CARTELLA of Form frmRiapri\"\r\n"
              "\"riapertura archivi avviata il 05/03/2024 alle ore 09:08:00\"\r\n"
              "\"SECONDA\"\r\n");
    // The operator saw every box, and the event list keeps the text as it is.
    EXPECT_EQ(ui.messages.size(), 4U);
    EXPECT_EQ(ui.events.back(), "articolo: a1 - vite\nlunga");
}

TEST_F(ProgressDisplay, ALogThatIsNotARegularFileIsRefusedAtOnce) {
    // This file must still read "keep" at the end, so no case may write through a link to it.
    const std::filesystem::path elsewhere = drive.host("elsewhere.txt");
    std::ofstream(elsewhere) << "keep";
    const struct {
        const char* name;
        std::function<void()> make;
    } cases[] = {
        {"link to a file", [&] { std::filesystem::create_symlink(elsewhere, hostLog); }},
        {"link to nothing", [&] { std::filesystem::create_symlink(drive.host("nothing.txt"), hostLog); }},
        {"FIFO without a reader", [&] { ASSERT_EQ(mkfifo(hostLog.c_str(), 0600), 0); }},
        {"folder", [&] { std::filesystem::create_directory(hostLog); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears whatever the previous case left at the log path.
        std::filesystem::remove_all(hostLog);
        c.make();
        try {
            ctx.log.open(logPath);
            ADD_FAILURE() << "opened";
        } catch (const Error& refused) {
            // Every refusal carries error number 75.
            EXPECT_EQ(refused.number(), 75);
        }
        EXPECT_FALSE(ctx.log.isOpen());
        // A link to nothing must not cause its target to be created.
        EXPECT_FALSE(std::filesystem::exists(drive.host("nothing.txt")));
    }
    EXPECT_EQ(riapri::test::fileBytes(elsewhere), "keep");
}

TEST_F(ProgressDisplay, AFifoWithAReaderIsStillNoLog) {
    ASSERT_EQ(mkfifo(hostLog.c_str(), 0600), 0);
    // The non-blocking open gives the FIFO a reader, and the log must still refuse it.
    const int reader = ::open(hostLog.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    EXPECT_THROW(ctx.log.open(logPath), Error);
    ::close(reader);
}

}  // namespace
}  // namespace riapri
