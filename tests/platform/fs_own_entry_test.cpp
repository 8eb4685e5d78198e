// The one rule for the entries the program makes or writes: never through a link, never into a
// FIFO, a folder or anything else found at the name; the path is named and nothing is changed.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <string>

#include "fs_test_files.h"
#include "platform/error.h"
#include "platform/error_codes.h"
#include "platform/fs/file_system.h"
#include "platform/fs/own_entry.h"
#include "support/file_bytes.h"
#include "support/scratch_folder.h"
#include "support/temp_drive.h"

namespace riapri::fs {
namespace {

namespace stdfs = std::filesystem;

// Each test gets a temporary drive plus a separate scratch folder holding target.txt, so any write
// or deletion that escaped through a link shows up as a change outside the drive.
class OwnEntry : public ::testing::Test {
protected:
    // What can be planted where the program makes an entry, each with what must stay of it.
    struct Planted {
        const char* what;
        // plant makes the thing at the given path; a failed ASSERT inside the FIFO lambda returns
        // only from that lambda.
        std::function<void(const stdfs::path&)> plant;
    };
    std::vector<Planted> planted() const {
        return {
            {"a link to a file", [this](const stdfs::path& at) { stdfs::create_symlink(target(), at); }},
            {"a link leading nowhere",
             [this](const stdfs::path& at) { stdfs::create_symlink(outside.path() / "nowhere", at); }},
            {"a FIFO", [](const stdfs::path& at) { ASSERT_EQ(::mkfifo(at.c_str(), 0600), 0); }},
            {"a folder", [](const stdfs::path& at) { stdfs::create_directory(at); }},
        };
    }
    // target.txt is the file the "link to a file" entries point at, and its content must stay
    // "outside".
    stdfs::path target() const { return outside.path() / "target.txt"; }
    void SetUp() override { test::writeHostFile(target(), "outside"); }
    // Nothing outside changed, and what was planted is still there as it was.
    void expectUntouched(const stdfs::path& at, const char* what) const {
        EXPECT_EQ(test::fileBytes(target()), "outside") << what;
        // The dangling link's destination must still not exist, which catches a call that followed
        // the link and created a file there.
        EXPECT_FALSE(stdfs::exists(stdfs::symlink_status(outside.path() / "nowhere"))) << what;
        // symlink_status counts the planted link itself as present, even when it leads nowhere.
        EXPECT_TRUE(stdfs::exists(stdfs::symlink_status(at))) << what;
    }
    // Passes only when work throws a riapri::Error with the access number and a description
    // containing the host path. A normal return is recorded as a failure, and any other exception
    // is not caught.
    static void expectNamed(const std::function<void()>& work, const stdfs::path& at, const char* what) {
        try {
            work();
            ADD_FAILURE() << "used " << what;
        } catch (const Error& failure) {
            EXPECT_EQ(failure.number(), errc::PathFileAccessError) << what;
            // On a mismatch the whole description is printed, showing which path it named instead.
            EXPECT_NE(failure.description().find(at.string()), std::string::npos) << failure.description();
        }
    }

    test::TempDrive drive;
    test::ScratchFolder outside{"riapri-outside"};
};

TEST_F(OwnEntry, NewAndOpenedFilesStopAtWhateverStandsAtTheirName) {
    // The drive's root is opened once as a descriptor, and each own-entry call below takes it
    // together with the entry's name.
    const UniqueFd folder = openOwnFolder(drive.root());
    for (const auto& p : planted()) {
        const stdfs::path at = drive.root() / "entry";
        p.plant(at);
        // All three creating calls must refuse the same planted entry.
        expectNamed([&] { createOwnFile(folder.get(), drive.root(), "entry", 0644); }, at, p.what);
        expectNamed([&] { writeNewFile(at, "written"); }, at, p.what);
        expectNamed([&] { makeOwnFolder(folder.get(), drive.root(), "entry", 0755); }, at, p.what);
        expectUntouched(at, p.what);
        // removeOwnEntry clears whatever was planted, whether link, FIFO or folder, without
        // touching target.txt, so the next kind can be planted under the same name.
        removeOwnEntry(folder.get(), "entry");
        EXPECT_FALSE(stdfs::exists(stdfs::symlink_status(at))) << p.what;
        EXPECT_EQ(test::fileBytes(target()), "outside") << p.what;
    }
    // A regular file of the program's own is opened (the lock's case); a new one is made whole.
    writeNewFile(drive.root() / "new.txt", "written");
    EXPECT_EQ(test::fileBytes(drive.root() / "new.txt"), "written");
    // On a regular file the program made, openOwnFile gives a value that converts to true.
    EXPECT_TRUE(openOwnFile(folder.get(), drive.root(), "new.txt"));
    for (const auto& p : planted()) {
        // The folder kind is not planted for the openOwnFile checks.
        if (std::string(p.what) == "a folder") continue;
        const stdfs::path at = drive.root() / "lock";
        p.plant(at);
        expectNamed([&] { openOwnFile(folder.get(), drive.root(), "lock"); }, at, p.what);
        expectUntouched(at, p.what);
        removeOwnEntry(folder.get(), "lock");
    }
}

// The leftover holds a read-only subfolder containing a file and a directory link that points
// outside the drive.
TEST_F(OwnEntry, AFolderRemovedAsALeftoverNeverLosesWhatItsLinksLeadTo) {
    test::writeHostFile(drive.root() / "left" / "sub" / "half.mdb", "half");
    stdfs::create_directory_symlink(outside.path(), drive.root() / "left" / "sub" / "out");
    // With write permission removed from sub, plain unlinking of its entries is not enough, yet
    // the test expects the whole tree gone and the outside folder intact.
    stdfs::permissions(drive.root() / "left" / "sub", stdfs::perms::owner_read | stdfs::perms::owner_exec);
    const UniqueFd folder = openOwnFolder(drive.root());
    removeOwnEntry(folder.get(), "left");
    EXPECT_FALSE(stdfs::exists(drive.root() / "left"));
    EXPECT_EQ(test::fileBytes(target()), "outside");
}

TEST_F(OwnEntry, AWholeCopyIsNeverWrittenThroughALinkAtItsTemporaryName) {
    test::writeHostFile(drive.host("Root/Dati/system/zeta.mdb"), "sistema");
    for (const auto& p : planted()) {
        // The copy is built under this hidden name beside its destination, so whatever is planted
        // there must be cleared, not written through.
        const stdfs::path temporary = drive.host("Root/.riapri-copy-Copia_dati_05032024");
        p.plant(temporary);
        copyFolderWhole("C:\\Root\\Dati", "C:\\Root\\Copia_dati_05032024");
        EXPECT_EQ(test::fileBytes(drive.host("Root/Copia_dati_05032024/system/zeta.mdb")), "sistema") << p.what;
        // symlink_status makes sure the destination is a real folder and not a link left over from
        // the temporary name.
        EXPECT_TRUE(stdfs::is_directory(stdfs::symlink_status(drive.host("Root/Copia_dati_05032024")))) << p.what;
        // The temporary entry is gone after the copy, whatever had been planted at it.
        EXPECT_FALSE(stdfs::exists(stdfs::symlink_status(temporary))) << p.what;
        EXPECT_EQ(test::fileBytes(target()), "outside") << p.what;
        EXPECT_EQ(test::hostEntries(outside.path()), std::set<std::string>{"target.txt"}) << p.what;
        // Removing the destination lets each planted kind start from the same state.
        stdfs::remove_all(drive.host("Root/Copia_dati_05032024"));
    }
}

TEST_F(OwnEntry, AFreeNameIsTakenAndATakenOneNeverReplaced) {
    const UniqueFd folder = openOwnFolder(drive.root());
    stdfs::create_directory(drive.root() / "made");
    stdfs::create_directory(drive.root() / "empty");
    test::writeHostFile(drive.root() / "file", "kept");
    const struct {
        const char* to;
        long number;
    } taken[] = {{"empty", errc::FileAlreadyExists}, {"file", errc::PathFileAccessError}};
    for (const auto& t : taken) {
        try {
            renameToFreeName(folder.get(), "made", t.to);
            ADD_FAILURE() << "renamed over " << t.to;
        } catch (const Error& failure) {
            EXPECT_EQ(failure.number(), t.number) << t.to;
        }
    }
    EXPECT_EQ(test::fileBytes(drive.root() / "file"), "kept");
    EXPECT_TRUE(stdfs::is_directory(drive.root() / "empty"));
    // A free name is taken by moving the folder, so the old name disappears.
    renameToFreeName(folder.get(), "made", "free");
    EXPECT_TRUE(stdfs::is_directory(drive.root() / "free"));
    EXPECT_FALSE(stdfs::exists(drive.root() / "made"));
}

}  // namespace
}  // namespace riapri::fs
