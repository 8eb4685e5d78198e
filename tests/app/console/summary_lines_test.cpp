// What the console tells at the end of a run and when it cannot start: every report under a name
// of its own, a report that could not be written never hidden behind exit status 0, host paths
// beside the Windows ones, and the settings that decide the year named when the day is outside
// it. The program itself as a process, on generated installations.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <string>

#include "support/file_bytes.h"
#include "support/program_run.h"
#include "support/sqlite_inspect.h"

#ifdef RIAPRI_PROGRAM

namespace riapri::test {
namespace {

namespace stdfs = std::filesystem;
using testing::HasSubstr;

// The line of `output` that starts with `prefix`, or empty.
std::string lineStarting(const std::string& output, const std::string& prefix) {
    for (std::size_t start = 0; start < output.size();) {
        const std::size_t end = output.find('\n', start);
        const std::string line = output.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (line.rfind(prefix, 0) == 0) return line;
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return {};
}

// The host path a summary line gives in "(host: ...)".
std::string hostPathIn(const std::string& line) {
    const std::size_t at = line.find(" (host: ");
    if (at == std::string::npos || line.back() != ')') return {};
    return line.substr(at + 8, line.size() - at - 9);
}

class SummaryLines : public ProgramRun {
protected:
    stdfs::path tmpFolder() const { return logFile().parent_path(); }
    std::set<std::string> reports() const {
        std::set<std::string> names;
        for (const auto& entry : stdfs::directory_iterator(tmpFolder())) {
            const std::string name = entry.path().filename().string();
            if (name.rfind("riepilogo_", 0) == 0) names.insert(name);
        }
        return names;
    }
};

TEST_F(SummaryLines, GiveTheHostPathBesideEachWindowsPath) {
    install({1});
    const Finished run = command("--unattended");
    ASSERT_EQ(run.status, 0) << run.out;

    const std::string copyLine = lineStarting(run.out, "summary: safety copy ");
    EXPECT_THAT(copyLine, HasSubstr("C:\\Program Files (x86)\\Terval\\Struvia\\Copia_dati_0503")) << run.out;
    EXPECT_EQ(hostPathIn(copyLine), safetyCopy().string()) << copyLine;

    const std::string reportLine = lineStarting(run.out, "summary: report ");
    EXPECT_THAT(reportLine, HasSubstr("C:\\Program Files (x86)\\Terval\\Struvia\\dati\\tmp\\riepilogo_Riapertura_"))
        << run.out;
    const stdfs::path report = hostPathIn(reportLine);
    ASSERT_FALSE(report.empty()) << reportLine;
    EXPECT_EQ(report.parent_path(), tmpFolder());
    EXPECT_TRUE(stdfs::is_regular_file(report)) << report;
    EXPECT_THAT(fileBytes(report), HasSubstr("<h1>"));
}

// The preview names the installation as the suite does and as it lies on this machine.
TEST_F(SummaryLines, ThePreviewGivesTheInstallationsHostPath) {
    install({1});
    const Finished text = command("--preview");
    EXPECT_THAT(
        text.out,
        HasSubstr("Installazione: C:\\Program Files (x86)\\Terval\\Struvia\\ (host: " + made.root.string() + ")\n"))
        << text.out;
    const Finished json = command("--preview --format json");
    EXPECT_THAT(json.out, HasSubstr("\"root_host\": \"" + made.root.string() + "\"")) << json.out;
}

// A run that ends in a second whose report name is taken (by the report of a run that ended in the
// same second, or by anything else) takes the first free "_2", "_3"...; what held the name stays.
// Every second the run may end in is taken beforehand, so the run cannot help but meet one.
TEST_F(SummaryLines, AReportWhoseNameIsTakenGetsTheNextFreeOne) {
    install({1, 3});
    const Finished first = command("--unattended");
    ASSERT_EQ(first.status, 0) << first.out;
    const std::set<std::string> before = reports();
    ASSERT_EQ(before.size(), 1U);
    const std::string earlier = fileBytes(tmpFolder() / *before.begin());

    // The report is named by the second the run ends in, on the fixture's day.
    const std::string day = "0503" + std::to_string(TestYears.opening());
    const auto now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::set<std::string> planted;
    for (int second = 0; second < 180; ++second) {
        const std::time_t at = now + second;
        std::tm local{};
        ::localtime_r(&at, &local);
        char time[8];
        std::strftime(time, sizeof time, "%H%M%S", &local);
        const std::string base = "riepilogo_Riapertura_" + std::to_string(TestYears.opening()) + "_" + day + "_" + time;
        // The plain name holds an earlier report; "_2" a link, for some seconds, that is never followed.
        std::ofstream(tmpFolder() / (base + ".html"), std::ios::binary) << earlier;
        planted.insert(base + ".html");
        if (second % 2 == 0) {
            stdfs::create_symlink(tmpFolder() / *before.begin(), tmpFolder() / (base + "_2.html"));
            planted.insert(base + "_2.html");
        }
    }

    const Finished second = command("--unattended");
    EXPECT_EQ(second.status, 0) << second.out;
    const std::string reportLine = lineStarting(second.out, "summary: report ");
    const stdfs::path report = hostPathIn(reportLine);
    ASSERT_FALSE(report.empty()) << second.out;
    const std::string name = report.filename().string();
    EXPECT_TRUE(std::regex_match(name, std::regex("riepilogo_Riapertura_[0-9]{4}_[0-9]{8}_[0-9]{6}_[23]\\.html")))
        << name;
    EXPECT_EQ(planted.count(name), 0U) << name;
    EXPECT_THAT(reportLine, HasSubstr("\\dati\\tmp\\" + name + " (host: ")) << reportLine;
    EXPECT_THAT(fileBytes(report), HasSubstr("<h1>"));
    // Whatever held the names is as it was: the earlier reports, the links and what they lead to.
    for (const std::string& held : planted) {
        const stdfs::path path = tmpFolder() / held;
        if (stdfs::is_symlink(path)) {
            EXPECT_EQ(stdfs::read_symlink(path), tmpFolder() / *before.begin());
        } else {
            EXPECT_EQ(fileBytes(path), earlier) << held;
        }
    }
    EXPECT_EQ(fileBytes(tmpFolder() / *before.begin()), earlier);
}

// The report cannot be written (its folder replaced by a link while the run does its companies'
// work): the archives are done as on a success, the status is 3, and the summary says why.
TEST_F(SummaryLines, AReportThatCannotBeWrittenExitsThreeWithTheReason) {
    install({1});
    ProgramProcess run(RIAPRI_PROGRAM, {"--unattended"},
                       settings({{"RIAPRI_TEST_STOP_AT", "company-done@1"}, {"RIAPRI_TEST_STOP_SIGNAL", "STOP"}}));
    ASSERT_TRUE(run.waitUntilStopped()) << run.output();
    const stdfs::path moved = tmpFolder().string() + ".moved";
    stdfs::rename(tmpFolder(), moved);
    stdfs::create_directory_symlink(moved, tmpFolder());
    run.resume();
    run.wait();

    ASSERT_TRUE(run.exited()) << run.output();
    EXPECT_EQ(run.exitStatus(), 3) << run.output();
    EXPECT_THAT(run.output(), HasSubstr("message: APERTURA NUOVO ESERCIZIO ESEGUITA CORRETTAMENTE"));
    const std::string reportLine = lineStarting(run.output(), "summary: report ");
    EXPECT_THAT(reportLine, HasSubstr("summary: report not written: ")) << run.output();
    EXPECT_THAT(reportLine, HasSubstr(tmpFolder().string() + " is a symbolic link")) << reportLine;
    EXPECT_GT(queryNumber(openingArchive(1), "SELECT count(*) FROM MOV_MAG WHERE TipoMov = 'RIAPERTURA'"), 0);
    for (const auto& entry : stdfs::directory_iterator(moved)) {
        EXPECT_EQ(entry.path().filename().string().rfind("riepilogo_", 0), std::string::npos) << entry.path();
    }
}

// Outside the opening year nothing starts, and the message names the two settings that decide it.
TEST_F(SummaryLines, OutsideTheOpeningYearTheMessageNamesTheSettings) {
    install({1});
    const std::string nextYear = std::to_string(TestYears.opening() + 1) + "-01-02";
    for (const char* mode : {"--unattended", "--recarry --yes", "--undo-opening 1 --yes"}) {
        const Finished late = command(mode, {{"RIAPRI_TODAY", nextYear}});
        EXPECT_EQ(late.status, 2) << mode << ": " << late.out;
        EXPECT_THAT(late.out, HasSubstr("today (" + nextYear + ") is not within fiscal year")) << mode;
        EXPECT_THAT(late.out, HasSubstr("RIAPRI_CLOSING_YEAR (now " + std::to_string(TestYears.closing) + ")")) << mode;
        EXPECT_THAT(late.out, HasSubstr("RIAPRI_TODAY")) << mode;
    }
    for (const char* preview : {"--preview", "--preview --recarry"}) {
        const Finished late = command(preview, {{"RIAPRI_TODAY", nextYear}});
        EXPECT_EQ(late.status, 2) << preview << ": " << late.out;
        EXPECT_THAT(late.out, HasSubstr("RIAPRI_CLOSING_YEAR (ora " + std::to_string(TestYears.closing) + ")"))
            << preview;
        EXPECT_THAT(late.out, HasSubstr("RIAPRI_TODAY")) << preview;
    }
    EXPECT_FALSE(stdfs::exists(openingArchive(1)));
}

}  // namespace
}  // namespace riapri::test

#endif
