/*
 * Exercises the Windows-path file calls against a temporary drive whose host folder holds
 * Dati/Tmp/log.txt. The calls covered are the existence lookups, folder creation and the
 * append-only file. Paths are written in Windows form with any letter case and resolve onto the
 * host spelling, so each test checks both the result and what appears on the host. Failures are
 * observed through errorNumberOf, which reduces a thrown riapri::Error to its number.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include "fs_test_files.h"
#include "platform/error.h"
#include "platform/error_codes.h"
#include "platform/fs/append_file.h"
#include "platform/fs/file_system.h"
#include "support/temp_drive.h"

namespace riapri::fs {
namespace {

// Runs `action` and gives the number of the riapri::Error it raised, or 0.
long errorNumberOf(const std::function<void()>& action) {
    // A 0 result means the action returned normally; an exception of any other type is not caught
    // and fails the test.
    try {
        action();
    } catch (const Error& error) {
        return error.number();
    }
    return 0;
}

class Lookups : public ::testing::Test {
protected:
    // The file is written with mixed-case folders, so every lowercase or uppercase path in the
    // tests has to be matched case-insensitively.
    void SetUp() override { test::writeHostFile(drive.host("Dati/Tmp/log.txt"), "x"); }
    test::TempDrive drive;
};

TEST_F(Lookups, TellFilesFromFolders) {
    struct Case {
        const char* path;
        // file is the fileExists answer, entry whether directoryLookup finds anything, folder the
        // folderExists answer.
        bool file, entry, folder;
    };
    // A trailing backslash still names the folder, and a path without a drive letter answers false
    // on all three lookups instead of raising.
    const Case cases[] = {
        {"C:\\dati\\tmp\\LOG.TXT", true, true, false},
        {"C:\\Dati\\Tmp", false, true, true},
        {"C:\\dati\\TMP\\", false, true, true},
        {"C:\\dati\\tmp\\assente.txt", false, false, false},
        {"C:\\dati\\assente\\log.txt", false, false, false},
        {"\\dati\\tmp\\log.txt", false, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(fileExists(c.path), c.file);
        EXPECT_EQ(directoryLookup(c.path), c.entry);
        EXPECT_EQ(fs::folderExists(c.path), c.folder);
    }
    // On a drive that no folder stands for, a lookup cannot answer "no": it raises.
    EXPECT_EQ(errorNumberOf([] { fileExists("D:\\dati\\tmp\\log.txt"); }), errc::PathNotFound);
    EXPECT_EQ(errorNumberOf([] { directoryLookup("D:\\dati"); }), errc::PathNotFound);
    // An unmapped UNC share raises the same number as an unmapped drive letter.
    EXPECT_EQ(errorNumberOf([&] { fs::folderExists("\\\\server\\share\\dati"); }), errc::PathNotFound);
}

TEST_F(Lookups, MakeDirectoryCreatesOneFolderInsideTheExistingOnes) {
    makeDirectory("C:\\DATI\\Nuova");
    EXPECT_TRUE(std::filesystem::is_directory(drive.host("Dati/Nuova")));
    // The parent is matched to the existing host spelling Dati, so no second DATI folder appears
    // beside it.
    EXPECT_FALSE(std::filesystem::exists(drive.host("DATI")));
}

TEST_F(Lookups, MakeDirectoryErrors) {
    struct Case {
        const char* path;
        long number;
    };
    // Creating over an existing folder, even one written with a trailing separator, or over an
    // existing file is an access error, not a silent success.
    const Case cases[] = {
        {"C:\\Dati\\Assente\\Nuova", errc::PathNotFound},
        {"C:\\Dati\\Tmp", errc::PathFileAccessError},
        {"C:\\dati\\TMP\\", errc::PathFileAccessError},
        {"C:\\Dati\\Tmp\\log.txt", errc::PathFileAccessError},
        {"D:\\Nuova", errc::PathNotFound},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(errorNumberOf([&] { makeDirectory(c.path); }), c.number);
    }
}

TEST_F(Lookups, AppendFileAppendsAndNeverTruncates) {
    const auto log = drive.host("Dati/Tmp/log_Riapertura_2024.txt");
    {
        AppendFile file;
        file.open("C:\\dati\\tmp\\log_Riapertura_2024.txt");
        ASSERT_TRUE(file.isOpen());
        file.write("\"uno\"\r\n");
        // Each write is in the file as soon as it returns.
        EXPECT_EQ(test::fileBytes(log), "\"uno\"\r\n");
        file.write("\"d\xE8\"\r\n");
    }
    AppendFile again;
    // Reopening under another letter case appends to the same host file; the final set of entries
    // shows that no second file was made.
    again.open("C:\\Dati\\Tmp\\LOG_RIAPERTURA_2024.TXT");
    again.write("\"tre\"\r\n");
    // The move leaves the source closed and the target owning the open file, and an empty write
    // appends nothing.
    AppendFile moved = std::move(again);
    EXPECT_FALSE(again.isOpen());
    moved.write("");
    moved.write("\"quattro\"\r\n");
    EXPECT_EQ(test::fileBytes(log), "\"uno\"\r\n\"d\xE8\"\r\n\"tre\"\r\n\"quattro\"\r\n");
    EXPECT_EQ(test::hostEntries(drive.host("Dati/Tmp")), (std::set<std::string>{"log.txt", "log_Riapertura_2024.txt"}));
}

TEST_F(Lookups, AppendFileOpenErrors) {
    AppendFile file;
    EXPECT_EQ(errorNumberOf([&] { file.open("C:\\Dati\\Assente\\log.txt"); }), errc::PathNotFound);
    EXPECT_EQ(errorNumberOf([&] { file.open("C:\\Dati\\Tmp"); }), errc::PathFileAccessError);
    EXPECT_EQ(errorNumberOf([&] { file.open("E:\\log.txt"); }), errc::PathNotFound);
    // Failed opens leave the object closed, and a write on a closed AppendFile raises an error
    // instead of doing nothing.
    EXPECT_FALSE(file.isOpen());
    EXPECT_NE(errorNumberOf([&] { file.write("x"); }), 0);
}

}  // namespace
}  // namespace riapri::fs
