// Every operation that changes archives (the opening, the re-carry, the undo) ends alike once its
// safety copy is made, whether it completes or is stopped by a signal: the reconciliation report
// written and named in the log, and the same summary lines, the companies first, the safety
// copy and the report last. The program itself as a process, on generated installations.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "support/file_bytes.h"
#include "support/program_run.h"
#include "support/sqlite_inspect.h"
#include "support/summary_output.h"

#ifdef RIAPRI_PROGRAM

namespace riapri::test {
namespace {

namespace stdfs = std::filesystem;
using testing::EndsWith;
using testing::HasSubstr;
using testing::StartsWith;

const std::string Opening = std::to_string(test::TestYears.opening());
const std::string Closing = std::to_string(test::TestYears.closing);

enum class Kind { Open, Recarry, Undo };

struct OperationCase {
    const char* name;
    Kind kind;
    const char* arguments;
    const char* label;  // names the report in the event list and the log
    const char* title;  // the page's own, followed by the opening year
    const char* after;  // when its figures were read, as its notes say
};

const OperationCase Operations[] = {
    {"Opening", Kind::Open, "--unattended", "riepilogo della riapertura", "Riepilogo della riapertura dell'esercizio ",
     "dopo la riapertura"},
    {"Recarry", Kind::Recarry, "--recarry --yes", "riepilogo del nuovo riporto delle giacenze",
     "Riepilogo del nuovo riporto delle giacenze nell'esercizio ", "dopo il nuovo riporto delle giacenze"},
    {"Undo", Kind::Undo, "--undo-opening 1 --yes", "riepilogo dell'annullamento dell'apertura",
     "Riepilogo dell'annullamento dell'apertura dell'esercizio ", "dopo l'annullamento dell'apertura"},
};

// Every operation's words, for the check that a page holds no other operation's.
const char* const EveryAfter[] = {"dopo la riapertura", "dopo il nuovo riporto delle giacenze",
                                  "dopo l'annullamento dell'apertura", "dopo il ripristino"};

struct EndingCase {
    const char* name;
    bool stopped;  // a stop asked by a signal once the safety copy is made
};

const EndingCase Endings[] = {{"Completed", false}, {"StoppedAfterTheSafetyCopy", true}};

class EveryOperation : public ProgramRun, public testing::WithParamInterface<std::tuple<OperationCase, EndingCase>> {
protected:
    // What the operation changes in company 1, read by plain SQL on the files.
    std::string workOfTheOperation(Kind kind) const {
        switch (kind) {
            case Kind::Open:
                return stdfs::exists(openingArchive(1)) ? queryText(openingArchive(1),
                                                                    "SELECT count(*) FROM sqlite_master WHERE name = "
                                                                    "'RIAPRI_APERTURA'")
                                                        : "no opening year";
            case Kind::Recarry:
                return queryText(openingArchive(1),
                                 "SELECT Qta FROM MOV_MAG WHERE TipoMov = 'RIAPERTURA' AND Dep = "
                                 "'01' AND CodArt = '" +
                                     carried_ + "'");
            case Kind::Undo:
                return stdfs::exists(openingArchive(1)) ? fileBytes(openingArchive(1)) : "set aside";
        }
        return {};
    }

    // The installation as the operation finds it: opened already for the re-carry and the undo,
    // with a late posting in the closing year for the re-carry to carry.
    void prepare(Kind kind) {
        install({1, 2}, 10, 20);
        if (kind == Kind::Open) return;
        const Finished opening = command("--unattended");
        ASSERT_EQ(opening.status, 0) << opening.out;
        if (kind != Kind::Recarry) return;
        carried_ = queryText(closingArchive(1),
                             "SELECT CodArt FROM ANAG_ART WHERE CodArt GLOB 'ART[0-9]*' ORDER BY CodArt LIMIT 1");
        execute(closingArchive(1),
                "INSERT INTO MOV_MAG (Progr_Mov_Mag, DataMov, Dep, Carico_Scarico, TipoMov, CodArt, Qta) VALUES "
                "(90001, '" +
                    Closing + "-12-31 00:00:00', '01', 'C', 'ACQUISTO', '" + carried_ + "', 7)");
    }

    std::string carried_;
};

TEST_P(EveryOperation, PastItsSafetyCopyWritesItsReportAndTheSameSummary) {
    const auto& [operation, ending] = GetParam();
    prepare(operation.kind);
    const std::string before = workOfTheOperation(operation.kind);

    std::map<std::string, std::string> stop;
    if (ending.stopped) stop = {{"RIAPRI_TEST_STOP_AT", "safety-copy-made"}, {"RIAPRI_TEST_STOP_SIGNAL", "TERM"}};
    const Finished run = command(operation.arguments, stop);

    EXPECT_EQ(run.status, ending.stopped ? 1 : 0) << run.out;
    if (ending.stopped) {
        EXPECT_EQ(workOfTheOperation(operation.kind), before);
    } else {
        EXPECT_NE(workOfTheOperation(operation.kind), before);
    }

    const std::vector<std::string> lines = summaryLines(run.out);
    ASSERT_GE(lines.size(), 3U) << run.out;
    EXPECT_THAT(lines.front(), StartsWith("summary: companies "));
    if (ending.stopped) {
        EXPECT_THAT(lines.front(), EndsWith("stopped)"));
    }
    const NamedPath copy = namedPath(lines[lines.size() - 2], "summary: safety copy ");
    const NamedPath report = namedPath(lines.back(), "summary: report ");

    // The copy holds the data folder as it was, the report says how the operation ended.
    EXPECT_TRUE(stdfs::is_regular_file(copy.host / "esercizi" / "Azienda_1" / Closing / "dati.mdb")) << lines[0];
    ASSERT_TRUE(stdfs::is_regular_file(report.host)) << lines.back();
    EXPECT_EQ(report.host.parent_path(), logFile().parent_path());
    const std::string page = fileBytes(report.host);
    EXPECT_THAT(page, HasSubstr(copy.windows));
    EXPECT_EQ(page.find("INTERROTTA SU RICHIESTA") != std::string::npos, ending.stopped);
    // The page, the event list and the log are the operation's own, in its own words.
    EXPECT_THAT(fileBytes(logFile()),
                HasSubstr("\"" + std::string(operation.label) + ": " + report.windows + "\"\r\n"));
    const std::string title = operation.title + Opening;
    EXPECT_THAT(page, HasSubstr("<title>" + title + "</title>"));
    EXPECT_THAT(page, HasSubstr("<h1>" + title + "</h1>"));
    for (const char* after : EveryAfter) {
        EXPECT_EQ(page.find(after) != std::string::npos, std::string(after) == operation.after) << after;
    }
}

INSTANTIATE_TEST_SUITE_P(Operations, EveryOperation,
                         testing::Combine(testing::ValuesIn(Operations), testing::ValuesIn(Endings)),
                         [](const testing::TestParamInfo<EveryOperation::ParamType>& param) {
                             return std::string(std::get<0>(param.param).name) + std::get<1>(param.param).name;
                         });

}  // namespace
}  // namespace riapri::test

#endif
