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
#include <ostream>
#include <string>

#include "fs_test_files.h"
#include "platform/error.h"
#include "platform/error_codes.h"
#include "platform/fs/archive_lock.h"
#include "platform/fs/direct_copy.h"
#include "platform/fs/file_system.h"
#include "platform/fs/kept_fd.h"
#include "platform/fs/stream_copy.h"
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

// An archive of some megabytes, large enough for the direct writes.
stdfs::path makeArchiveAt(const stdfs::path& file) {
    stdfs::create_directories(file.parent_path());
    sqlite::Database(file, sqlite::Database::Mode::Create)
        .exec(
            "CREATE TABLE T(id INTEGER PRIMARY KEY, v TEXT);"
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 20000) "
            "INSERT INTO T(v) SELECT hex(randomblob(80)) FROM n");
    return file;
}

class ArchiveCopy : public ::testing::Test {
protected:
    stdfs::path host(const std::string& relative) const { return drive.host(relative); }
    stdfs::path makeArchive(const std::string& relative) const { return makeArchiveAt(host(relative)); }

    test::TempDrive drive;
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
    fs::copyFolder("C:\\src", "C:\\dst");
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
        fs::copyFolder("C:\\src", "C:\\dst", {}, {}, CopyRules{std::chrono::milliseconds(100), false});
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

    fs::copyFolder("C:\\src", "C:\\dst");
    EXPECT_TRUE(stdfs::exists(host("dst/dati.mdb-journal")));
    EXPECT_EQ(test::queryText(host("dst/dati.mdb"), "SELECT count(*) FROM T"), before);
    EXPECT_EQ(test::queryText(host("dst/dati.mdb"), "PRAGMA integrity_check"), "ok");
}

// A folder on an ext2/3/4 file system, where the direct writes serve: the temporary folder, else
// the folder the tests run in (the build's); nothing where neither is.
std::optional<stdfs::path> folderOnExt4() {
    for (const stdfs::path& folder : {stdfs::temp_directory_path(), stdfs::current_path()}) {
        struct statfs info {};
        if (::statfs(folder.c_str(), &info) == 0 && info.f_type == EXT4_SUPER_MAGIC) return folder;
    }
    return std::nullopt;
}

// How a folder copy is told to stay plain: not at all, by its own rules, or by the process's
// switch (what RIAPRI_PLAIN_COPY=1 turns off at start).
enum class Plainness { None, CopysRules, ProcessSwitch };

struct WaysCase {
    const char* name;
    Plainness plain;
};

void PrintTo(const WaysCase& ways, std::ostream* out) { *out << ways.name; }

class CopyWaysOnExt4 : public ::testing::TestWithParam<WaysCase> {
protected:
    ~CopyWaysOnExt4() override { setDirectWritesAllowed(true); }
};

// On ext2/3/4 large files are written directly and an archive goes to its copier; either switch
// for support turns both off, every byte then going through the kernel, and the copy is the same.
TEST_P(CopyWaysOnExt4, TakesTheWaysItIsAllowed) {
    const std::optional<stdfs::path> place = folderOnExt4();
    if (!place) GTEST_SKIP() << "the direct writes serve ext2/3/4 only";
    const test::TempDrive drive(*place);
    const stdfs::path archive = makeArchiveAt(drive.host("src/dati.mdb"));
    const std::string large(std::size_t{3} << 20, 'x');
    test::writeHostFile(drive.host("src/large.bin"), large);
    const std::uint64_t total = stdfs::file_size(archive) + large.size();

    CopyRules rules;
    rules.plain = GetParam().plain == Plainness::CopysRules;
    if (GetParam().plain == Plainness::ProcessSwitch) setDirectWritesAllowed(false);
    bool offered = false;
    const FileCopier copier = [&](const std::string&, const stdfs::path&, int from, int to) {
        offered = true;
        streamContents(from, to, {}, false);
        return true;
    };
    const CopyWays ways = fs::copyFolder("C:\\src", "C:\\dst", {}, copier, rules);

    EXPECT_EQ(ways.byCopier + ways.direct + ways.throughKernel, total);
    if (GetParam().plain == Plainness::None) {
        EXPECT_TRUE(offered);
        EXPECT_EQ(ways.byCopier, stdfs::file_size(archive));
        EXPECT_EQ(ways.direct, large.size());
    } else if (GetParam().plain == Plainness::CopysRules) {
        EXPECT_FALSE(offered);
        EXPECT_EQ(ways.throughKernel, total);
    } else {
        // The process's switch leaves the copier to its caller (the run reads the setting there).
        EXPECT_EQ(ways.direct, 0U);
        EXPECT_EQ(ways.throughKernel, large.size());
    }
    EXPECT_EQ(test::fileBytes(drive.host("dst/dati.mdb")), test::fileBytes(archive));
    EXPECT_EQ(test::fileBytes(drive.host("dst/large.bin")), large);
}

INSTANTIATE_TEST_SUITE_P(Switches, CopyWaysOnExt4,
                         ::testing::Values(WaysCase{"NoSwitch", Plainness::None},
                                           WaysCase{"TheCopysRules", Plainness::CopysRules},
                                           WaysCase{"TheProcessSwitch", Plainness::ProcessSwitch}),
                         [](const ::testing::TestParamInfo<WaysCase>& ways) { return std::string(ways.param.name); });

}  // namespace
}  // namespace riapri::fs
