// Runs while a user of the suite is still saving into an archive: a second real process commits
// batches of rows into a closing-year archive from before the run until after it. Every copy the
// run makes holds each of that user's transactions wholly or not at all, and an archive the user
// keeps locked past the wait is never copied torn.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>

#include <filesystem>
#include <fstream>
#include <memory>

#include "support/program_run.h"
#include "support/sqlite_inspect.h"

namespace riapri::test {
namespace {

namespace stdfs = std::filesystem;
using testing::HasSubstr;

const std::string Opening = std::to_string(test::TestYears.opening());

bool beginsAsArchive(const stdfs::path& file) {
    std::ifstream in(file, std::ios::binary);
    char header[16] = {};
    in.read(header, sizeof header);
    return in && std::string(header, sizeof header) == std::string("SQLite format 3\0", 16);
}

// Every archive below a folder, whatever its name.
std::vector<stdfs::path> archivesBelow(const stdfs::path& folder) {
    std::vector<stdfs::path> found;
    for (const auto& entry : stdfs::recursive_directory_iterator(folder)) {
        if (entry.is_regular_file() && beginsAsArchive(entry.path())) found.push_back(entry.path());
    }
    return found;
}

std::string integrity(const stdfs::path& archive) { return queryText(archive, "PRAGMA integrity_check"); }

// The writer's batches that a copy holds only in part: rows without their count, or a count
// that its rows do not make.
double tornBatches(const stdfs::path& archive) {
    return queryNumber(archive,
                       "SELECT (SELECT count(*) FROM WRITER_BATCHES b WHERE rows <> (SELECT count(*) FROM "
                       "WRITER_ROWS r WHERE r.batch = b.batch)) + (SELECT count(DISTINCT batch) FROM WRITER_ROWS "
                       "WHERE batch NOT IN (SELECT batch FROM WRITER_BATCHES))");
}

bool opened(const stdfs::path& openingArchive) {
    return stdfs::exists(openingArchive) &&
           queryNumber(openingArchive, "SELECT count(*) FROM sqlite_master WHERE name = 'RIAPRI_APERTURA'") == 1;
}

class BusyArchive : public ProgramRun {
protected:
    void SetUp() override { install({1, 3}, 40, 400); }

    // The user at work: `arguments` after the archive (journal mode, rows, ...).
    std::unique_ptr<ProgramProcess> writer(const stdfs::path& archive, const std::vector<std::string>& arguments,
                                           const std::string& firstLine) {
        std::vector<std::string> all{archive.string()};
        all.insert(all.end(), arguments.begin(), arguments.end());
        auto process =
            std::make_unique<ProgramProcess>(RIAPRI_ARCHIVE_WRITER, all, std::map<std::string, std::string>{});
        EXPECT_TRUE(process->waitForLine(firstLine)) << process->output();
        return process;
    }

    std::unique_ptr<ProgramProcess> start(const std::map<std::string, std::string>& more) const {
        return std::make_unique<ProgramProcess>(RIAPRI_PROGRAM, std::vector<std::string>{"--unattended"},
                                                settings(more));
    }

    void expectWholeCopies() {
        ASSERT_TRUE(stdfs::is_directory(safetyCopy()));
        const auto archives = archivesBelow(safetyCopy());
        EXPECT_GE(archives.size(), 3U);  // the system database and both closing years at least
        for (const auto& archive : archives) EXPECT_EQ(integrity(archive), "ok") << archive;
        const stdfs::path savedClosing = safetyCopy() / stdfs::relative(closingArchive(1), made.dataFolder);
        EXPECT_EQ(tornBatches(savedClosing), 0);
        EXPECT_GT(queryNumber(savedClosing, "SELECT count(*) FROM WRITER_BATCHES"), 0);
    }
};

class WriterDuringRun : public BusyArchive, public testing::WithParamInterface<std::string> {};

// The user commits batch after batch from before the run until after it, in each journal mode.
TEST_P(WriterDuringRun, EveryCopyHoldsEachTransactionWhollyOrNotAtAll) {
    // A file large enough that its copy takes a while, and batches that rewrite pages all over it.
    auto user = writer(closingArchive(1), {GetParam(), "150", "--fill", "150000"}, "committed");

    const auto run = runToEnd({{"RIAPRI_BUSY_SECONDS", "60"}});
    user->signal(SIGTERM);
    user->wait();
    EXPECT_EQ(user->exitStatus(), 0) << "the user's commits must all succeed";

    expectWholeCopies();
    // Company 3 is nobody's at the moment: it is opened. Company 1 is opened only intact.
    EXPECT_TRUE(opened(openingArchive(3))) << run->output();
    if (opened(openingArchive(1))) {
        EXPECT_EQ(integrity(openingArchive(1)), "ok");
        EXPECT_EQ(tornBatches(openingArchive(1)), 0);
    }
    if (run->exitStatus() == 0) {
        EXPECT_TRUE(opened(openingArchive(1))) << run->output();
    }

    // With the user gone, the next run ends well, every company opened.
    const auto next = runToEnd();
    EXPECT_EQ(next->exitStatus(), 0) << next->output();
    EXPECT_TRUE(opened(openingArchive(1)));
    EXPECT_EQ(integrity(openingArchive(1)), "ok");
    EXPECT_EQ(tornBatches(openingArchive(1)), 0);
}

INSTANTIATE_TEST_SUITE_P(JournalModes, WriterDuringRun, testing::Values("DELETE", "MEMORY", "WAL"),
                         [](const testing::TestParamInfo<std::string>& mode) { return mode.param; });

// A user who keeps the archive locked past the wait from before the run: the safety copy stops,
// naming the archive, and nothing is changed; the user's commit then succeeds.
TEST_F(BusyArchive, ASafetyCopyNeverTakesAnArchiveInUse) {
    auto user = writer(closingArchive(1), {"DELETE", "50", "--hold", "5"}, "holding");

    const auto run = runToEnd({{"RIAPRI_BUSY_SECONDS", "1"}});
    EXPECT_EQ(run->exitStatus(), 1) << run->output();
    EXPECT_THAT(run->output(),
                HasSubstr("a user is still working in the archive " + stdfs::canonical(closingArchive(1)).string()));
    EXPECT_FALSE(stdfs::exists(companyFolder(1) / Opening));
    EXPECT_FALSE(stdfs::exists(companyFolder(3) / Opening));

    user->wait();
    EXPECT_EQ(user->exitStatus(), 0);
    EXPECT_EQ(queryNumber(closingArchive(1), "SELECT count(*) FROM WRITER_BATCHES"), 1);
}

// A user who takes the archive after the safety copy and keeps it past the wait: that company
// alone fails, named with its archive; its half-made year is set aside; the others are opened.
TEST_F(BusyArchive, ANewYearCopyFailsOnlyTheCompanyInUse) {
    auto run = start({{"RIAPRI_BUSY_SECONDS", "1"},
                      {"RIAPRI_TEST_STOP_AT", "safety-copy-made"},
                      {"RIAPRI_TEST_STOP_SIGNAL", "STOP"}});
    ASSERT_TRUE(run->waitUntilStopped()) << run->output();
    auto user = writer(closingArchive(1), {"DELETE", "50", "--hold", "5"}, "holding");
    run->resume();
    run->wait();

    EXPECT_EQ(run->exitStatus(), 1) << run->output();
    EXPECT_THAT(run->output(),
                HasSubstr("a user is still working in the archive " + stdfs::canonical(closingArchive(1)).string()));
    EXPECT_THAT(run->output(), HasSubstr("company 1"));
    EXPECT_FALSE(opened(openingArchive(1)));
    EXPECT_TRUE(opened(openingArchive(3)));
    user->wait();
    EXPECT_EQ(user->exitStatus(), 0);

    const auto next = runToEnd();
    EXPECT_EQ(next->exitStatus(), 0) << next->output();
    EXPECT_TRUE(opened(openingArchive(1)));
}

// Commits still in the write-ahead log of an archive whose user is at work are in every copy.
TEST_F(BusyArchive, CommitsStillInTheLogAreInEveryCopy) {
    auto user = writer(closingArchive(1), {"WAL", "80"}, "committed");
    user->signal(SIGSTOP);  // at work, its log not yet written back into the archive
    const stdfs::path wal = closingArchive(1).string() + "-wal";
    ASSERT_TRUE(stdfs::exists(wal) && stdfs::file_size(wal) > 0);
    const double committed = queryNumber(closingArchive(1), "SELECT count(*) FROM WRITER_BATCHES");

    const auto run = runToEnd({{"RIAPRI_BUSY_SECONDS", "5"}});
    user->signal(SIGCONT);
    user->signal(SIGTERM);
    user->wait();

    const stdfs::path savedClosing = safetyCopy() / stdfs::relative(closingArchive(1), made.dataFolder);
    EXPECT_FALSE(stdfs::exists(savedClosing.string() + "-wal"));
    EXPECT_EQ(integrity(savedClosing), "ok");
    EXPECT_EQ(queryNumber(savedClosing, "SELECT count(*) FROM WRITER_BATCHES"), committed);
    EXPECT_EQ(tornBatches(savedClosing), 0);
    ASSERT_TRUE(stdfs::exists(openingArchive(1))) << run->output();
    EXPECT_EQ(integrity(openingArchive(1)), "ok");
    EXPECT_GE(queryNumber(openingArchive(1), "SELECT count(*) FROM WRITER_BATCHES"), committed);
    EXPECT_EQ(tornBatches(openingArchive(1)), 0);
}

}  // namespace
}  // namespace riapri::test
