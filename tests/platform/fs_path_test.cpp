/*
 * Checks resolve, which maps a Windows path onto the host folder of its drive or share. It gives
 * an empty optional for paths it cannot map and raises PathNotFound for a drive or share that no
 * folder stands for. PathMapping runs a table against a drive filled with names that differ only
 * by case or use non-ASCII letters, so each row shows which existing spelling a component picks.
 * OtherRoots adds a drive S and a share before each test, and its TempDrive member puts the map
 * back afterwards.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "fs_test_files.h"
#include "platform/error.h"
#include "platform/error_codes.h"
#include "platform/fs/windows_path.h"
#include "support/temp_drive.h"

namespace riapri::fs {
namespace {

struct PathCase {
    const char* windowsPath;
    std::optional<std::string> host;  // relative to the drive's root; nothing for no mapping
};

// Lets gtest print a case by its Windows path in failure messages.
std::ostream& operator<<(std::ostream& out, const PathCase& c) { return out << c.windowsPath; }

class PathMapping : public ::testing::TestWithParam<PathCase> {
protected:
    void SetUp() override {
        // Multi holds three spellings of abc and two of xyz, so the choice among several
        // case-insensitive matches can be observed.
        for (const char* file :
             {"Dati/Esercizi/azienda_1/2023/dati.mdb", "Program Files (x86)/Terval/leggimi.txt", "Multi/ABC/a",
              "Multi/Abc/a", "Multi/abc/a", "Multi/xYz/a", "Multi/XyZ/a", "Perché/Straße/file"}) {
            test::writeHostFile(drive.host(file), "x");
        }
    }
    test::TempDrive drive;
};

TEST_P(PathMapping, ResolvesOntoTheDrive) {
    const PathCase& c = GetParam();
    const auto host = resolve(c.windowsPath);
    // A row without a host expects no mapping; any value that came back is printed to show what
    // was wrongly resolved.
    if (!c.host) {
        EXPECT_FALSE(host.has_value()) << host.value_or("");
        return;
    }
    ASSERT_TRUE(host.has_value());
    const auto expected = c.host->empty() ? drive.root() : drive.root() / *c.host;
    EXPECT_EQ(*host, expected);
}

// Doubled separators, "." components and trailing separators are dropped, while C:Dati, having no
// separator after the colon, is not mapped.
INSTANTIATE_TEST_SUITE_P(
    Table, PathMapping,
    ::testing::Values(PathCase{"C:\\Dati\\Esercizi\\azienda_1", "Dati/Esercizi/azienda_1"},
                      PathCase{"c:\\dati\\esercizi\\Azienda_1", "Dati/Esercizi/azienda_1"},
                      PathCase{"C:/DATI/esercizi/AZIENDA_1/2023/DATI.MDB", "Dati/Esercizi/azienda_1/2023/dati.mdb"},
                      PathCase{"C:\\dati\\Esercizi\\Azienda_1\\", "Dati/Esercizi/azienda_1"},
                      PathCase{"C:\\\\dati\\\\esercizi\\.\\azienda_1", "Dati/Esercizi/azienda_1"},
                      PathCase{"C:\\program files (X86)\\TERVAL\\", "Program Files (x86)/Terval"},
                      // Components that match nothing keep the spelling given, inside the folders found.
                      PathCase{"C:\\dati\\Esercizi\\Azienda_1\\2024", "Dati/Esercizi/azienda_1/2024"},
                      PathCase{"C:\\dati\\Nuova\\Sotto\\File.TXT", "Dati/Nuova/Sotto/File.TXT"},
                      // Exact spelling wins; otherwise the first candidate in byte order.
                      PathCase{"C:\\Multi\\Abc\\a", "Multi/Abc/a"}, PathCase{"C:\\MULTI\\abc", "Multi/abc"},
                      PathCase{"C:\\multi\\aBC", "Multi/ABC"}, PathCase{"C:\\Multi\\XYZ", "Multi/XyZ"},
                      // Unicode case folding.
                      PathCase{"C:\\PERCHÉ\\STRASSE\\FILE", "Perché/Straße/file"},
                      // ".." is applied to the written path, as Windows does.
                      PathCase{"C:\\Dati\\Esercizi\\..\\ESERCIZI\\azienda_1\\..\\Azienda_1", "Dati/Esercizi/azienda_1"},
                      PathCase{"C:\\", ""}, PathCase{"c:", ""},
                      // No mapping: relative paths, a climb above the drive.
                      PathCase{"dati\\esercizi", std::nullopt}, PathCase{"\\Dati", std::nullopt},
                      PathCase{"C:Dati", std::nullopt}, PathCase{"\\\\server", std::nullopt},
                      PathCase{"\\\\server\\", std::nullopt}, PathCase{"C:\\..", std::nullopt},
                      PathCase{"C:\\Dati\\..\\..\\etc", std::nullopt}, PathCase{"", std::nullopt}));

// Other drives and network shares, each on a folder of its own.
class OtherRoots : public ::testing::Test {
protected:
    void SetUp() override {
        test::writeHostFile(driveS.path() / "Struvia/Dati/leggimi.txt", "s");
        test::writeHostFile(share.path() / "Dati/Esercizi/x", "share");
        // Starting from the current map keeps drive C; the two setting names set below are the
        // ones that unmapped-root errors quote.
        PathMap map = pathMap();
        map.drives['S'] = driveS.path();
        map.shares.push_back({"Server", "Struvia", share.path()});
        map.driveSettingPrefix = "RIAPRI_DRIVE_";
        map.shareSetting = "RIAPRI_SHARE";
        setPathMap(std::move(map));
    }
    test::TempDrive drive;  // puts the map back at the end
    test::ScratchFolder driveS{"riapri-drive-s"};
    test::ScratchFolder share{"riapri-share"};
};

TEST_F(OtherRoots, DrivesAndSharesResolveOntoTheirFolders) {
    const struct {
        const char* windowsPath;
        std::filesystem::path expected;
    } cases[] = {
        {"S:\\struvia\\DATI\\Leggimi.TXT", driveS.path() / "Struvia/Dati/leggimi.txt"},
        {"s:\\", driveS.path()},
        {"s:/Struvia/nuovo", driveS.path() / "Struvia/nuovo"},
        // Server and share names without regard to case, either separator.
        {"\\\\SERVER\\struvia\\dati\\esercizi\\X", share.path() / "Dati/Esercizi/x"},
        {"//server/STRUVIA/Dati", share.path() / "Dati"},
        {"\\\\Server\\Struvia", share.path()},
        {"\\\\Server\\Struvia\\", share.path()},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(resolve(c.windowsPath), std::optional(c.expected)) << c.windowsPath;
    }
    // Climbing above a share's root is unmapped, just as climbing above a drive's root is.
    EXPECT_EQ(resolve("\\\\Server\\Struvia\\..\\..\\etc"), std::nullopt);
}

TEST_F(OtherRoots, AnUnmappedDriveOrShareNamesThePathAndTheSetting) {
    const struct {
        const char* windowsPath;
        const char* named;  // the part of the text naming what maps it
    } cases[] = {
        {"T:\\Struvia\\dati", "drive T:, which is mapped to no folder of this machine (setting RIAPRI_DRIVE_T)"},
        {"d:\\x", "drive D:, which is mapped to no folder of this machine (setting RIAPRI_DRIVE_D)"},
        {"\\\\Server\\Altro\\dati",
         "the share \\\\Server\\Altro, which is mapped to no folder of this machine (setting RIAPRI_SHARE)"},
        {"\\\\nas\\Struvia\\dati",
         "the share \\\\nas\\Struvia, which is mapped to no folder of this machine (setting RIAPRI_SHARE)"},
    };
    for (const auto& c : cases) {
        try {
            resolve(c.windowsPath);
            ADD_FAILURE() << c.windowsPath << " resolved";
        } catch (const Error& unmapped) {
            EXPECT_EQ(unmapped.number(), errc::PathNotFound) << c.windowsPath;
            // The whole text is fixed: the path as written, then either the drive letter in upper
            // case or the share as spelled in the path, for example \\nas\Struvia taken from
            // \\nas\Struvia\dati.
            EXPECT_EQ(unmapped.description(), "Path not found: " + std::string(c.windowsPath) + " is on " + c.named);
        }
    }
}

}  // namespace
}  // namespace riapri::fs
