// riapri --restore as the operator runs it: real processes on a generated installation, one of
// them killed at chosen points of its restore.
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <string>

#include "run/installation_lock.h"
#include "run/layout.h"
#include "support/process_run.h"
#include "support/run_fixture.h"
#include "support/sqlite_inspect.h"

#ifdef RIAPRI_PROGRAM

namespace riapri::test {
namespace {

class Restore : public RunFixture {
protected:
    Finished riapri(const std::string& arguments, const std::string& extra = "") const {
        return runProcess("RIAPRI_DRIVE_C='" + drive.root().string() +
                              "' RIAPRI_TODAY=" + std::to_string(test::TestYears.opening()) + "-03-05 " + extra,
                          RIAPRI_PROGRAM, arguments);
    }
    std::string firstCopy() const { return safetyCopy().filename().string(); }
    void runOnce() {
        const Finished run = riapri("--unattended");
        ASSERT_EQ(run.status, 0) << run.out;
        ASSERT_TRUE(std::filesystem::exists(openingArchive(1)));
    }
    // Everything beside the data folder that a restore may leave: nothing but the copies and the
    // installation's lock.
    std::vector<std::string> besideData() const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(made.root)) {
            names.push_back(entry.path().filename().string());
        }
        std::sort(names.begin(), names.end());
        return names;
    }
};

TEST_F(Restore, GivesBackEveryFileOfTheCopyByteForByte) {
    install({1, 3});
    const auto beforeRun = folderTree(made.dataFolder);
    runOnce();
    const auto afterRun = folderTree(made.dataFolder);
    ASSERT_NE(afterRun, folderTree(safetyCopy()));

    const Finished restore = riapri("--restore " + firstCopy() + " --yes");
    ASSERT_EQ(restore.status, 0) << restore.out;

    const auto restored = folderTree(made.dataFolder);
    EXPECT_EQ(restored, folderTree(safetyCopy()));
    // Every file the data folder held before the run is back as it was, and the archives the
    // run made are gone.
    for (const auto& [file, bytes] : beforeRun) {
        ASSERT_TRUE(restored.count(file)) << file;
        EXPECT_EQ(restored.at(file), bytes) << file;
    }
    EXPECT_FALSE(std::filesystem::exists(openingArchive(1)));
    EXPECT_FALSE(std::filesystem::exists(openingArchive(3)));
    // What the data folder held before the restore is kept in a new copy of the day.
    const auto saved = made.root / (firstCopy() + "_2");
    EXPECT_EQ(folderTree(saved), afterRun);
    EXPECT_EQ(besideData(), (std::vector<std::string>{firstCopy(), firstCopy() + "_2",
                                                      made.dataFolder.filename().string(), "riapri.lock"}));
}

TEST_F(Restore, ListsTheCopiesWithTheOpeningArchivesEachHolds) {
    install({1, 3});
    runOnce();
    ASSERT_EQ(riapri("--restore " + firstCopy() + " --yes").status, 0);

    const Finished list = riapri("--restore");
    EXPECT_EQ(list.status, 0) << list.out;
    const std::string year = std::to_string(test::TestYears.opening());
    const auto lineOf = [&](const std::string& name) {
        const auto at = list.out.find("  " + name + "  ");
        return at == std::string::npos ? std::string() : list.out.substr(at, list.out.find('\n', at) - at);
    };
    EXPECT_NE(lineOf(firstCopy()).find("no " + year + " archive"), std::string::npos) << list.out;
    EXPECT_NE(lineOf(firstCopy() + "_2").find(year + " archives of companies 1 3"), std::string::npos) << list.out;
    EXPECT_NE(lineOf(firstCopy()).find(" MB"), std::string::npos) << list.out;
    // Listing restores nothing.
    EXPECT_FALSE(std::filesystem::exists(openingArchive(1)));

    // Year folders set aside in the company folders are listed with their dates.
    std::filesystem::create_directories(companyFolder(3) / ("Annullata_" + year + "_05032024_101500"));
    const Finished withSetAside = riapri("--restore");
    EXPECT_EQ(withSetAside.status, 0) << withSetAside.out;
    EXPECT_NE(
        withSetAside.out.find("  Azienda_3\\Annullata_" + year + "_05032024_101500  set aside 05/03/2024 10:15:00"),
        std::string::npos)
        << withSetAside.out;
}

TEST_F(Restore, RefusesAndChangesNothing) {
    install({1});
    runOnce();
    // A link in a copy that leads out of the installation.
    const auto linked = made.root / (firstCopy() + "_7");
    std::filesystem::copy(safetyCopy(), linked, std::filesystem::copy_options::recursive);
    std::filesystem::create_directory_symlink(drive.root().parent_path(), linked / "fuori");
    const auto before = folderTree(drive.root());

    const struct {
        std::string arguments;
        int status;
        std::string says;
    } cases[] = {
        {"--restore " + firstCopy(), 2, "--yes"},  // no terminal to confirm on
        {"--restore Copia_dati_01010001 --yes", 2, "not a safety copy"},
        {"--restore dati --yes", 2, "not a safety copy"},
        {"--restore ../" + firstCopy() + " --yes", 2, "not a safety copy"},
        {"--restore " + linked.filename().string() + " --yes", 1, "link leading out"},
        {"--restore " + firstCopy() + " --yes --format json", 2, "--format"},
    };
    for (const auto& c : cases) {
        const Finished refused = riapri(c.arguments);
        EXPECT_EQ(refused.status, c.status) << c.arguments << "\n" << refused.out;
        EXPECT_NE(refused.out.find(c.says), std::string::npos) << c.arguments << "\n" << refused.out;
        EXPECT_EQ(folderTree(drive.root()), before) << c.arguments;
    }

    // A run holding the installation.
    const InstallationLock running(layout::lockFilePath(layout::installationRoot(RunOptions{}, true, "", {})));
    ASSERT_TRUE(running.held());
    const Finished locked = riapri("--restore " + firstCopy() + " --yes");
    EXPECT_EQ(locked.status, 1) << locked.out;
    EXPECT_NE(locked.out.find("a run is in progress"), std::string::npos) << locked.out;
    EXPECT_EQ(folderTree(drive.root()), before);
}

TEST_F(Restore, KilledAtAnyPointLeavesTheDataFolderAsBeforeOrAsTheCopy) {
    install({1});
    runOnce();
    const auto copy = folderTree(safetyCopy());
    const struct {
        const char* point;
        bool replaced;
    } points[] = {
        {"saved", false}, {"staged", false}, {"journal-written", false}, {"exchanged", true}, {"old-removed", true}};
    for (const auto& p : points) {
        // A file the copy lacks tells the data folder before the restore from the copy.
        std::ofstream(made.dataFolder / (std::string("segno_") + p.point + ".txt")) << p.point;
        const auto before = folderTree(made.dataFolder);
        ASSERT_NE(before, copy);

        const Finished killed =
            riapri("--restore " + firstCopy() + " --yes", std::string("RIAPRI_TEST_STOP_AT=") + p.point);
        ASSERT_EQ(killed.status, 128 + SIGKILL) << p.point << "\n" << killed.out;
        EXPECT_EQ(folderTree(made.dataFolder), p.replaced ? copy : before) << p.point;

        // The next start clears what the killed one left, and keeps the same state.
        const Finished next = riapri("--restore");
        EXPECT_EQ(next.status, 0) << next.out;
        EXPECT_EQ(folderTree(made.dataFolder), p.replaced ? copy : before) << p.point;
        for (const auto& name : besideData()) {
            EXPECT_TRUE(name.rfind("Copia_dati_", 0) == 0 || name == made.dataFolder.filename().string() ||
                        name == "riapri.lock")
                << p.point << " left " << name;
        }
    }
}

}  // namespace
}  // namespace riapri::test

#endif
