#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>

#include <csignal>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "platform/text/vb_text.h"
#include "support/archive_state.h"
#include "support/program_run.h"
#include "support/sqlite_inspect.h"

namespace riapri::test {
namespace {

#ifdef RIAPRI_PROGRAM

namespace stdfs = std::filesystem;

std::vector<stdfs::path> copyLeftovers(const stdfs::path& folder) {
    std::vector<stdfs::path> found;
    for (const auto& entry : stdfs::recursive_directory_iterator(folder)) {
        if (entry.path().filename().string().starts_with(".riapri-copy-")) found.push_back(entry.path());
    }
    return found;
}

struct InterruptionCase {
    const char* name;
    const char* point;   // where the first run stops
    const char* signal;  // KILL, TERM, INT or HUP
    // For "file-copy-written": the files copied before it acts; -1 means the first file of the
    // new-year copies (every file of the data folder goes into the safety copy first).
    int after = 0;
};

// How the case is named wherever the test is listed or reported.
void PrintTo(const InterruptionCase& c, std::ostream* os) { *os << c.name; }

class Interruption : public ProgramRun, public testing::WithParamInterface<InterruptionCase> {
protected:
    static constexpr int Articles = 10;
    static constexpr int Movements = 20;

    // The end state of an uninterrupted run on an identical installation.
    std::string uninterruptedState() {
        TempDrive other;
        installation::Options same = options;
        same.driveC = other.root();
        const installation::Installation made2 = installation::makeInstallation(same);
        std::map<std::string, std::string> env = settings();
        env["RIAPRI_DRIVE_C"] = other.root().string();
        ProgramProcess run(RIAPRI_PROGRAM, {"--unattended"}, env);
        run.wait();
        EXPECT_EQ(run.exitStatus(), 0) << run.output();
        return companiesState(made2.dataFolder);
    }

    int filesInDataFolder() const {
        int count = 0;
        for (const auto& entry : stdfs::recursive_directory_iterator(made.dataFolder)) count += entry.is_regular_file();
        return count;
    }
};

// The first run is stopped at the chosen point; the next run must end exactly where an
// uninterrupted run ends, with every archive whole and no copy leftovers in the data folder.
TEST_P(Interruption, TheNextRunEndsAsAnUninterruptedOne) {
    const InterruptionCase& c = GetParam();
    install({1, 3}, Articles, Movements);
    // The lock file and the log join the data folder before the safety copy starts.
    const int after = c.after >= 0 ? c.after : filesInDataFolder() + 2;

    ProgramProcess interrupted(RIAPRI_PROGRAM, {"--unattended"},
                               settings({{"RIAPRI_TEST_STOP_AT", c.point},
                                         {"RIAPRI_TEST_STOP_SIGNAL", c.signal},
                                         {"RIAPRI_TEST_STOP_AFTER", std::to_string(after)}}));
    interrupted.wait();
    if (std::string(c.signal) == "KILL") {
        ASSERT_EQ(interrupted.killedBy(), SIGKILL) << interrupted.output();
    } else {
        // Asked to stop: it ends at its next safe point, reported as stopped.
        ASSERT_TRUE(interrupted.exited()) << interrupted.output();
        EXPECT_EQ(interrupted.exitStatus(), 1);
        EXPECT_NE(interrupted.output().find("progress: RIAPERTURA ARCHIVI INTERROTTA SU RICHIESTA"), std::string::npos)
            << interrupted.output();
    }
    if (c.after < 0) {
        // The kill really left a half-written copy beside the archives.
        ASSERT_FALSE(copyLeftovers(companyFolder(1) / std::to_string(test::TestYears.opening())).empty());
    }

    const auto healing = runToEnd();
    EXPECT_EQ(healing->exitStatus(), 0) << healing->output();
    EXPECT_TRUE(copyLeftovers(made.dataFolder).empty());
    const std::string healed = companiesState(made.dataFolder);
    EXPECT_EQ(healed, uninterruptedState());
}

INSTANTIATE_TEST_SUITE_P(
    Points, Interruption,
    testing::Values(InterruptionCase{"InTheSafetyCopy", "file-copy-written", "KILL", 3},
                    InterruptionCase{"InTheNewYearCopy", "file-copy-written", "KILL", -1},
                    InterruptionCase{"AfterTheNewYearCopy", "new-year-copied@3", "KILL"},
                    InterruptionCase{"AfterTheClosingYearRecomputation", "closing-recomputed@1", "KILL"},
                    InterruptionCase{"AfterThePurge", "purged@1", "KILL"},
                    InterruptionCase{"AmongTheOpeningMovements", "opening-movements-written@3", "KILL"},
                    InterruptionCase{"BeforeTheOpeningCommit", "opening-before-commit@1", "KILL"},
                    InterruptionCase{"WhileACompanyAwaitsItsTurn", "awaiting-turn@3", "KILL"},
                    InterruptionCase{"BetweenCompanies", "company-done@1", "KILL"},
                    InterruptionCase{"TerminatedDuringACompany", "purged@1", "TERM"},
                    InterruptionCase{"InterruptedDuringTheCopies", "new-year-copied@1", "INT"},
                    InterruptionCase{"HungUpAfterTheSafetyCopy", "safety-copy-made", "HUP"}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

// A safety copy killed halfway never stands under a safety copy's name, so no restore can offer
// it as a whole one; the next run clears it and takes the day's first name.
TEST_F(ProgramRun, AKilledSafetyCopyIsNeverTakenForAWholeOne) {
    install({1, 3}, 10, 20);
    const std::string copy = "Copia_dati_0503" + std::to_string(test::TestYears.opening());
    ProgramProcess killed(RIAPRI_PROGRAM, {"--unattended"},
                          settings({{"RIAPRI_TEST_STOP_AT", "file-copy-written"},
                                    {"RIAPRI_TEST_STOP_SIGNAL", "KILL"},
                                    {"RIAPRI_TEST_STOP_AFTER", "3"}}));
    killed.wait();
    ASSERT_EQ(killed.killedBy(), SIGKILL) << killed.output();
    std::vector<std::string> beside;
    for (const auto& entry : stdfs::directory_iterator(made.root)) beside.push_back(entry.path().filename().string());
    EXPECT_TRUE(std::find(beside.begin(), beside.end(), copy) == beside.end()) << copy;
    EXPECT_TRUE(std::find(beside.begin(), beside.end(), ".riapri-copy-" + copy) != beside.end())
        << "the kill came before the copy was complete";

    ProgramProcess listing(RIAPRI_PROGRAM, {"--restore"}, settings());
    listing.wait();
    EXPECT_NE(listing.output().find("No safety copy"), std::string::npos) << listing.output();

    const auto healing = runToEnd();
    EXPECT_EQ(healing->exitStatus(), 0) << healing->output();
    EXPECT_TRUE(stdfs::is_directory(made.root / copy));
    EXPECT_FALSE(stdfs::exists(made.root / (copy + "_2")));
    EXPECT_FALSE(stdfs::exists(made.root / (".riapri-copy-" + copy)));
}

// A signal that asks the run to stop during a company's turn lets that company end whole: it is
// opened (marked), the next one is untouched, even where its work had gone ahead.
TEST_F(ProgramRun, ATerminationRequestEndsTheRunBetweenCompanies) {
    install({1, 3}, 10, 20);
    const std::string closing3 = dumpDatabase(closingArchive(3));
    ProgramProcess run(RIAPRI_PROGRAM, {"--unattended"},
                       settings({{"RIAPRI_TEST_STOP_AT", "turn-reached@1"}, {"RIAPRI_TEST_STOP_SIGNAL", "TERM"}}));
    run.wait();
    EXPECT_EQ(run.exitStatus(), 1);
    EXPECT_EQ(queryNumber(openingArchive(1), "SELECT count(*) FROM RIAPRI_APERTURA WHERE Anno = " +
                                                 std::to_string(test::TestYears.opening())),
              1);
    EXPECT_EQ(dumpDatabase(closingArchive(3)), closing3);
    EXPECT_EQ(queryNumber(openingArchive(3), "SELECT count(*) FROM sqlite_master WHERE name = 'RIAPRI_APERTURA'"), 0);
}

// A reader that goes away never ends the run: SIGPIPE is ignored and the run goes on with its log.
TEST_F(ProgramRun, AClosedStandardOutputDoesNotEndTheRun) {
    install({1, 3}, 10, 20);
    const std::string command = "env RIAPRI_DRIVE_C='" + drive.root().string() +
                                "' RIAPRI_TODAY=" + std::to_string(test::TestYears.opening()) +
                                "-03-05 '" RIAPRI_PROGRAM
                                "' --unattended | head -1 >/dev/null;"
                                " echo \\${PIPESTATUS[0]}";
    FILE* shell = popen(("bash -c \"" + command + "\"").c_str(), "r");
    ASSERT_NE(shell, nullptr);
    char status[16] = {};
    ASSERT_NE(fgets(status, sizeof status, shell), nullptr);
    pclose(shell);

    EXPECT_EQ(std::string(status), "0\n");
    for (const int n : {1, 3}) {
        EXPECT_EQ(queryNumber(openingArchive(n), "SELECT count(*) FROM RIAPRI_APERTURA"), 1) << n;
    }
    const std::string log = riapri::test::fileBytes(logFile());
    EXPECT_NE(log.find("\"riapertura archivi conclusa con successo!\""), std::string::npos);
}

#endif

}  // namespace
}  // namespace riapri::test
