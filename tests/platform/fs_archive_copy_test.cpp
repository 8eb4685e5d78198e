// Archives in a folder copy: what makes a file an archive, the engine's lock held for the copy, a
// hot journal carried with its archive, the switch to the plain copy, and descriptors that never
// drop the engine's locks.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <linux/magic.h>

#include <filesystem>
#include <optional>
#include <string>

#include "fs_test_files.h"
#include "platform/error.h"
#include "platform/error_codes.h"
#include "platform/fs/archive_lock.h"
#include "platform/fs/direct_copy.h"
#include "platform/fs/file_system.h"
#include "platform/fs/kept_fd.h"
#include "platform/fs/unique_fd.h"
#include "platform/sqlite/database.h"
#include "support/sqlite_inspect.h"
#include "support/temp_drive.h"

namespace riapri::fs {
namespace {

namespace stdfs = std::filesystem;

// Whether some lock of this process's engine (or anyone's) keeps a writer out of the file.
bool writerKeptOut(const stdfs::path& file) {
    const KeptFd fd = openKept(file);  // a plain descriptor's closing would drop what it looks for
    struct flock probe {};
    probe.l_type = F_WRLCK;
    probe.l_whence = SEEK_SET;
    probe.l_start = 0x40000002;
    probe.l_len = 510;
    EXPECT_EQ(::fcntl(fd.get(), F_OFD_GETLK, &probe), 0);
    return probe.l_type != F_UNLCK;
}

class ArchiveCopy : public ::testing::Test {
protected:
    stdfs::path host(const std::string& relative) const { return drive.host(relative); }

    // An archive of some megabytes, large enough for the direct writes.
    stdfs::path makeArchive(const std::string& relative) const {
        const stdfs::path file = host(relative);
        stdfs::create_directories(file.parent_path());
        sqlite::Database(file, sqlite::Database::Mode::Create)
            .exec(
                "CREATE TABLE T(id INTEGER PRIMARY KEY, v TEXT);"
                "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 20000) "
                "INSERT INTO T(v) SELECT hex(randomblob(80)) FROM n");
        return file;
    }

    test::TempDrive drive;
    FileSystemObject fso;
};

// Closing a descriptor of a file drops the process's engine locks on it; a kept one waits for
// the engine's connections to close.
TEST_F(ArchiveCopy, AKeptDescriptorNeverDropsTheEnginesLock) {
    const stdfs::path file = makeArchive("a/dati.mdb");
    std::optional<sqlite::Database> reader(std::in_place, file, sqlite::Database::Mode::ReadOnly);
    reader->exec("BEGIN; SELECT count(*) FROM T");
    ASSERT_TRUE(writerKeptOut(file));
    const int parked = parkedDescriptors();
    { const KeptFd kept = openKept(file); }
    EXPECT_EQ(parkedDescriptors(), parked + 1);
    EXPECT_TRUE(writerKeptOut(file));
    reader->exec("COMMIT");
    reader.reset();
    EXPECT_EQ(parkedDescriptors(), 0);

    // What a plain descriptor's closing does: the engine's lock is gone.
    reader.emplace(file, sqlite::Database::Mode::ReadOnly);
    reader->exec("BEGIN; SELECT count(*) FROM T");
    { const UniqueFd plain(::open(file.c_str(), O_RDONLY | O_CLOEXEC)); }
    EXPECT_FALSE(writerKeptOut(file));
}

// An archive is known by its header, whatever its name; any other file is copied as it is, even
// one named as an archive.
TEST_F(ArchiveCopy, ArchivesAreKnownByTheirHeaderNotTheirName) {
    makeArchive("src/anagrafe.dat");
    test::writeHostFile(host("src/dati.mdb"), "not an archive at all");
    fso.CopyFolder("C:\\src", "C:\\dst");
    EXPECT_EQ(test::queryText(host("dst/anagrafe.dat"), "PRAGMA integrity_check"), "ok");
    EXPECT_EQ(test::fileBytes(host("dst/dati.mdb")), "not an archive at all");
}

// A writer holding the archive past the wait: the copy fails, naming the archive, and no copy of
// it takes its name.
TEST_F(ArchiveCopy, AnArchiveLockedPastTheWaitIsNeverCopied) {
    const stdfs::path file = makeArchive("src/dati.mdb");
    sqlite::Database writer(file, sqlite::Database::Mode::ReadWrite);
    writer.exec("BEGIN EXCLUSIVE; INSERT INTO T(v) VALUES ('pending')");
    try {
        fso.CopyFolder("C:\\src", "C:\\dst", {}, {}, CopyRules{std::chrono::milliseconds(100), false});
        FAIL() << "copied an archive in use";
    } catch (const Error& failure) {
        EXPECT_EQ(failure.number(), errc::Locked);
        EXPECT_NE(
            failure.description().find("a user is still working in the archive " + stdfs::canonical(file).string()),
            std::string::npos)
            << failure.description();
    }
    EXPECT_FALSE(stdfs::exists(host("dst/dati.mdb")));
    writer.exec("COMMIT");
}

// A journal left by a writer that stopped mid-change belongs to the archive's state: it goes
// with the copy, which then reads as the archive would after its recovery.
TEST_F(ArchiveCopy, AHotJournalGoesWithItsArchive) {
    const stdfs::path file = makeArchive("src/dati.mdb");
    const std::string before = test::queryText(file, "SELECT count(*) FROM T");
    // A journal as a writer stopped mid-change leaves it: made from a copy of the file.
    {
        sqlite::Database writer(file, sqlite::Database::Mode::ReadWrite);
        writer.exec("PRAGMA journal_mode=DELETE; PRAGMA cache_size=1; BEGIN; DELETE FROM T");
        stdfs::copy_file(file.string() + "-journal", host("hot-journal"));
        stdfs::copy_file(file, host("torn.mdb"));
        writer.exec("ROLLBACK");
    }
    stdfs::copy_file(host("torn.mdb"), file, stdfs::copy_options::overwrite_existing);
    stdfs::copy_file(host("hot-journal"), file.string() + "-journal");

    fso.CopyFolder("C:\\src", "C:\\dst");
    EXPECT_TRUE(stdfs::exists(host("dst/dati.mdb-journal")));
    EXPECT_EQ(test::queryText(host("dst/dati.mdb"), "SELECT count(*) FROM T"), before);
    EXPECT_EQ(test::queryText(host("dst/dati.mdb"), "PRAGMA integrity_check"), "ok");
}

// On ext2/3/4 large files are written directly; the switch for support turns that off, and the
// copy is the same.
TEST_F(ArchiveCopy, TheDirectWritesAreTakenOnExt4AndTheSwitchTurnsThemOff) {
    struct statfs info {};
    ASSERT_EQ(::statfs(drive.root().c_str(), &info), 0);
    if (info.f_type != EXT4_SUPER_MAGIC) GTEST_SKIP() << "the direct writes serve ext2/3/4 only";
    const stdfs::path file = makeArchive("src/dati.mdb");
    test::writeHostFile(host("src/large.bin"), std::string(std::size_t{3} << 20, 'x'));

    const std::uint64_t before = directlyCopiedBytes();
    fso.CopyFolder("C:\\src", "C:\\direct");
    const std::uint64_t direct = directlyCopiedBytes() - before;
    EXPECT_GE(direct, std::uint64_t{3} << 20);

    fso.CopyFolder("C:\\src", "C:\\plain", {}, {}, CopyRules{DefaultBusyWait, true});
    EXPECT_EQ(directlyCopiedBytes() - before, direct);
    EXPECT_EQ(test::fileBytes(host("plain/dati.mdb")), test::fileBytes(file));
    EXPECT_EQ(test::fileBytes(host("direct/dati.mdb")), test::fileBytes(file));
    EXPECT_EQ(test::fileBytes(host("plain/large.bin")), test::fileBytes(host("src/large.bin")));
}

}  // namespace
}  // namespace riapri::fs
