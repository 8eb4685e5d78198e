#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "platform/fs/windows_path.h"
#include "support/temp_drive.h"
#include "fs_test_files.h"

namespace riapri::fs {
namespace {

struct PathCase {
    const char* windowsPath;
    std::optional<std::string> host;  // relative to the drive's root; nothing for no mapping
};

std::ostream& operator<<(std::ostream& out, const PathCase& c) { return out << c.windowsPath; }

class PathMapping : public ::testing::TestWithParam<PathCase> {
protected:
    void SetUp() override {
        for (const char* file : {"Dati/Esercizi/azienda_1/2023/dati.mdb", "Program Files (x86)/Terval/leggimi.txt",
                                 "Multi/ABC/a", "Multi/Abc/a", "Multi/abc/a", "Multi/xYz/a", "Multi/XyZ/a",
                                 "Perché/Straße/file"}) {
            test::writeHostFile(drive.host(file), "x");
        }
    }
    test::TempDrive drive;
};

TEST_P(PathMapping, ResolvesOntoTheDrive) {
    const PathCase& c = GetParam();
    const auto host = resolve(c.windowsPath);
    if (!c.host) {
        EXPECT_FALSE(host.has_value()) << host.value_or("");
        return;
    }
    ASSERT_TRUE(host.has_value());
    const auto expected = c.host->empty() ? drive.root() : drive.root() / *c.host;
    EXPECT_EQ(*host, expected);
}

INSTANTIATE_TEST_SUITE_P(
    Table, PathMapping,
    ::testing::Values(
        PathCase{"C:\\Dati\\Esercizi\\azienda_1", "Dati/Esercizi/azienda_1"},
        PathCase{"c:\\dati\\esercizi\\Azienda_1", "Dati/Esercizi/azienda_1"},
        PathCase{"C:/DATI/esercizi/AZIENDA_1/2023/DATI.MDB", "Dati/Esercizi/azienda_1/2023/dati.mdb"},
        PathCase{"C:\\dati\\Esercizi\\Azienda_1\\", "Dati/Esercizi/azienda_1"},
        PathCase{"C:\\\\dati\\\\esercizi\\.\\azienda_1", "Dati/Esercizi/azienda_1"},
        PathCase{"C:\\program files (X86)\\TERVAL\\", "Program Files (x86)/Terval"},
        // Components that match nothing keep the spelling given, inside the folders found.
        PathCase{"C:\\dati\\Esercizi\\Azienda_1\\2024", "Dati/Esercizi/azienda_1/2024"},
        PathCase{"C:\\dati\\Nuova\\Sotto\\File.TXT", "Dati/Nuova/Sotto/File.TXT"},
        // Exact spelling wins; otherwise the first candidate in byte order.
        PathCase{"C:\\Multi\\Abc\\a", "Multi/Abc/a"},
        PathCase{"C:\\MULTI\\abc", "Multi/abc"},
        PathCase{"C:\\multi\\aBC", "Multi/ABC"},
        PathCase{"C:\\Multi\\XYZ", "Multi/XyZ"},
        // Unicode case folding.
        PathCase{"C:\\PERCHÉ\\STRASSE\\FILE", "Perché/Straße/file"},
        // ".." is applied to the written path, as Windows does.
        PathCase{"C:\\Dati\\Esercizi\\..\\ESERCIZI\\azienda_1\\..\\Azienda_1", "Dati/Esercizi/azienda_1"},
        PathCase{"C:\\", ""}, PathCase{"c:", ""},
        // No mapping: other drives, relative paths, a climb above the drive.
        PathCase{"D:\\Dati", std::nullopt}, PathCase{"dati\\esercizi", std::nullopt},
        PathCase{"\\Dati", std::nullopt}, PathCase{"C:Dati", std::nullopt},
        PathCase{"\\\\server\\share\\dati", std::nullopt}, PathCase{"C:\\..", std::nullopt},
        PathCase{"C:\\Dati\\..\\..\\etc", std::nullopt}, PathCase{"", std::nullopt}));

// Restores an environment variable when the test ends.
class SavedVariable {
public:
    explicit SavedVariable(const char* name) : name_(name) {
        if (const char* value = std::getenv(name)) value_ = value;
    }
    ~SavedVariable() {
        if (value_) {
            setenv(name_, value_->c_str(), 1);
        } else {
            unsetenv(name_);
        }
    }

private:
    const char* name_;
    std::optional<std::string> value_;
};

TEST(DriveCRoot, FollowsTheSettingAtEveryCall) {
    std::filesystem::path first;
    {
        test::TempDrive drive;
        first = drive.root();
        EXPECT_EQ(driveCRoot(), drive.root());
        EXPECT_EQ(resolve("C:\\x"), drive.root() / "x");
    }
    test::TempDrive other;
    EXPECT_NE(other.root(), first);
    EXPECT_EQ(resolve("C:\\x"), other.root() / "x");
}

TEST(DriveCRoot, DefaultsUnderTheUsersDataFolder) {
    SavedVariable drive("RIAPRI_DRIVE_C"), xdg("XDG_DATA_HOME"), home("HOME");
    unsetenv("RIAPRI_DRIVE_C");
    setenv("HOME", "/home/operatore", 1);

    setenv("XDG_DATA_HOME", "/srv/data", 1);
    EXPECT_EQ(driveCRoot(), std::filesystem::path("/srv/data/riapri/drive_c"));
    // A relative XDG_DATA_HOME is not valid and is ignored.
    setenv("XDG_DATA_HOME", "relative/data", 1);
    EXPECT_EQ(driveCRoot(), std::filesystem::path("/home/operatore/.local/share/riapri/drive_c"));
    unsetenv("XDG_DATA_HOME");
    EXPECT_EQ(driveCRoot(), std::filesystem::path("/home/operatore/.local/share/riapri/drive_c"));
}

}  // namespace
}  // namespace riapri::fs
