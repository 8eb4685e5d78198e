// What every mode says when it cannot start its work on an installation: the same error with
// the files and host paths looked at and the setting to change, whether the operator ran the
// unattended mode, the preview or the restore. Run through the program itself.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>
#include <vector>

#include "support/process_run.h"
#include "support/run_fixture.h"
#include "support/sqlite_inspect.h"

#ifdef RIAPRI_PROGRAM

namespace riapri::test {
namespace {

struct StartFailure {
    const char* name;
    // Extra settings of the program's environment, given the drive C: of the installation.
    std::string (*environment)(const std::filesystem::path& driveC);
    // Pieces every mode's text holds, given the drive C: of the installation.
    std::vector<std::string> (*said)(const std::filesystem::path& driveC);
    // What is spoilt in the system database (its host path), if anything.
    void (*spoil)(const std::filesystem::path& systemDatabase) = nullptr;
};

// How the case is named wherever the test is listed or reported.
void PrintTo(const StartFailure& c, std::ostream* os) { *os << c.name; }

const std::string Modes[] = {"--unattended", "--preview", "--restore"};

std::string atTheInstallation(const std::filesystem::path& driveC) {
    return "RIAPRI_DRIVE_C='" + driveC.string() + "'";
}

// The error as the text shows it: from "Error " to the end of its description, without the
// procedure a run names after it.
std::string errorText(const std::string& out) {
    const std::size_t start = out.find("Error ");
    if (start == std::string::npos) return {};
    std::string text = out.substr(start, out.find('\n', start) - start);
    if (const std::size_t procedure = text.find(" in procedure "); procedure != std::string::npos) {
        text.erase(procedure);
    }
    return text;
}

class StartFailureTexts : public RunFixture, public testing::WithParamInterface<StartFailure> {};

TEST_P(StartFailureTexts, AreTheSameInEveryMode) {
    install({1});
    const StartFailure& c = GetParam();
    if (c.spoil) c.spoil(made.systemDatabase);
    const std::string environment =
        c.environment(drive.root()) + " RIAPRI_TODAY=" + std::to_string(test::TestYears.opening()) + "-03-05";
    std::string first;
    for (const std::string& mode : Modes) {
        SCOPED_TRACE(mode);
        const Finished finished = runProcess(environment, RIAPRI_PROGRAM, mode);
        EXPECT_NE(finished.status, 0) << finished.out;
        const std::string text = errorText(finished.out);
        ASSERT_FALSE(text.empty()) << finished.out;
        for (const std::string& piece : c.said(drive.root())) {
            EXPECT_NE(text.find(piece), std::string::npos) << "missing: " << piece << "\n" << text;
        }
        if (first.empty()) {
            first = text;
        } else {
            EXPECT_EQ(text, first);
        }
    }
    EXPECT_FALSE(std::filesystem::exists(safetyCopy()));
}

INSTANTIATE_TEST_SUITE_P(
    Installations, StartFailureTexts,
    testing::Values(
        StartFailure{"DriveCWithoutTheSuite",
                     [](const std::filesystem::path& driveC) {
                         return "RIAPRI_DRIVE_C='" + (driveC / "elsewhere").string() + "'";
                     },
                     [](const std::filesystem::path& driveC) {
                         return std::vector<std::string>{
                             "system database C:\\Program Files (x86)\\Terval\\Struvia\\Dati\\system\\zeta.mdb",
                             "looked for at " + (driveC / "elsewhere").string(), "RIAPRI_DRIVE_C"};
                     }},
        StartFailure{"PasswordRefused",
                     [](const std::filesystem::path& driveC) {
                         return "RIAPRI_DRIVE_C='" + driveC.string() + "' RIAPRI_DB_PASSWORD='not-the-password'";
                     },
                     [](const std::filesystem::path& driveC) {
                         return std::vector<std::string>{"looked for at " + driveC.string(), "RIAPRI_DB_PASSWORD"};
                     }},
        StartFailure{"SystemDatabaseNotADatabase", atTheInstallation,
                     [](const std::filesystem::path&) {
                         return std::vector<std::string>{"Error 3343 (Unrecognized database format"};
                     },
                     [](const std::filesystem::path& systemDatabase) {
                         std::ofstream(systemDatabase, std::ios::trunc) << "not a database, only some text\n";
                     }},
        StartFailure{"NoSystemTable", atTheInstallation,
                     [](const std::filesystem::path&) {
                         return std::vector<std::string>{"Error -2147217865 (", "system"};
                     },
                     [](const std::filesystem::path& systemDatabase) { execute(systemDatabase, "DROP TABLE system"); }},
        StartFailure{
            "NoSystemRow", atTheInstallation,
            [](const std::filesystem::path&) { return std::vector<std::string>{"Error 3021 ("}; },
            [](const std::filesystem::path& systemDatabase) { execute(systemDatabase, "DELETE FROM system"); }}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

// Most often a run with the wrong year: a preview and a run that find no archive of the closing
// year say which year and archives they looked for and which setting chooses the year, and exit 1
// without changing anything.
using WrongClosingYear = RunFixture;

TEST_F(WrongClosingYear, NoArchiveOfItIsNamedWithItsSetting) {
    install({1});
    const std::string year = std::to_string(test::TestYears.closing - 3);
    const std::string environment = "RIAPRI_DRIVE_C='" + drive.root().string() + "' RIAPRI_CLOSING_YEAR=" + year +
                                    " RIAPRI_TODAY=" + std::to_string(test::TestYears.closing - 2) + "-03-05";
    for (const std::string mode : {"--preview", "--unattended"}) {
        SCOPED_TRACE(mode);
        const Finished finished = runProcess(environment, RIAPRI_PROGRAM, mode);
        EXPECT_EQ(finished.status, 1) << finished.out;
        EXPECT_NE(finished.out.find("Azienda_1\\" + year + "\\dati.mdb"), std::string::npos) << finished.out;
        EXPECT_NE(finished.out.find("RIAPRI_CLOSING_YEAR"), std::string::npos) << finished.out;
    }
    EXPECT_FALSE(
        std::filesystem::exists(made.root / ("Copia_dati_0503" + std::to_string(test::TestYears.closing - 2))));
    EXPECT_FALSE(std::filesystem::exists(companyFolder(1) / std::to_string(test::TestYears.closing - 2)));
}

}  // namespace
}  // namespace riapri::test

#endif
