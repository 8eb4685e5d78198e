// A restore, a company restore and an undo never take an archive from under a user of the suite:
// a second real process holds the archive (writing, or only reading) past the wait, and the
// program refuses, naming the archive, having changed nothing; the user's work then commits.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "support/program_run.h"
#include "support/sqlite_inspect.h"

namespace riapri::test {
namespace {

namespace stdfs = std::filesystem;

const std::string Opening = std::to_string(test::TestYears.opening());

struct InUseCase {
    const char* name;
    const char* user;       // the writer's way of holding the archive: "--hold" (writing), "--read"
    const char* arguments;  // the program's, after the copy's name where it takes one
    bool namesCopy;
    const char* said;  // "named": the refusal names the archive and the user at work in it
};

class ArchiveInUse : public ProgramRun, public testing::WithParamInterface<InUseCase> {
protected:
    // Company 1 opened, then a run that passes it over: its safety copy holds both years.
    void SetUp() override {
        install({1}, 10, 20);
        for (int run = 0; run < 2; ++run) {
            const Finished unattended = command("--unattended");
            ASSERT_EQ(unattended.status, 0) << unattended.out;
        }
    }
    std::string copyName() const { return "Copia_dati_0503" + Opening + "_2"; }
};

// The data folder without what the run's log and the user change.
std::map<std::string, std::string> untouchedByTheUser(const stdfs::path& dataFolder) {
    auto tree = folderTree(dataFolder);
    std::erase_if(tree, [](const auto& entry) {
        return entry.first.starts_with("Tmp/") || entry.first == "esercizi/Azienda_1/" + Opening + "/dati.mdb";
    });
    return tree;
}

TEST_P(ArchiveInUse, TheProgramRefusesAndTheUsersWorkCommits) {
    const auto before = untouchedByTheUser(made.dataFolder);
    const bool writing = GetParam().user == std::string("--hold");
    ProgramProcess user(RIAPRI_ARCHIVE_WRITER, {openingArchive(1).string(), "DELETE", "20", GetParam().user, "6"}, {});
    ASSERT_TRUE(user.waitForLine(writing ? "holding" : "reading"));

    const std::string arguments = GetParam().namesCopy ? "--restore " + copyName() + " " + GetParam().arguments
                                                       : std::string(GetParam().arguments);
    const Finished refused = command(arguments, {{"RIAPRI_BUSY_SECONDS", "1"}});
    EXPECT_NE(refused.status, 0) << refused.out;
    const std::string said = GetParam().said == std::string("named") ? "a user is still working in the archive " +
                                                                           stdfs::canonical(openingArchive(1)).string()
                                                                     : std::string(GetParam().said);
    EXPECT_NE(refused.out.find(said), std::string::npos) << refused.out;

    user.wait();
    EXPECT_EQ(user.exitStatus(), 0) << "the user's commit must succeed";
    // The user's batch is in the archive in use, and the data folder holds what it held.
    EXPECT_EQ(queryNumber(openingArchive(1), "SELECT count(*) FROM WRITER_BATCHES"), 1);
    EXPECT_EQ(untouchedByTheUser(made.dataFolder), before);
    for (const auto& entry : stdfs::directory_iterator(companyFolder(1))) {
        const std::string name = entry.path().filename().string();
        EXPECT_TRUE(name == Opening || name == std::to_string(test::TestYears.closing)) << name;
    }
    for (const auto& entry : stdfs::directory_iterator(made.root)) {
        EXPECT_EQ(entry.path().filename().string().find(".ripristino"), std::string::npos) << entry.path();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Operations, ArchiveInUse,
    testing::Values(InUseCase{"RestoreAgainstAWriter", "--hold", "--yes", true, "named"},
                    InUseCase{"RestoreAgainstAReader", "--read", "--yes", true, "named"},
                    InUseCase{"CompanyRestoreAgainstAWriter", "--hold", "--company 1 --yes", true, "named"},
                    InUseCase{"CompanyRestoreAgainstAReader", "--read", "--company 1 --yes", true, "named"},
                    // The undo reads the year first, and finds it locked before any confirmation.
                    InUseCase{"UndoAgainstAWriter", "--hold", "--undo-opening 1 --yes --with-year-work", false,
                              "Could not update; currently locked."},
                    InUseCase{"UndoAgainstAReader", "--read", "--undo-opening 1 --yes --with-year-work", false,
                              "named"}),
    [](const testing::TestParamInfo<InUseCase>& inUse) { return std::string(inUse.param.name); });

}  // namespace
}  // namespace riapri::test
