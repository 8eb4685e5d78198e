/*
 * Exercises the folder copy on a temporary drive whose Windows-style paths reach the host folders
 * the tests make. The paths match without regard to case, so "C:\\dati" reaches "Dati". Each test
 * builds a source tree, copies it with copyFolder or copyFolderWhole, and then compares whole
 * trees, file bytes, progress calls or the raised error number. copyFolder merges into what is
 * already there, while copyFolderWhole builds its copy under a ".riapri-copy-" name and leaves the
 * final name only complete or absent.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "fs_test_files.h"
#include "platform/error.h"
#include "platform/error_codes.h"
#include "platform/fs/file_system.h"
#include "support/temp_drive.h"

namespace riapri::fs {
namespace {

namespace stdfs = std::filesystem;

// Each test gets its own TempDrive, and the helpers read and write through its host paths.
class CopyFolder : public ::testing::Test {
protected:
    stdfs::path host(const std::string& relative) const { return drive.host(relative); }
    void write(const std::string& relative, const std::string& content) const {
        test::writeHostFile(host(relative), content);
    }
    std::string read(const std::string& relative) const { return test::fileBytes(host(relative)); }
    // Copies with no progress callback.
    void copy(const char* source, const char* destination) const { fs::copyFolder(source, destination); }

    // The whole tree under a folder as "relative path=content" lines ('/' for folders, '@' for links).
    std::string tree(const std::string& relative) const {
        std::string out;
        // The set sorts the lines, so two trees compare equal whatever order the directory
        // iterator yields them in.
        std::set<std::string> lines;
        const auto root = host(relative);
        // By default the iterator does not descend through directory links, so a link shows as a
        // single '@' line with its target instead of its contents.
        for (auto it = stdfs::recursive_directory_iterator(root); it != stdfs::recursive_directory_iterator(); ++it) {
            const auto name = it->path().lexically_relative(root).string();
            // The link test comes first because is_directory follows the link and would list a
            // linked folder as a real one.
            if (it->is_symlink()) {
                lines.insert(name + "@" + stdfs::read_symlink(it->path()).string());
            } else if (it->is_directory()) {
                lines.insert(name + "/");
            } else {
                lines.insert(name + "=" + test::fileBytes(it->path()));
            }
        }
        for (const auto& line : lines) out += line + "\n";
        return out;
    }

    test::TempDrive drive;
};

TEST_F(CopyFolder, CreatesTheDestinationAndCopiesEverythingRecursively) {
    write("Dati/system/zeta.mdb", "sistema");
    write("Dati/Esercizi/Azienda_1/2023/dati.mdb", "archivio 1");
    write("Dati/Esercizi/Azienda_3/2023/dati.mdb", "archivio 3");
    write("Dati/Tmp/log_Riapertura_2024.txt", "\"riga\"\r\n");
    stdfs::create_directories(host("Dati/Vuota"));

    // The lower-case "dati" still reaches the "Dati" folder, and the destination folder does not
    // exist beforehand.
    copy("C:\\dati", "C:\\Copia_dati_05032024");

    // The empty folder Vuota must come across too, which the second check makes explicit.
    EXPECT_EQ(tree("Copia_dati_05032024"), tree("Dati"));
    EXPECT_NE(tree("Copia_dati_05032024").find("Vuota/"), std::string::npos);
}

// Large files are written by whole blocks straight from the source where the file system allows,
// and the rest the usual way: every size around the edges of that comes across byte for byte, and
// the progress adds up to the bytes copied.
TEST_F(CopyFolder, LargeFilesOfEverySizeComeAcrossByteForByte) {
    const std::uint64_t mega = std::uint64_t{1} << 20;
    // The sizes sit just under, at and just over whole mebibytes, and one or two bytes past
    // 4096-byte blocks, so both the block-sized part and the leftover tail are exercised.
    const std::vector<std::uint64_t> sizes = {mega - 1, mega, mega + 123, 8 * mega, 8 * mega + 4096, 17 * mega + 4097};
    std::uint64_t total = 0;
    for (const std::uint64_t size : sizes) {
        std::string bytes(size, '\0');
        // The i / 4096 term makes the same offset differ by one from block to block, so a block
        // written in the wrong place shows. For example, byte 1 is 7919 % 251 = 138, while byte
        // 4097 is one more modulo 251.
        for (std::uint64_t i = 0; i < size; ++i) bytes[i] = static_cast<char>((i * 7919 + i / 4096) % 251);
        write("Dati/file" + std::to_string(size) + ".mdb", bytes);
        total += size;
    }
    std::uint64_t told = 0;
    // Only the last copied count is kept; the total argument is ignored here.
    fs::copyFolder("C:\\dati", "C:\\Copia", [&](std::uint64_t copied, std::uint64_t) { told = copied; });

    for (const std::uint64_t size : sizes) {
        const std::string name = "file" + std::to_string(size) + ".mdb";
        // EXPECT_TRUE on == keeps a mismatch from printing megabytes of content.
        EXPECT_TRUE(read("Copia/" + name) == read("Dati/" + name)) << size;
        EXPECT_EQ(stdfs::file_size(host("Copia/" + name)), size);
    }
    EXPECT_EQ(told, total);
}

TEST_F(CopyFolder, MergesIntoAnExistingDestination) {
    write("Dati/Esercizi/Azienda_1/2023/dati.mdb", "chiusura");
    write("Dati/Esercizi/Azienda_1/2023/Sotto/nuovo.txt", "nuovo");
    write("Dati/Esercizi/Azienda_1/2024/dati.mdb", "vecchio");
    write("Dati/Esercizi/Azienda_1/2024/solo_qui.txt", "resta");
    write("Dati/Esercizi/Azienda_1/2024/Sotto/solo_qui.txt", "resta anche");

    // The source is named in a different case from its folder. Same-named files are replaced,
    // while files and folders found only in the destination stay.
    copy("C:\\dati\\esercizi\\Azienda_1\\2023", "C:\\dati\\Esercizi\\Azienda_1\\2024");

    // The lines sort by byte, so "Sotto/" ('S') comes before "dati.mdb" ('d').
    EXPECT_EQ(tree("Dati/Esercizi/Azienda_1/2024"),
              "Sotto/\nSotto/nuovo.txt=nuovo\nSotto/solo_qui.txt=resta anche\n"
              "dati.mdb=chiusura\nsolo_qui.txt=resta\n");
}

TEST_F(CopyFolder, OverwritesNamesThatDifferOnlyInCase) {
    write("src/dati.mdb", "nuovo");
    write("src/archivi/a.txt", "a");
    write("dst/DATI.MDB", "vecchio");
    write("dst/ARCHIVI/b.txt", "b");

    // DATI.MDB takes the new content under its existing upper-case name, and the existing ARCHIVI
    // folder receives a.txt beside b.txt instead of a second, lower-case folder being made.
    copy("C:\\src", "C:\\DST");

    EXPECT_EQ(tree("dst"), "ARCHIVI/\nARCHIVI/a.txt=a\nARCHIVI/b.txt=b\nDATI.MDB=nuovo\n");
}

TEST_F(CopyFolder, CopiesWhatLinksLeadToAndWritesThroughNone) {
    write("fuori/segreto.txt", "segreto");
    write("fuori/cartella/dentro.txt", "dentro");
    stdfs::create_directories(host("src"));
    // A relative link to a file outside the tree, an absolute link to a folder outside it, and a
    // link to nothing.
    stdfs::create_symlink("../fuori/segreto.txt", host("src/collegamento"));
    stdfs::create_directory_symlink(host("fuori/cartella"), host("src/cartella"));
    stdfs::create_symlink("nessuno.txt", host("src/rotto"));
    // Links in the destination where a file or a folder goes are replaced, and what they led to
    // is untouched.
    write("src/dati.mdb", "nuovo");
    write("src/anno/dati.mdb", "anno nuovo");
    write("altrove/dati.mdb", "archivio di un altro anno");
    stdfs::create_directories(host("dst"));
    // The destination holds a file link where dati.mdb goes and a folder link where anno goes; the
    // copy must replace both rather than write into their targets.
    stdfs::create_symlink(host("fuori/segreto.txt"), host("dst/dati.mdb"));
    stdfs::create_directory_symlink(host("altrove"), host("dst/anno"));

    copy("C:\\src", "C:\\dst");

    // Linked content arrives as real files and folders, and the broken link rotto leaves no entry
    // and raises no error.
    EXPECT_EQ(tree("dst"),
              "anno/\nanno/dati.mdb=anno nuovo\ncartella/\ncartella/dentro.txt=dentro\n"
              "collegamento=segreto\ndati.mdb=nuovo\n");
    EXPECT_FALSE(stdfs::is_symlink(host("dst/dati.mdb")));
    EXPECT_FALSE(stdfs::is_symlink(host("dst/anno")));
    // The link targets keep their content, so nothing was written through the old destination
    // links.
    EXPECT_EQ(read("fuori/segreto.txt"), "segreto");
    EXPECT_EQ(read("altrove/dati.mdb"), "archivio di un altro anno");
}

TEST_F(CopyFolder, ALinkBackIntoTheCopiedTreeIsCopiedOnce) {
    write("src/a/b/dati.mdb", "archivio");
    // Both links lead back into the source: one absolutely to its root, one relatively to its
    // parent folder. Following them would loop, and the expected tree holds neither of them.
    stdfs::create_directory_symlink(host("src"), host("src/a/b/radice"));
    stdfs::create_directory_symlink("..", host("src/a/su"));

    copy("C:\\src", "C:\\dst");

    EXPECT_EQ(tree("dst"), "a/\na/b/\na/b/dati.mdb=archivio\n");
}

TEST_F(CopyFolder, TellsItsProgressAgainstTheSizeMeasuredBefore) {
    write("src/uno.mdb", std::string(3000, 'u'));
    write("src/sotto/due.mdb", std::string(5000, 'd'));
    write("fuori/tre.mdb", std::string(700, 't'));
    stdfs::create_symlink(host("fuori/tre.mdb"), host("src/tre.mdb"));
    // 3000 + 5000 + 700 = 8700: the file reached through the link counts by its target's size.
    EXPECT_EQ(folderCopySize("C:\\src"), 8700U);

    std::vector<std::pair<std::uint64_t, std::uint64_t>> told;
    fs::copyFolder("C:\\src", "C:\\dst",
                   [&](std::uint64_t copied, std::uint64_t total) { told.emplace_back(copied, total); });

    ASSERT_FALSE(told.empty());
    // The last call reports the whole measured size as copied, the copied count never goes back,
    // and every call carries the same total.
    EXPECT_EQ(told.back(), std::make_pair(std::uint64_t{8700}, std::uint64_t{8700}));
    for (std::size_t i = 1; i < told.size(); ++i) EXPECT_GE(told[i].first, told[i - 1].first);
    for (const auto& [copied, total] : told) EXPECT_EQ(total, 8700U);
}

TEST_F(CopyFolder, LeftoversOfAnInterruptedCopyAreRemovedAndNothingElse) {
    // Only the two suffixed ".riapri-copy-" files are removed. The bare ".riapri-copy" stays, and
    // so does the one reached only through the folder link collegata.
    write("dati/.riapri-copy-0123456789abcdef", "mezzo archivio");
    write("dati/Esercizi/Azienda_1/2024/.riapri-copy-fedcba9876543210", "mezzo archivio");
    write("dati/Esercizi/Azienda_1/2024/dati.mdb", "archivio");
    write("dati/.riapri-copy", "non è un avanzo");
    write("fuori/.riapri-copy-1111111111111111", "non è dell'installazione");
    stdfs::create_directory_symlink(host("fuori"), host("dati/collegata"));

    EXPECT_EQ(removeCopyLeftovers("C:\\dati"), 2);

    EXPECT_EQ(tree("dati"),
              ".riapri-copy=non è un avanzo\nEsercizi/\nEsercizi/Azienda_1/\nEsercizi/Azienda_1/2024/\n"
              "Esercizi/Azienda_1/2024/dati.mdb=archivio\ncollegata@" +
                  host("fuori").string() + "\n");
    EXPECT_EQ(read("fuori/.riapri-copy-1111111111111111"), "non è dell'installazione");
}

// A whole copy stands under its name only when complete: a failure leaves nothing, an earlier
// interrupted one is cleared, and nothing already there is ever replaced.
TEST_F(CopyFolder, AWholeCopyTakesItsNameOnlyWhenComplete) {
    write("Root/Dati/Esercizi/Azienda_1/2023/dati.mdb", "archivio");
    write("Root/Dati/system/zeta.mdb", "sistema");
    // A staging folder left by an earlier interrupted copy under the destination's name, and a
    // file that only shares the prefix.
    write("Root/.riapri-copy-Copia_dati_05032024/Esercizi/mezza.mdb", "copia interrotta");
    write("Root/.riapri-copy-nota.txt", "un file, non una copia");

    // Failing after the first file: nothing of it stays, and no folder takes the name.
    const CopyProgress failing = [](std::uint64_t copied, std::uint64_t) {
        // Throws at the first report of bytes copied, so the copy fails partway.
        if (copied > 0) throw Error(errc::DiskFull, "Disk full");
    };
    EXPECT_THROW(copyFolderWhole("C:\\Root\\Dati", "C:\\Root\\Copia_dati_05032024", failing), Error);
    // After the failure neither the final name nor the staging folder exists, and the prefixed
    // file is not treated as a leftover.
    EXPECT_FALSE(stdfs::exists(host("Root/Copia_dati_05032024")));
    EXPECT_FALSE(stdfs::exists(host("Root/.riapri-copy-Copia_dati_05032024")));
    EXPECT_EQ(read("Root/.riapri-copy-nota.txt"), "un file, non una copia");

    // The interrupted staging folder is put back to show it does not stop the next copy.
    write("Root/.riapri-copy-Copia_dati_05032024/Esercizi/mezza.mdb", "copia interrotta");
    copyFolderWhole("C:\\Root\\Dati", "C:\\Root\\Copia_dati_05032024");
    EXPECT_EQ(tree("Root/Copia_dati_05032024"), tree("Root/Dati"));
    EXPECT_FALSE(stdfs::exists(host("Root/.riapri-copy-Copia_dati_05032024")));

    // A folder of the name stays as it is (58); a file in its place is an access error (75).
    write("Root/Dati/system/zeta.mdb", "cambiato");
    try {
        copyFolderWhole("C:\\Root\\Dati", "C:\\Root\\Copia_dati_05032024");
        ADD_FAILURE() << "copied over an existing copy";
    } catch (const Error& failure) {
        EXPECT_EQ(failure.number(), errc::FileAlreadyExists);
    }
    EXPECT_EQ(read("Root/Copia_dati_05032024/system/zeta.mdb"), "sistema");
    // A plain file where the copy's folder must go.
    write("Root/Copia_dati_06032024", "un file");
    try {
        copyFolderWhole("C:\\Root\\Dati", "C:\\Root\\Copia_dati_06032024");
        ADD_FAILURE() << "copied over a file";
    } catch (const Error& failure) {
        EXPECT_EQ(failure.number(), errc::PathFileAccessError);
    }
    EXPECT_EQ(read("Root/Copia_dati_06032024"), "un file");
}

TEST_F(CopyFolder, KeepsModificationTimesAndPermissions) {
    write("src/dati.mdb", "dati");
    write("src/Sotto/f.txt", "f");
    // Four hundred days back, so a time the copy set to now could not match.
    const auto past = stdfs::file_time_type::clock::now() - std::chrono::hours(24 * 400);
    stdfs::last_write_time(host("src/dati.mdb"), past);
    // Mode 0640: owner read and write, group read.
    stdfs::permissions(host("src/dati.mdb"),
                       stdfs::perms::owner_read | stdfs::perms::owner_write | stdfs::perms::group_read);
    // The folder's time is set after f.txt is written, because creating f.txt would change it. The
    // check on dst/Sotto therefore holds only if the copy sets the folder's time after filling it.
    stdfs::last_write_time(host("src/Sotto"), past);

    copy("C:\\src", "C:\\dst");

    EXPECT_EQ(stdfs::last_write_time(host("dst/dati.mdb")), past);
    EXPECT_EQ(stdfs::status(host("dst/dati.mdb")).permissions(), stdfs::status(host("src/dati.mdb")).permissions());
    EXPECT_EQ(stdfs::last_write_time(host("dst/Sotto")), past);
}

// A whole copy (a safety copy, a restore's staging folder) is made in a folder made for it: that
// folder too takes the source's permissions and time, so the copy put in the original's place
// lets in the same operators.
TEST_F(CopyFolder, AWholeCopysFolderHasTheSourcesPermissionsAndTime) {
    write("Root/Dati/system/zeta.mdb", "sistema");
    const auto past = stdfs::file_time_type::clock::now() - std::chrono::hours(24 * 400);
    // Mode 0775 on the source root, which the copy's own top folder must take as well.
    const auto groupShared = stdfs::perms::owner_all | stdfs::perms::group_read | stdfs::perms::group_write |
                             stdfs::perms::group_exec | stdfs::perms::others_read | stdfs::perms::others_exec;
    stdfs::permissions(host("Root/Dati"), groupShared);
    stdfs::last_write_time(host("Root/Dati"), past);

    copyFolderWhole("C:\\Root\\Dati", "C:\\Root\\Copia_dati_05032024");

    EXPECT_EQ(stdfs::status(host("Root/Copia_dati_05032024")).permissions(), groupShared);
    EXPECT_EQ(stdfs::last_write_time(host("Root/Copia_dati_05032024")), past);
}

TEST_F(CopyFolder, StreamsLargeFilesWhole) {
    // 3 MiB plus a 17-byte tail.
    std::string big(3 * 1024 * 1024 + 17, '\0');
    for (std::size_t i = 0; i < big.size(); ++i) big[i] = static_cast<char>((i * 7919) >> 5);
    write("src/grande.bin", big);
    // The shorter old content must be wholly replaced, and the entry check shows that no temporary
    // file is left beside it.
    write("dst/grande.bin", "vecchio contenuto piu lungo? no");

    copy("C:\\src", "C:\\dst");

    EXPECT_TRUE(read("dst/grande.bin") == big);
    EXPECT_EQ(test::hostEntries(host("dst")), std::set<std::string>{"grande.bin"});
}

TEST_F(CopyFolder, ReadOnlyDestinationFileIsNotOverwritten) {
    write("src/a.txt", "nuovo a");
    write("src/dati.mdb", "nuovo");
    write("dst/dati.mdb", "vecchio");
    // Mode 0440, so the owner may not write the file.
    stdfs::permissions(host("dst/dati.mdb"), stdfs::perms::owner_read | stdfs::perms::group_read);

    try {
        copy("C:\\src", "C:\\dst");
        FAIL() << "the read-only file was overwritten";
    } catch (const Error& error) {
        // The error carries both the runtime number and its fixed description.
        EXPECT_EQ(error.number(), errc::PermissionDenied);
        EXPECT_EQ(error.description(), "Permission denied");
    }
    EXPECT_EQ(read("dst/dati.mdb"), "vecchio");
    // What was copied before the failure stays; no temporary file is left behind.
    EXPECT_EQ(test::hostEntries(host("dst")), (std::set<std::string>{"a.txt", "dati.mdb"}));
}

TEST_F(CopyFolder, DoesNotCopyTheDestinationIntoItself) {
    write("Dati/dati.mdb", "x");
    // The destination lies inside the source, and the copy holds only dati.mdb, with no nested
    // Copia.
    copy("C:\\Dati", "C:\\Dati\\Copia");
    EXPECT_EQ(tree("Dati/Copia"), "dati.mdb=x\n");
}

// arrange prepares the drive after the common archive is written; number is the error number the
// copy must raise.
struct FailureCase {
    const char* name;
    std::function<void(const test::TempDrive&)> arrange;
    const char* source;
    const char* destination;
    long number;
};

// Lets gtest print a parameter as its name.
std::ostream& operator<<(std::ostream& out, const FailureCase& c) { return out << c.name; }

class CopyFolderFailure : public ::testing::TestWithParam<FailureCase> {};

TEST_P(CopyFolderFailure, RaisesTheRuntimeError) {
    test::TempDrive drive;
    test::writeHostFile(drive.host("Dati/Esercizi/Azienda_1/2023/dati.mdb"), "chiusura");
    GetParam().arrange(drive);
    // Stays 0 when no Error is thrown, so a case that expects a failure then fails.
    long raised = 0;
    try {
        fs::copyFolder(GetParam().source, GetParam().destination);
    } catch (const Error& error) {
        raised = error.number();
    }
    EXPECT_EQ(raised, GetParam().number);
}

const auto nothing = [](const test::TempDrive&) {};

// A file given as source and a drive D: that names nothing the test made both count as a missing
// path. A folder copied onto itself under another case is a permission error.
INSTANTIATE_TEST_SUITE_P(
    Table, CopyFolderFailure,
    ::testing::Values(
        FailureCase{"MissingSource", nothing, "C:\\Dati\\Esercizi\\Azienda_2\\2023",
                    "C:\\Dati\\Esercizi\\Azienda_2\\2024", errc::PathNotFound},
        FailureCase{"SourceIsAFile", nothing, "C:\\Dati\\Esercizi\\Azienda_1\\2023\\dati.mdb", "C:\\Copia",
                    errc::PathNotFound},
        FailureCase{"SourceOnAnotherDrive", nothing, "D:\\Dati", "C:\\Copia", errc::PathNotFound},
        FailureCase{"FolderOntoItself", nothing, "C:\\Dati\\Esercizi", "C:\\dati\\ESERCIZI", errc::PermissionDenied},
        FailureCase{"DestinationParentMissing", nothing, "C:\\Dati", "C:\\Manca\\Copia", errc::PathNotFound},
        FailureCase{"FolderWhereAFileMustGo",
                    [](const test::TempDrive& d) {
                        // A folder named DATI.MDB where the file dati.mdb must go collides despite
                        // the different case.
                        stdfs::create_directories(d.host("Dati/Esercizi/Azienda_1/2024/DATI.MDB"));
                    },
                    "C:\\Dati\\Esercizi\\Azienda_1\\2023", "C:\\Dati\\Esercizi\\Azienda_1\\2024",
                    errc::PathFileAccessError},
        FailureCase{"FileWhereAFolderMustGo",
                    [](const test::TempDrive& d) { test::writeHostFile(d.host("Copia/esercizi"), "file"); }, "C:\\Dati",
                    "C:\\Copia", errc::PathFileAccessError},
        FailureCase{"FileWhereTheDestinationMustGo",
                    [](const test::TempDrive& d) { test::writeHostFile(d.host("Copia"), "file"); }, "C:\\Dati",
                    "C:\\Copia", errc::PathFileAccessError}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

}  // namespace
}  // namespace riapri::fs
