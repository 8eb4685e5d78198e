// An installation on a file system that knows only plain renames, as CIFS, NFS and most FUSE file
// systems are: a real bindfs mount (FUSE) over the temporary drive C:, made as root in the set-up
// and unmounted in the tear-down. The tests are skipped where FUSE or bindfs is not available.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdio.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "support/process_run.h"
#include "support/run_fixture.h"
#include "support/scratch_folder.h"
#include "support/sqlite_inspect.h"

#ifdef RIAPRI_PROGRAM

namespace riapri::test {
namespace {

namespace stdfs = std::filesystem;

class ShareMount : public RunFixture {
protected:
    void SetUp() override {
        // The test is skipped unless /dev/fuse is readable and writable and the shell's command -v
        // finds bindfs; std::system returns nonzero when either check fails.
        if (::access("/dev/fuse", R_OK | W_OK) != 0 || std::system("command -v bindfs >/dev/null 2>&1") != 0) {
            GTEST_SKIP() << "FUSE (/dev/fuse) or bindfs is not available: install bindfs and run as root";
        }
        // If the mount fails, mounted_ stays false, so TearDown's unmount does nothing.
        if (!mount("")) GTEST_SKIP() << "bindfs could not mount " << drive.root() << " here";
    }
    void TearDown() override { unmount(); }

    bool mount(const std::string& mountOptions) {
        // mountOptions go into the command unquoted, so "-o ro" reaches bindfs as two words; the
        // result is kept in mounted_ for unmount and the read-only test.
        mounted_ = std::system(("bindfs " + mountOptions + " '" + under_.path().string() + "' '" +
                                drive.root().string() + "' >/dev/null 2>&1")
                                   .c_str()) == 0;
        return mounted_;
    }
    void unmount() {
        if (!mounted_) return;
        const std::string at = "'" + drive.root().string() + "'";
        // fusermount -u is tried first and umount only if it fails; mounted_ is cleared only when
        // one of them succeeds, so a later call tries again.
        if (std::system(("fusermount -u " + at + " 2>/dev/null || umount " + at).c_str()) == 0) mounted_ = false;
    }

    Finished riapri(const std::string& arguments, const std::string& extra = "") const {
        // extra is appended after the fixed settings, so a test can add one more VAR=value to the
        // environment, as the kill test does with RIAPRI_TEST_STOP_AT.
        return runProcess("RIAPRI_DRIVE_C='" + drive.root().string() +
                              "' RIAPRI_TODAY=" + std::to_string(test::TestYears.opening()) + "-03-05 " + extra,
                          RIAPRI_PROGRAM, arguments);
    }
    std::vector<std::string> besideData() const {
        std::vector<std::string> names;
        for (const auto& entry : stdfs::directory_iterator(made.root))
            names.push_back(entry.path().filename().string());
        // The names in the installation root come back sorted, so the checks that only copies, the
        // data folder and the lock remain report leftovers in a stable order.
        std::sort(names.begin(), names.end());
        return names;
    }
    // A data folder's tree without the log, which a run goes on writing after its safety copy.
    std::map<std::string, std::string> withoutLog(const stdfs::path& folder) const {
        auto tree = folderTree(folder);
        // rfind with position 0 is a prefix test: every key beginning "Tmp/" is dropped, and the
        // rest of the tree must match exactly.
        std::erase_if(tree, [](const auto& entry) { return entry.first.rfind("Tmp/", 0) == 0; });
        return tree;
    }
    long long openingMovements(int n) const {
        // A count above zero means the new year's archive of company n received reopening
        // movements.
        return static_cast<long long>(
            queryNumber(openingArchive(n), "SELECT count(*) FROM MOV_MAG WHERE TipoMov='RIAPERTURA'"));
    }

    // The real folder behind the mount: the program writes through bindfs to drive.root(), and the
    // files end up here.
    ScratchFolder under_{"riapri-under-share"};
    bool mounted_ = false;
};

TEST_F(ShareMount, RefusesTheRenamesWithFlags) {
    stdfs::create_directory(drive.root() / "a");
    stdfs::create_directory(drive.root() / "b");
    // Swapping a and b with RENAME_EXCHANGE, and renaming a to the new name c with
    // RENAME_NOREPLACE, must both fail, which shows that the later tests really run on plain
    // renames only.
    EXPECT_NE(
        ::renameat2(AT_FDCWD, (drive.root() / "a").c_str(), AT_FDCWD, (drive.root() / "b").c_str(), RENAME_EXCHANGE),
        0);
    EXPECT_NE(
        ::renameat2(AT_FDCWD, (drive.root() / "a").c_str(), AT_FDCWD, (drive.root() / "c").c_str(), RENAME_NOREPLACE),
        0);
}

TEST_F(ShareMount, RunsPreviewsAndRestoresAsOnALocalDisk) {
    install({1, 3});
    const auto beforeRun = withoutLog(made.dataFolder);

    const Finished run = riapri("--unattended");
    ASSERT_EQ(run.status, 0) << run.out;
    EXPECT_EQ(withoutLog(safetyCopy()), beforeRun);
    EXPECT_GT(openingMovements(1), 0);
    EXPECT_GT(openingMovements(3), 0);

    const Finished second = riapri("--unattended");
    EXPECT_EQ(second.status, 0) << second.out;
    // The second run on the same day names its copy after the first one with "_2" appended.
    const auto secondCopy = made.root / (safetyCopy().filename().string() + "_2");
    EXPECT_EQ(withoutLog(secondCopy), withoutLog(made.dataFolder));

    const auto beforePreview = filesWithTimes(drive.root());
    const Finished preview = riapri("--preview");
    // A preview may exit 0 or 3, but it must leave every file and its times unchanged.
    EXPECT_TRUE(preview.status == 0 || preview.status == 3) << preview.out;
    EXPECT_EQ(filesWithTimes(drive.root()), beforePreview);

    const Finished restore = riapri("--restore " + safetyCopy().filename().string() + " --yes");
    ASSERT_EQ(restore.status, 0) << restore.out;
    // After the restore, the data folder equals the first copy in full, log included, and the new
    // year's archive of company 1 is gone.
    EXPECT_EQ(folderTree(made.dataFolder), folderTree(safetyCopy()));
    EXPECT_EQ(withoutLog(made.dataFolder), beforeRun);
    EXPECT_FALSE(stdfs::exists(openingArchive(1)));
    for (const auto& name : besideData()) {
        EXPECT_TRUE(name.rfind("Copia_dati_", 0) == 0 || name == made.dataFolder.filename().string() ||
                    name == "riapri.lock")
            << name;
    }
}

// One company's opening undone and one company restored with the plain renames of a share: each
// set-aside folder holds the year it replaced, and the next run opens the undone company again.
TEST_F(ShareMount, UndoesAndRestoresOneCompany) {
    install({1, 3}, 10, 20);
    ASSERT_EQ(riapri("--unattended").status, 0);
    const std::string opening = std::to_string(test::TestYears.opening());
    const std::string closing = std::to_string(test::TestYears.closing);
    const auto year1 = folderTree(openingArchive(1).parent_path());
    const auto company3 = folderTree(companyFolder(3));

    const Finished undo = riapri("--undo-opening 1 --yes --with-year-work");
    ASSERT_EQ(undo.status, 0) << undo.out;
    std::vector<stdfs::path> aside;
    for (const auto& entry : stdfs::directory_iterator(companyFolder(1))) {
        // rfind(..., 0) == 0 is a prefix test: only folders named Annullata_<opening year>_ count
        // as set aside by the undo.
        if (entry.path().filename().string().rfind("Annullata_" + opening + "_", 0) == 0) aside.push_back(entry.path());
    }
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(folderTree(aside[0]), year1);
    EXPECT_EQ(folderTree(companyFolder(3)), company3);

    const Finished reopened = riapri("--unattended");
    ASSERT_EQ(reopened.status, 0) << reopened.out;
    EXPECT_GT(openingMovements(1), 0);

    // The copy the undo made holds company 1's first opening: it comes back, the second goes aside.
    const auto reopenedYear = folderTree(openingArchive(1).parent_path());
    // Per the comment above, the copy ending "_2" is the one the undo made.
    const std::string copy = safetyCopy().filename().string() + "_2";
    const Finished restore = riapri("--restore " + copy + " --company 1 --yes");
    ASSERT_EQ(restore.status, 0) << restore.out;
    EXPECT_EQ(folderTree(openingArchive(1).parent_path()), year1);
    EXPECT_EQ(folderTree(companyFolder(1) / closing),
              folderTree(made.root / copy / "esercizi" / "Azienda_1" / closing));
    int setAside = 0;
    for (const auto& entry : stdfs::directory_iterator(companyFolder(1))) {
        const std::string name = entry.path().filename().string();
        // No entry may start with ".riapri" once the restore is done.
        EXPECT_EQ(name.rfind(".riapri", 0), std::string::npos) << name;
        if (name.rfind("Annullata_", 0) == 0 && folderTree(entry.path()) == reopenedYear) ++setAside;
    }
    EXPECT_EQ(setAside, 1);
    EXPECT_EQ(folderTree(companyFolder(3)), company3);
}

TEST_F(ShareMount, ARestoreKilledBetweenItsRenamesIsRecoveredByTheNextStart) {
    install({1});
    ASSERT_EQ(riapri("--unattended").status, 0);
    const auto copy = folderTree(safetyCopy());
    const struct {
        const char* point;
        bool replaced;
    } points[] = {{"journal-written", false}, {"set-aside", false}, {"exchanged", true}, {"old-removed", true}};
    for (const auto& p : points) {
        // Each point adds its own marker file, so the state before the restore differs from one
        // iteration to the next and cannot be confused with an earlier one.
        std::ofstream(made.dataFolder / (std::string("segno_") + p.point + ".txt")) << p.point;
        const auto before = folderTree(made.dataFolder);

        const Finished killed = riapri("--restore " + safetyCopy().filename().string() + " --yes",
                                       std::string("RIAPRI_TEST_STOP_AT=") + p.point);
        // The expected status is 128 + SIGKILL, which is 137 for signal 9: the program must have
        // been killed at the chosen point, not have exited.
        ASSERT_EQ(killed.status, 128 + SIGKILL) << p.point << "\n" << killed.out;

        // A plain --restore, which only lists the copies, must itself finish the recovery of the
        // killed restore.
        const Finished next = riapri("--restore");
        EXPECT_EQ(next.status, 0) << p.point << "\n" << next.out;
        EXPECT_EQ(folderTree(made.dataFolder), p.replaced ? copy : before) << p.point;
        for (const auto& name : besideData()) {
            EXPECT_TRUE(name.rfind("Copia_dati_", 0) == 0 || name == made.dataFolder.filename().string() ||
                        name == "riapri.lock")
                << p.point << " left " << name;
        }
    }
}

TEST_F(ShareMount, ListsTheCopiesOnAReadOnlyFileSystem) {
    install({1});
    ASSERT_EQ(riapri("--unattended").status, 0);
    // The lock is removed while the drive is still writable, so the read-only listing starts with
    // no lock file present.
    stdfs::remove(made.root / "riapri.lock");
    unmount();
    ASSERT_FALSE(mounted_);
    if (!mount("-o ro")) GTEST_SKIP() << "bindfs could not mount read-only here";
    const auto before = filesWithTimes(drive.root());

    const Finished list = riapri("--restore");
    EXPECT_EQ(list.status, 0) << list.out;
    // The copy's name must appear with two spaces on each side, as an entry of the listing.
    EXPECT_NE(list.out.find("  " + safetyCopy().filename().string() + "  "), std::string::npos) << list.out;
    EXPECT_EQ(list.out.find("nothing was restored"), std::string::npos) << list.out;
    // Files and their times must be unchanged, so the listing writes nothing to the drive.
    EXPECT_EQ(filesWithTimes(drive.root()), before);
}

}  // namespace
}  // namespace riapri::test

#endif
