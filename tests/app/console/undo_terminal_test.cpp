// riapri --undo-opening answered on a terminal: the confirmations the flags do not give are asked
// there, the typed one wanting the company's number exactly.
#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "app/console/command_line.h"
#include "app/console/unattended.h"
#include "app/console/undo_console.h"
#include "support/run_fixture.h"
#include "support/sqlite_inspect.h"

namespace riapri::test {
namespace {

namespace stdfs = std::filesystem;

struct TerminalCase {
    const char* name;
    const char* flags;    // given on the command line besides --undo-opening 1
    const char* answers;  // typed on the terminal, one line each
    int status;
    bool undone;
};

// How the case is named wherever the test is listed or reported.
void PrintTo(const TerminalCase& c, std::ostream* os) { *os << c.name; }

class UndoOnATerminal : public RunFixture, public testing::WithParamInterface<TerminalCase> {};

TEST_P(UndoOnATerminal, AsksWhatTheFlagsDoNotGive) {
    const TerminalCase& c = GetParam();
    install({1}, 10, 20);
    std::ostringstream out;
    std::ostringstream err;
    ASSERT_EQ(runUnattended(std::vector<std::string>{"--unattended"}, clock, out, err), 0) << out.str();
    // A sale of the opening year: the year holds work of its own, so the number must be typed.
    execute(openingArchive(1), "INSERT INTO MOV_MAG (DataMov, Dep, TipoMov, CodArt, Qta) VALUES ('" +
                                   std::to_string(test::TestYears.opening()) +
                                   "-02-01 00:00:00', '01', 'VENDITA', 'ART00009', -1)");
    const auto year = folderTree(openingArchive(1).parent_path());

    std::vector<std::string> arguments{"--undo-opening", "1"};
    std::istringstream flags(c.flags);
    for (std::string flag; flags >> flag;) arguments.push_back(flag);
    std::istringstream terminal(c.answers);
    std::ostringstream said;
    const int status =
        runUndoOpeningConsole(readCommandLine(arguments), test::TestYears, clock, terminal, true, said, err);
    EXPECT_EQ(status, c.status) << said.str() << err.str();
    EXPECT_EQ(stdfs::exists(openingArchive(1)), !c.undone) << said.str();
    if (!c.undone) {
        EXPECT_EQ(folderTree(openingArchive(1).parent_path()), year);
    }
    // Only what the flags did not answer is asked.
    EXPECT_EQ(said.str().find("[s/N]") != std::string::npos, std::string(c.flags).find("--yes") == std::string::npos)
        << said.str();
    EXPECT_EQ(said.str().find("digitare il numero dell'azienda: ") != std::string::npos,
              std::string(c.flags).find("--with-year-work") == std::string::npos && std::string(c.answers) != "n\n")
        << said.str();
}

INSTANTIATE_TEST_SUITE_P(Answers, UndoOnATerminal,
                         testing::Values(TerminalCase{"BothAnswered", "", "s\n1\n", 0, true},
                                         TerminalCase{"No", "", "n\n", 1, false},
                                         TerminalCase{"AnotherNumber", "", "s\n2\n", 1, false},
                                         TerminalCase{"YesGivenNumberTyped", "--yes", "1\n", 0, true},
                                         TerminalCase{"WorkConfirmedYesAsked", "--with-year-work", "s\n", 0, true}),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

}  // namespace
}  // namespace riapri::test
