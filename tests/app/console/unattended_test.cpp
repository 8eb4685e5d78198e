/*
 * Tests the unattended console mode in two ways: inside the test process through runUnattended,
 * with the fixture's clock and two string streams, and, where RIAPRI_PROGRAM is defined, as the
 * built program started under env through popen. Both kinds of test reduce the captured text with
 * lines(), which cuts the trailing summary lines, so checks on the last message hold whatever
 * summary follows. The tests cover the order of progress and message lines, exit statuses 0, 1 and
 * 2, that a day outside the opening year changes nothing on disk, argument checks, settings read
 * from the user's file, and the version and help texts.
 */
#include "app/console/unattended.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "support/run_fixture.h"
#include "support/sqlite_inspect.h"

namespace riapri::test {
namespace {

// std::getline splits on '\n', so a trailing newline adds no empty last element, and an empty text
// gives an empty vector.
std::vector<std::string> allLines(const std::string& text) {
    std::vector<std::string> result;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) result.push_back(line);
    return result;
}

// The lines of the run itself: the summary printed after it left out.
std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> result = allLines(text);
    while (!result.empty() && result.back().rfind("summary: ", 0) == 0) result.pop_back();
    return result;
}

class Unattended : public RunFixture {
protected:
    // Both streams are emptied first, so each call's output is checked on its own; the fixture's
    // clock is passed in, and a test sets clock.value to choose today.
    int run(const std::vector<std::string>& arguments) {
        out.str("");
        err.str("");
        return runUnattended(arguments, clock, out, err);
    }
    std::ostringstream out;
    std::ostringstream err;
};

TEST_F(Unattended, PrintsProgressAndMessagesInOrderAndSucceeds) {
    install({2});
    ASSERT_EQ(run({"--unattended"}), 0) << err.str();

    const auto printed = lines(out.str());
    // This guards the indexing below: with exactly four lines, size() - 3 is 1, so printed[1] and
    // printed[size - 3] are the same line.
    ASSERT_GE(printed.size(), 4U);
    EXPECT_EQ(printed.front(), "message: Prima di continuare è preferibile scollegare tutti gli utenti Continuare?");
    EXPECT_EQ(printed[1], "progress: BACKUP DI SICUREZZA DEGLI ARCHIVI IN CORSO...");
    EXPECT_EQ(printed[printed.size() - 3],
              "message: Riapertura nuovo esercizio per L'azienda: Società Ùnica Forniture S.r.l. eseguita");
    EXPECT_EQ(printed[printed.size() - 2], "progress: RIAPERTURA ARCHIVI CONCLUSA CON SUCCESSO!");
    EXPECT_EQ(printed.back(), "message: APERTURA NUOVO ESERCIZIO ESEGUITA CORRETTAMENTE");
    for (const auto& line : printed) {
        EXPECT_TRUE(line.rfind("progress: ", 0) == 0 || line.rfind("message: ", 0) == 0) << line;
    }
    EXPECT_TRUE(std::filesystem::exists(openingArchive(2)));
}

TEST_F(Unattended, FailureOfAStepExitsWithOne) {
    install({1});
    // Dropping CONTATORI from company 1's closing archive makes a step fail, so the run must exit
    // 1 and end with the failure message.
    execute(closingArchive(1), "DROP TABLE CONTATORI");
    EXPECT_EQ(run({"--unattended"}), 1);
    EXPECT_EQ(lines(out.str()).back(),
              "message: APERTURA NUOVO ESERCIZIO NON COMPLETATA: VERIFICARE GLI ERRORI SEGNALATI");
}

TEST_F(Unattended, OutsideTheOpeningYearTouchesNothing) {
    install({1});
    const auto before = folderTree(drive.root());
    // Both days fall just outside the opening year, 23:00 on the last day of the closing year and
    // the first day of the year after the opening one; each must exit 2, print nothing on out, and
    // name the opening year on err.
    for (const DateTime& today : {DateTime{test::TestYears.closing, 12, 31, 23, 0, 0, false},
                                  DateTime{test::TestYears.opening() + 1, 1, 1, 0, 0, 0, false}}) {
        clock.value = today;
        EXPECT_EQ(run({"--unattended"}), 2);
        EXPECT_EQ(out.str(), "");
        EXPECT_NE(err.str().find(std::to_string(test::TestYears.opening())), std::string::npos) << err.str();
    }
    EXPECT_EQ(folderTree(drive.root()), before);
}

TEST_F(Unattended, SourceAndZetaArguments) {
    // With a root under C:\Server, --source SERVER succeeds; --source accepts only LOCAL or
    // SERVER, and any other value or unknown flag exits 2 with nothing written on out.
    options.installationRoot = "C:\\Server\\Struvia\\";
    install({1});
    EXPECT_EQ(run({"--unattended", "--source", "SERVER", "--zeta"}), 0) << out.str();
    EXPECT_TRUE(std::filesystem::exists(openingArchive(1)));

    EXPECT_EQ(run({"--unattended", "--source", "ELSEWHERE"}), 2);
    EXPECT_NE(err.str().find("LOCAL or SERVER"), std::string::npos);
    EXPECT_EQ(run({"--unattended", "--bogus"}), 2);
    EXPECT_EQ(out.str(), "");
}

#ifdef RIAPRI_PROGRAM
struct ProgramResult {
    int status;
    std::string out;
};

// stderr goes to /dev/null and stdout is read through the pipe in chunks of up to 4096 bytes; a
// program that does not exit normally, for example one killed by a signal, gets status -1.
ProgramResult runProgram(const std::string& environment, const std::string& arguments) {
    const std::string command = "env " + environment + " '" RIAPRI_PROGRAM "' " + arguments + " 2>/dev/null";
    FILE* pipe = popen(command.c_str(), "r");
    std::string output;
    char buffer[4096];
    for (std::size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) output.append(buffer, n);
    const int status = pclose(pipe);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, output};
}

// QT_QPA_PLATFORM=offscreen is set in the environment of this run, and company 3's new archive
// must hold only RIAPERTURA movements.
TEST_F(Unattended, TheProgramRunsUnattendedAsABlackBox) {
    install({1, 3});
    const std::string environment = "RIAPRI_DRIVE_C='" + drive.root().string() +
                                    "' RIAPRI_TODAY=" + std::to_string(test::TestYears.opening()) +
                                    "-03-05 QT_QPA_PLATFORM=offscreen";

    const ProgramResult result = runProgram(environment, "--unattended");

    EXPECT_EQ(result.status, 0) << result.out;
    const auto printed = lines(result.out);
    ASSERT_FALSE(printed.empty());
    EXPECT_EQ(printed.back(), "message: APERTURA NUOVO ESERCIZIO ESEGUITA CORRETTAMENTE");
    EXPECT_TRUE(std::filesystem::exists(openingArchive(1)));
    EXPECT_TRUE(std::filesystem::exists(openingArchive(3)));
    EXPECT_EQ(queryNumber(openingArchive(3), "SELECT count(*) FROM MOV_MAG WHERE TipoMov <> 'RIAPERTURA'"), 0);

    // The late run's error goes to stderr, which runProgram discards, so the captured output must
    // be empty.
    const ProgramResult late = runProgram("RIAPRI_DRIVE_C='" + drive.root().string() + "' RIAPRI_TODAY=" +
                                              std::to_string(test::TestYears.opening() + 1) + "-01-01",
                                          "--unattended");
    EXPECT_EQ(late.status, 2);
    EXPECT_EQ(late.out, "");
}

TEST(UnattendedProgram, VersionIsTheProjects) {
    const ProgramResult result = runProgram("QT_QPA_PLATFORM=offscreen", "--version");
    EXPECT_EQ(result.status, 0);
    // The output must be exactly "riapri ", the version macro, and one newline.
    EXPECT_EQ(result.out, "riapri " RIAPRI_VERSION "\n");
}

// The settings file stands for the environment, and a drive other than C: is served from the
// folder a setting gives it.
TEST_F(Unattended, TheProgramTakesItsSettingsFromTheUsersFile) {
    ScratchFolder driveS("riapri-drive-s");
    ScratchFolder config("riapri-config");
    options.installationRoot = "C:\\Server\\Struvia\\";
    options.percorso = "S:\\Struvia\\";
    install({1});
    // The suite's data on drive S: (the system database and workgroup stay on C:).
    std::filesystem::rename(drive.host("Server"), driveS.path() / "Server");
    const std::string settings = "RIAPRI_DRIVE_C=" + drive.root().string() +
                                 "\nRIAPRI_TODAY=" + std::to_string(test::TestYears.opening()) + "-03-05\n";
    std::ofstream(config.path() / "riapri.conf") << settings;
    // env -u removes both variables from the environment, so only the settings file in
    // XDG_CONFIG_HOME can supply them.
    const std::string environment =
        "-u RIAPRI_DRIVE_C -u RIAPRI_TODAY XDG_CONFIG_HOME='" + config.path().string() + "'";

    // With no RIAPRI_DRIVE_S in the file, the run exits 1 and names both the S: path it needed and
    // the setting that maps it.
    const ProgramResult unmapped = runProgram(environment, "--unattended --source SERVER");
    EXPECT_EQ(unmapped.status, 1);
    EXPECT_NE(unmapped.out.find("S:\\Struvia\\dati"), std::string::npos) << unmapped.out;
    EXPECT_NE(unmapped.out.find("setting RIAPRI_DRIVE_S"), std::string::npos) << unmapped.out;

    // The file is rewritten with the same settings plus the mapping of S: to the moved Server
    // folder.
    std::ofstream(config.path() / "riapri.conf")
        << settings << "RIAPRI_DRIVE_S=" << (driveS.path() / "Server").string() << "\n";
    const ProgramResult mapped = runProgram(environment, "--unattended --source SERVER");
    EXPECT_EQ(mapped.status, 0) << mapped.out;
    // The new year's archive appears under drive S:'s folder, not under drive C:.
    const auto opened = driveS.path() / "Server/Struvia/dati/esercizi/Azienda_1" /
                        std::to_string(test::TestYears.opening()) / "dati.mdb";
    ASSERT_TRUE(std::filesystem::exists(opened));
    EXPECT_EQ(queryNumber(opened, "SELECT count(*) FROM MOV_MAG WHERE TipoMov <> 'RIAPERTURA'"), 0);
    EXPECT_GT(queryNumber(opened, "SELECT count(*) FROM MOV_MAG WHERE TipoMov = 'RIAPERTURA'"), 0);
}

TEST(UnattendedProgram, HelpExplainsTheModeAndItsExitStatus) {
    const ProgramResult result = runProgram("QT_QPA_PLATFORM=offscreen", "--help");
    EXPECT_EQ(result.status, 0);
    EXPECT_NE(result.out.find("--unattended"), std::string::npos);
    EXPECT_NE(result.out.find("Exit status"), std::string::npos);
    EXPECT_NE(result.out.find("RIAPRI_DRIVE_C"), std::string::npos);
}
#endif

}  // namespace
}  // namespace riapri::test
