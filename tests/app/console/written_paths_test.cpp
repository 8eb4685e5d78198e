// Nothing is written where it must not be: links, FIFOs and folders planted where the run, the
// restore or the preview make or write an entry, copies that are not whole, leftovers of killed
// copies. Real processes on generated installations, checked on the file system and by plain SQL.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "app/console/unattended.h"
#include "report/run_record.h"
#include "run/installation_lock.h"
#include "run/layout.h"
#include "support/file_bytes.h"
#include "support/process_run.h"
#include "support/run_fixture.h"
#include "support/scratch_folder.h"
#include "support/sqlite_inspect.h"

#ifdef RIAPRI_PROGRAM

namespace riapri::test {
namespace {

namespace stdfs = std::filesystem;

// Leaves a hot journal beside a database: a process changes every row of a table inside a
// transaction too big for its cache, so pages reach the file, and dies before committing.
void leaveHotJournal(const stdfs::path& database, const std::string& table) {
    // Forking lets the child die through _exit with the transaction still open, so SQLite never
    // rolls back or removes the journal, while the test process keeps its own state untouched.
    const pid_t child = ::fork();
    if (child == 0) {
        sqlite3* db = nullptr;
        if (sqlite3_open(database.c_str(), &db) != SQLITE_OK) ::_exit(1);
        // A cache of one page forces changed pages into the database file before any commit, and
        // the DELETE journal mode keeps a rollback journal beside it. The first update rewrites
        // every row; the second moves each row to a new key, so many pages change.
        const std::string sql = "PRAGMA cache_size=1; PRAGMA journal_mode=DELETE; BEGIN; UPDATE " + table +
                                " SET rowid=rowid; UPDATE " + table + " SET rowid=-rowid;";
        // The exit codes 1 and 2 tell open failures from SQL failures; the parent reports the raw
        // status.
        if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK) ::_exit(2);
        ::_exit(0);  // no commit, no rollback: the journal stays hot
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    // Only a normal exit with 0 means the child reached the end with the transaction open; a
    // signal or an earlier exit fails here.
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    // A non-empty journal proves the hot journal is really there, so the later checks meet a
    // database that would need recovery.
    ASSERT_GT(stdfs::file_size(database.string() + "-journal"), 0U);
}

// Each test runs the built program as its own process on the generated installation, with the
// drive root and the opening year's March 5 given through the environment.
class WrittenPaths : public RunFixture {
protected:
    // The extra text is appended after the fixed variables, so a test can add stop points or
    // signals to the same environment.
    Finished riapri(const std::string& arguments, const std::string& extra = "") const {
        return runProcess("RIAPRI_DRIVE_C='" + drive.root().string() +
                              "' RIAPRI_TODAY=" + std::to_string(test::TestYears.opening()) + "-03-05 " + extra,
                          RIAPRI_PROGRAM, arguments);
    }
    stdfs::path lockFile() const { return made.root / "riapri.lock"; }
    std::string copyName() const { return safetyCopy().filename().string(); }

    // A folder outside the installation, used as the target of planted links; the tests compare it
    // before and after to show nothing was written there.
    ScratchFolder outside{"riapri-outside"};
};

TEST_F(WrittenPaths, TheSafetyCopyIsNeverWrittenThroughALinkAtItsTemporaryName) {
    install({1});
    std::ofstream(outside.path() / "kept.txt") << "not the installation's";
    const auto outsideBefore = folderTree(outside.path());
    // The link is planted at the temporary name the copy is built under, so a run that followed it
    // would write the copy into the outside folder.
    stdfs::create_directory_symlink(outside.path(), made.root / (".riapri-copy-" + copyName()));

    const Finished run = riapri("--unattended");
    EXPECT_EQ(run.status, 0) << run.out;
    EXPECT_EQ(folderTree(outside.path()), outsideBefore);
    // The copy is a folder of its own, whole, and the planted link is gone.
    EXPECT_TRUE(stdfs::is_directory(stdfs::symlink_status(safetyCopy())));
    EXPECT_FALSE(stdfs::exists(stdfs::symlink_status(made.root / (".riapri-copy-" + copyName()))));
    // A non-empty dump shows the copied closing archive is a readable database, not an empty or
    // partial file.
    EXPECT_EQ(
        dumpDatabase(safetyCopy() / "esercizi" / "Azienda_1" / std::to_string(test::TestYears.closing) / "dati.mdb")
            .empty(),
        false);
    const Finished list = riapri("--restore");
    // The listing prints each copy name with two spaces on each side, which keeps a match from
    // hitting a longer name.
    EXPECT_NE(list.out.find("  " + copyName() + "  "), std::string::npos) << list.out;
}

TEST_F(WrittenPaths, TheLockIsNeverMadeThroughALinkNorTakenFromSomethingElse) {
    install({1});
    // Each case pairs a description for failure messages with a function that plants that kind of
    // entry at the lock's path.
    const struct {
        const char* planted;
        std::function<void(const stdfs::path&)> plant;
    } cases[] = {
        {"a link leading nowhere",
         [&](const stdfs::path& at) { stdfs::create_symlink(outside.path() / "made-by-the-lock", at); }},
        {"a folder", [](const stdfs::path& at) { stdfs::create_directory(at); }},
        {"a FIFO", [](const stdfs::path& at) { ASSERT_EQ(::mkfifo(at.c_str(), 0600), 0); }},
    };
    // The cases share one installation; the planted entry is removed at the end of each pass, so
    // the next case finds the lock path free.
    for (const auto& c : cases) {
        c.plant(lockFile());
        const auto before = folderTree(drive.root());
        // Every one of these commands must take the lock first, so each is refused and names the
        // lock's path, even the restore of a copy that does not exist.
        for (const char* arguments : {"--unattended", "--restore", "--restore Copia_dati_01012000 --yes"}) {
            const Finished refused = riapri(arguments);
            EXPECT_EQ(refused.status, 1) << c.planted << " " << arguments << "\n" << refused.out;
            EXPECT_NE(refused.out.find(lockFile().string()), std::string::npos) << c.planted << "\n" << refused.out;
            // The whole drive is compared, so not even a temporary folder, report or copy may
            // appear.
            EXPECT_EQ(folderTree(drive.root()), before) << c.planted << " " << arguments;
        }
        // The dangling link's target must still not exist: the lock was never created through the
        // link.
        EXPECT_FALSE(stdfs::exists(stdfs::symlink_status(outside.path() / "made-by-the-lock"))) << c.planted;
        stdfs::remove(lockFile());
    }
}

TEST_F(WrittenPaths, ARunAndARestoreNeverOverlapWhateverFoldersAreMissing) {
    install({1});
    ASSERT_EQ(riapri("--unattended").status, 0);
    // Without the temporary folder, the test can show that the lock is checked before anything
    // creates it.
    stdfs::remove_all(made.dataFolder / "Tmp");
    const auto before = folderTree(drive.root());
    {
        // The test process holds the lock at the path the program computes for the installation;
        // it is released when this object leaves the block.
        const InstallationLock other(layout::lockFilePath(layout::installationRoot(RunOptions{}, true, "", {})));
        ASSERT_TRUE(other.held());
        const Finished restore = riapri("--restore " + copyName() + " --yes");
        EXPECT_EQ(restore.status, 1) << restore.out;
        EXPECT_NE(restore.out.find("in progress"), std::string::npos) << restore.out;
        const Finished run = riapri("--unattended");
        EXPECT_EQ(run.status, 1) << run.out;
        // Held off before its first change: not even the temporary folder is made.
        EXPECT_EQ(folderTree(drive.root()), before);
        EXPECT_FALSE(stdfs::exists(made.dataFolder / "Tmp"));
    }
    // Free again, the restore works without the temporary folder.
    const Finished restore = riapri("--restore " + copyName() + " --yes");
    EXPECT_EQ(restore.status, 0) << restore.out;
    // Once the lock is free, the restored data folder matches the safety copy entry for entry.
    EXPECT_EQ(folderTree(made.dataFolder), folderTree(safetyCopy()));
}

TEST_F(WrittenPaths, AStopRightAfterTheLockChangesNothingAndSaysSo) {
    install({1});
    stdfs::remove_all(made.dataFolder / "Tmp");
    const auto before = folderTree(made.dataFolder);
    // The stop point right after locking, with the TERM signal, makes the program end as if
    // interrupted, which it must report with status 1.
    const Finished stopped = riapri("--unattended", "RIAPRI_TEST_STOP_AT=run-locked RIAPRI_TEST_STOP_SIGNAL=TERM");
    EXPECT_EQ(stopped.status, 1) << stopped.out;
    EXPECT_NE(stopped.out.find("progress: RIAPERTURA ARCHIVI INTERROTTA SU RICHIESTA"), std::string::npos)
        << stopped.out;
    EXPECT_EQ(folderTree(made.dataFolder), before);
    EXPECT_FALSE(stdfs::exists(made.dataFolder / "Tmp"));
    // The lock file stays behind as a regular file after the interrupted run.
    EXPECT_TRUE(stdfs::is_regular_file(lockFile()));
}

TEST_F(WrittenPaths, ARestoreTakesOnlyAWholeCopyOfTheInstallation) {
    install({1, 3});
    ASSERT_EQ(riapri("--unattended").status, 0);
    const std::string closing = std::to_string(test::TestYears.closing);
    // Four copies, each incomplete in a different way, each paired with the reason the listing
    // must give for not offering it.
    const struct {
        const char* name;
        std::function<void(const stdfs::path&)> make;
        const char* says;
    } cases[] = {
        {"Copia_dati_01012000", [](const stdfs::path& at) { stdfs::create_directory(at); }, "system database"},
        {"Copia_dati_02012000",
         [&](const stdfs::path& at) {
             stdfs::copy(safetyCopy(), at, stdfs::copy_options::recursive);
             // Only the workgroup file is removed, at its path relative to the data folder, so the
             // copy is otherwise whole.
             ASSERT_TRUE(stdfs::remove(at / made.workgroupFile.lexically_relative(made.dataFolder)));
         },
         "workgroup file"},
        {"Copia_dati_03012000",
         [&](const stdfs::path& at) {
             stdfs::copy(safetyCopy(), at, stdfs::copy_options::recursive);
             stdfs::remove_all(at / "esercizi");
         },
         "archive of any company"},
        {"Copia_dati_04012000",
         [&](const stdfs::path& at) {
             stdfs::copy(safetyCopy(), at, stdfs::copy_options::recursive);
             for (const int n : {1, 3}) {
                 // Both companies' closing archives become plain text, so every path exists but no
                 // company has a readable archive.
                 std::ofstream(at / "esercizi" / ("Azienda_" + std::to_string(n)) / closing / "dati.mdb",
                               std::ios::trunc)
                     << "not a database";
             }
         },
         "archive of any company"},
    };
    // The dated names sort apart from the real copies, which carry the opening year's date.
    for (const auto& c : cases) c.make(made.root / c.name);
    const auto before = folderTree(drive.root());
    const Finished list = riapri("--restore");
    EXPECT_EQ(list.status, 0) << list.out;
    for (const auto& c : cases) {
        const auto at = list.out.find("  " + std::string(c.name) + "  ");
        ASSERT_NE(at, std::string::npos) << list.out;
        // The line runs from the copy's name to the next newline, so the checks below look only at
        // that copy's entry.
        const std::string line = list.out.substr(at, list.out.find('\n', at) - at);
        EXPECT_NE(line.find("not offered"), std::string::npos) << line;
        EXPECT_NE(line.find(c.says), std::string::npos) << line;

        const Finished refused = riapri(std::string("--restore ") + c.name + " --yes");
        EXPECT_EQ(refused.status, 1) << refused.out;
        EXPECT_NE(refused.out.find("not a whole copy"), std::string::npos) << refused.out;
        EXPECT_EQ(folderTree(drive.root()), before) << c.name;
    }
    // The system table still holds one row, so no refused restore replaced the system database.
    EXPECT_EQ(queryNumber(made.systemDatabase, "SELECT count(*) FROM system"), 1);
}

TEST_F(WrittenPaths, ALinkOutReachedThroughAnotherLinkOfTheCopyIsRefused) {
    install({1});
    ASSERT_EQ(riapri("--unattended").status, 0);
    std::ofstream(outside.path() / "foreign.txt") << "outside";
    // A folder of the installation beside the data, holding a link out of it.
    stdfs::create_directory(made.root / "Altro");
    // Altro lies inside the installation root but outside the data folder, and its link leads to
    // the outside folder.
    stdfs::create_directory_symlink(outside.path(), made.root / "Altro" / "fuori");
    const auto copy = made.root / (copyName() + "_9");
    stdfs::copy(safetyCopy(), copy, stdfs::copy_options::recursive);
    // The copy's own link points inside the installation; only by going on through fuori is the
    // outside reached, so a check of each link on its own would not refuse it.
    stdfs::create_directory_symlink(made.root / "Altro", copy / "altro");
    const auto before = folderTree(made.dataFolder);

    const Finished refused = riapri("--restore " + copy.filename().string() + " --yes");
    EXPECT_EQ(refused.status, 1) << refused.out;
    EXPECT_NE(refused.out.find("link leading out"), std::string::npos) << refused.out;
    EXPECT_EQ(folderTree(made.dataFolder), before);
    EXPECT_FALSE(stdfs::exists(made.dataFolder / "altro"));
}

TEST_F(WrittenPaths, ListingClearsWhatARestoreKilledInItsOwnSafetyCopyLeft) {
    install({1});
    ASSERT_EQ(riapri("--unattended").status, 0);
    const auto before = folderTree(made.dataFolder);
    // Collects the entries at the root carrying the temporary-copy prefix, which is what a killed
    // copy leaves behind.
    const auto unfinished = [&] {
        std::vector<std::string> names;
        for (const auto& entry : stdfs::directory_iterator(made.root)) {
            const std::string name = entry.path().filename().string();
            if (name.rfind(".riapri-copy-", 0) == 0) names.push_back(name);
        }
        return names;
    };
    // The restore is killed once a file of its own safety copy is written; a status of 128 plus
    // SIGKILL shows it died by the kill.
    const Finished killed = riapri("--restore " + copyName() + " --yes", "RIAPRI_TEST_STOP_AT=file-copy-written");
    ASSERT_EQ(killed.status, 128 + SIGKILL) << killed.out;
    // The single leftover is the restore's own safety copy, under the name with _2 beside the copy
    // the earlier run made.
    ASSERT_EQ(unfinished(), std::vector<std::string>{".riapri-copy-" + copyName() + "_2"});

    const Finished list = riapri("--restore");
    EXPECT_EQ(list.status, 0) << list.out;
    EXPECT_TRUE(unfinished().empty());
    EXPECT_EQ(list.out.find(".riapri-copy-"), std::string::npos) << list.out;
    // Clearing the leftover touches neither the data folder nor the earlier copy.
    EXPECT_EQ(folderTree(made.dataFolder), before);
    EXPECT_TRUE(stdfs::is_directory(safetyCopy()));
}

// The restore's journal is read only from a regular file: a FIFO planted at its name never
// makes a restore or a listing wait, a link there is never followed; either is no journal.
TEST_F(WrittenPaths, AJournalThatIsAFifoOrALinkIsNoJournal) {
    install({1});
    ASSERT_EQ(riapri("--unattended").status, 0);
    const auto before = folderTree(made.dataFolder);
    // The journal sits beside the data folder, named after it.
    const stdfs::path journal =
        made.dataFolder.parent_path() / (made.dataFolder.filename().string() + ".ripristino.giornale");
    // The target's bytes are compared at the end, showing the link was neither written through nor
    // used to remove its target.
    std::ofstream(outside.path() / "journal") << "1 2\n";
    for (const char* kind : {"fifo", "link"}) {
        SCOPED_TRACE(kind);
        if (std::string(kind) == "fifo") {
            ASSERT_EQ(::mkfifo(journal.c_str(), 0600), 0);
        } else {
            stdfs::create_symlink(outside.path() / "journal", journal);
        }
        const Finished list = riapri("--restore");
        EXPECT_EQ(list.status, 0) << list.out;
        // Whichever kind was planted, the listing removes the entry at the journal's name.
        EXPECT_FALSE(stdfs::exists(stdfs::symlink_status(journal)));
        EXPECT_EQ(folderTree(made.dataFolder), before);
    }
    EXPECT_EQ(fileBytes(outside.path() / "journal"), "1 2\n");
}

TEST_F(WrittenPaths, ATemporaryFolderThatIsALinkStopsTheRunBeforeAnyChange) {
    install({1});
    stdfs::remove_all(made.dataFolder / "Tmp");
    // A link to the outside folder stands where the temporary folder belongs.
    stdfs::create_directory_symlink(outside.path(), made.dataFolder / "Tmp");
    const auto before = folderTree(made.root);
    const Finished run = riapri("--unattended");
    EXPECT_EQ(run.status, 1) << run.out;
    EXPECT_NE(run.out.find((made.dataFolder / "Tmp").string() + " is a symbolic link"), std::string::npos) << run.out;
    EXPECT_TRUE(stdfs::is_empty(outside.path()));
    // Only the lock, made before anything else, is new.
    auto after = folderTree(made.root);
    // The lock is taken before the check on the temporary folder, so its file is the one allowed
    // difference.
    after.erase("riapri.lock");
    EXPECT_EQ(after, before);
}

// A link or a FIFO at the report's name is left as it is, never written through nor waited on:
// the report takes the next free name.
TEST_F(WrittenPaths, TheReportIsNeitherWrittenThroughALinkNorIntoAFifo) {
    install({1});
    // The name the report takes for this run under the fixture's clock; the run must move on to
    // the name with _2.
    const std::string base = "riepilogo_Riapertura_" + std::to_string(test::TestYears.opening()) + "_0503" +
                             std::to_string(test::TestYears.opening()) + "_103015";
    const stdfs::path report = made.dataFolder / "Tmp" / (base + ".html");
    const stdfs::path next = made.dataFolder / "Tmp" / (base + "_2.html");
    std::ofstream(outside.path() / "target.html") << "kept";
    const struct {
        const char* planted;
        std::function<void()> plant;
    } cases[] = {
        {"link", [&] { stdfs::create_symlink(outside.path() / "target.html", report); }},
        {"FIFO", [&] { ASSERT_EQ(::mkfifo(report.c_str(), 0600), 0); }},
    };
    for (const auto& c : cases) {
        // The temporary folder may not exist before the first run, and the planted entry needs its
        // parent.
        stdfs::create_directories(report.parent_path());
        c.plant();
        std::ostringstream out;
        std::ostringstream err;
        // Ends (a FIFO is not waited on) and names the report it wrote under the next name.
        runUnattended(std::vector<std::string>{"--unattended"}, clock, out, err);
        // The output gives the report's path with a backslash before the name, and its host path
        // in parentheses.
        EXPECT_NE(out.str().find("\\" + base + "_2.html (host: " + next.string() + ")"), std::string::npos)
            << c.planted << "\n"
            << out.str();
        EXPECT_EQ(stdfs::symlink_status(next).type(), stdfs::file_type::regular) << c.planted;
        EXPECT_EQ(fileBytes(outside.path() / "target.html"), "kept") << c.planted;
        const auto planted = stdfs::symlink_status(report).type();
        // The planted entry is still there and still of the kind it was planted as.
        EXPECT_TRUE(planted == stdfs::file_type::symlink || planted == stdfs::file_type::fifo) << c.planted;
        // Both names are removed so that the second case starts from the same free names.
        stdfs::remove(report);
        stdfs::remove(next);
    }
}

TEST_F(WrittenPaths, ThePreviewRecoversNothingAndReadsWhatTheRunWould) {
    install({1, 3});
    ASSERT_EQ(riapri("--unattended").status, 0);
    // Company 3 is opened again by the next run; its new archive and company 1's closing archive
    // carry hot journals, company 1's new archive is in write-ahead-log mode.
    stdfs::remove(openingArchive(3));
    leaveHotJournal(closingArchive(1), "MOV_MAG");
    leaveHotJournal(openingArchive(1), "MOV_MAG");
    execute(closingArchive(3), "PRAGMA journal_mode=WAL");
    // The times are recorded too, so even a rewrite with the same bytes would show.
    const auto before = filesWithTimes(drive.root());
    // Bytes 18 and 19 of a SQLite header are the write and read format versions, and 2 in both
    // marks WAL mode; they must still be 2 after the preview.
    const auto header = [](const stdfs::path& file) { return fileBytes(file).substr(18, 2); };
    ASSERT_EQ(header(closingArchive(3)), std::string("\2\2"));

    const Finished preview = riapri("--preview");
    // The preview may end with other statuses, but not with 1, and it must not say the opening
    // would fail.
    EXPECT_NE(preview.status, 1) << preview.out;
    EXPECT_EQ(preview.out.find("NON riuscirebbe"), std::string::npos) << preview.out;
    EXPECT_EQ(filesWithTimes(drive.root()), before);
    EXPECT_TRUE(stdfs::exists(closingArchive(1).string() + "-journal"));
    EXPECT_TRUE(stdfs::exists(openingArchive(1).string() + "-journal"));
    // No WAL side files may appear: the preview reads the WAL database without leaving them.
    EXPECT_FALSE(stdfs::exists(closingArchive(3).string() + "-wal"));
    EXPECT_FALSE(stdfs::exists(closingArchive(3).string() + "-shm"));
    EXPECT_EQ(header(closingArchive(3)), std::string("\2\2"));
}

TEST_F(WrittenPaths, ThePreviewReadsThroughADataFolderLinkAsTheRunDoes) {
    install({1});
    const auto real = made.root / "DatiAltrove";
    // The data folder becomes a link to a real folder elsewhere under the root.
    stdfs::rename(made.dataFolder, real);
    stdfs::create_directory_symlink(real, made.dataFolder);
    leaveHotJournal(closingArchive(1), "MOV_MAG");
    const auto before = filesWithTimes(real);

    const Finished preview = riapri("--preview");
    // The preview may end with 0 or 3; either is accepted, as long as it says the company would be
    // opened.
    EXPECT_TRUE(preview.status == 0 || preview.status == 3) << preview.out;
    EXPECT_NE(preview.out.find("esito: verrebbe aperta"), std::string::npos) << preview.out;
    // The real folder's files keep their bytes and times, even with a hot journal in the closing
    // archive.
    EXPECT_EQ(filesWithTimes(real), before);
    const Finished run = riapri("--unattended");
    EXPECT_EQ(run.status, 0) << run.out;
    // The real run reads through the same link and carries stock into the new archive.
    EXPECT_GT(queryNumber(openingArchive(1), "SELECT count(*) FROM MOV_MAG WHERE TipoMov='RIAPERTURA'"), 0);
    // A restore would replace the link, not the folder: it is refused.
    const Finished restore = riapri("--restore " + copyName() + " --yes");
    // The restore is refused with status 2, and the data folder is still a link.
    EXPECT_EQ(restore.status, 2) << restore.out;
    EXPECT_TRUE(stdfs::is_symlink(made.dataFolder));
}

TEST_F(WrittenPaths, JsonOfANameInAnotherEncodingIsStillValidText) {
    install({1});
    // "Caffè" stored in Windows-1252: the byte E8 alone is no UTF-8.
    execute(closingArchive(1), "UPDATE AZIENDE SET Ragione_Sociale1=CAST(X'43616666E8' AS TEXT)");
    const Finished json = riapri("--preview --format json");
    // The lone byte becomes the escaped replacement character in the JSON, and the raw byte never
    // reaches the output.
    EXPECT_NE(json.out.find("\"name\": \"Caff\\ufffd\""), std::string::npos) << json.out;
    EXPECT_EQ(json.out.find('\xE8'), std::string::npos);
}

}  // namespace
}  // namespace riapri::test

#endif
