#include <gtest/gtest.h>

#include "run/installation_lock.h"
#include "support/program_run.h"
#include "support/sqlite_inspect.h"

namespace riapri::test {
namespace {

#ifdef RIAPRI_PROGRAM
using InstallationLockProgram = ProgramRun;

// Two real runs at once: the first holds the installation (stopped just after taking it); the
// second must stop before changing anything and exit 1; the first then ends normally.
TEST_F(InstallationLockProgram, ASecondRunStopsBeforeAnyChange) {
    install({1, 3}, 10, 20);
    ProgramProcess first(RIAPRI_PROGRAM, {"--unattended"},
                         settings({{"RIAPRI_TEST_STOP_AT", "run-locked"}, {"RIAPRI_TEST_STOP_SIGNAL", "STOP"}}));
    ASSERT_TRUE(first.waitUntilStopped());
    const auto before = folderTree(made.root);

    const auto second = runToEnd();
    EXPECT_TRUE(second->exited());
    EXPECT_EQ(second->exitStatus(), 1);
    EXPECT_NE(second->output().find("UN'ALTRA RIAPERTURA ARCHIVI È IN CORSO"), std::string::npos) << second->output();
    EXPECT_EQ(second->output().find("progress:"), std::string::npos) << second->output();
    EXPECT_EQ(folderTree(made.root), before);

    first.resume();
    first.wait();
    EXPECT_EQ(first.exitStatus(), 0) << first.output();
    for (const int n : {1, 3}) {
        EXPECT_EQ(queryNumber(openingArchive(n), "SELECT count(*) FROM RIAPRI_APERTURA WHERE Anno=" +
                                                     std::to_string(test::TestYears.opening())),
                  1);
    }

    // The lock went with the first process: a later run takes it (and finds both companies opened).
    const auto third = runToEnd();
    EXPECT_EQ(third->exitStatus(), 0) << third->output();
}

// A killed run leaves no lock behind: the kernel releases it with the process.
TEST_F(InstallationLockProgram, AKilledRunLeavesTheInstallationFree) {
    install({1}, 10, 20);
    ProgramProcess killed(RIAPRI_PROGRAM, {"--unattended"}, settings({{"RIAPRI_TEST_STOP_AT", "run-locked"}}));
    killed.wait();
    EXPECT_EQ(killed.killedBy(), SIGKILL);
    const auto next = runToEnd();
    EXPECT_EQ(next->exitStatus(), 0) << next->output();
}
#endif

// Within one process the lock is taken once: a second taker on another descriptor is refused
// until the first lets go.
TEST(InstallationLock, IsExclusiveUntilReleased) {
    TempDrive drive;
    std::filesystem::create_directories(drive.host("dati/tmp"));
    const std::string path = "C:\\dati\\tmp\\riapri.lock";
    {
        InstallationLock first(path);
        EXPECT_TRUE(first.held());
        EXPECT_FALSE(InstallationLock(path).held());
    }
    EXPECT_TRUE(InstallationLock(path).held());
}

}  // namespace
}  // namespace riapri::test
