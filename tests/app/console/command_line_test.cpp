/*
 * Checks the command-line reader, the help text and the startup check by calling them directly.
 * readCommandLine turns an argument list into a CommandLine, which is compared field by field, or
 * it throws an Error numbered InvalidArgument whose description must contain a given explanation.
 * usageText is checked three ways: its usage lines verbatim, its wrapped paragraphs once newlines
 * and runs of spaces are folded into single spaces, and a width of at most 100 per line.
 * startupProblem is checked under environment variables set or removed by the scoped Environment
 * helper. That helper puts each variable back when destroyed, so every test leaves the process
 * environment as it found it.
 */
#include "app/console/command_line.h"

#include <cstdlib>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/error.h"
#include "platform/error_codes.h"

namespace riapri {
namespace {

using Mode = CommandLine::Mode;

// Each row gives the arguments and the whole expected CommandLine. Fields after zeta have
// defaults, so a short row such as {{}, Mode::Window, 0, false} expects json and yes false, copy
// empty, no companies, and recarry and withYearWork false.
TEST(CommandLineReading, ModesAndTheirOptions) {
    const struct {
        std::vector<std::string> arguments;
        Mode mode;
        // The rows expect 0 with LOCAL or with no --source, and 1 with SERVER, whatever the letter
        // case ("SERVER", "server", "Local", "local").
        int sourceIndex;
        bool zeta;
        bool json = false;
        std::string copy = "";
        bool yes = false;
        // The expected companies are in the order first given, with repeats dropped: "3,1,3" gives
        // {3, 1}, and "2" then "5,2" gives {2, 5}.
        std::vector<int> companies = {};
        bool recarry = false;
        bool withYearWork = false;
    } cases[] = {
        {{}, Mode::Window, 0, false},
        {{"--unattended"}, Mode::Unattended, 0, false},
        {{"--unattended", "--source", "SERVER"}, Mode::Unattended, 1, false},
        {{"--source", "server", "--unattended"}, Mode::Unattended, 1, false},
        {{"--unattended", "--source", "Local", "--zeta"}, Mode::Unattended, 0, true},
        {{"--zeta", "--unattended"}, Mode::Unattended, 0, true},
        {{"--help"}, Mode::Help, 0, false},
        // Asking for help is never an error, whatever comes with it.
        {{"--unattended", "--bogus", "--help"}, Mode::Help, 0, false},
        {{"--version"}, Mode::Version, 0, false},
        {{"--unattended", "--version"}, Mode::Version, 0, false},
        {{"--version", "--help"}, Mode::Help, 0, false},
        {{"--preview"}, Mode::Preview, 0, false},
        {{"--preview", "--format", "json", "--source", "server", "--zeta"}, Mode::Preview, 1, true, true},
        {{"--format", "text", "--preview"}, Mode::Preview, 0, false},
        {{"--restore"}, Mode::Restore, 0, false},
        {{"--restore", "--yes"}, Mode::Restore, 0, false, false, "", true},
        {{"--restore", "Copia_dati_05032024_2", "--yes", "--source", "SERVER"},
         Mode::Restore,
         1,
         false,
         false,
         "Copia_dati_05032024_2",
         true},
        {{"--yes", "--restore", "Copia_dati_05032024"}, Mode::Restore, 0, false, false, "Copia_dati_05032024", true},
        // A value that looks like an argument is not taken for the copy's name.
        {{"--restore", "--source", "server"}, Mode::Restore, 1, false},
        {{"--source=server", "--unattended"}, Mode::Unattended, 1, false},
        // Given twice, the last value counts.
        {{"--preview", "--format", "text", "--format", "json"}, Mode::Preview, 0, false, true},
        {{"--unattended", "--source", "SERVER", "--source", "local", "--zeta", "--zeta"}, Mode::Unattended, 0, true},
        // Even where a value is due, asking for help is help.
        {{"--unattended", "--source", "--help"}, Mode::Help, 0, false},
        {{"--restore", "--version"}, Mode::Version, 0, false},
        {{"--recarry"}, Mode::Recarry, 0, false, false, "", false, {}, true},
        {{"--recarry", "--company", "3,1,3", "--yes", "--source", "server"},
         Mode::Recarry,
         1,
         false,
         false,
         "",
         true,
         {3, 1},
         true},
        // --company given twice names the companies of both.
        {{"--recarry", "--company", "2", "--company", "5,2"}, Mode::Recarry, 0, false, false, "", false, {2, 5}, true},
        // The re-carry foreseen: the preview's mode, with the re-carry's options.
        {{"--preview", "--recarry", "--company", "10"}, Mode::Preview, 0, false, false, "", false, {10}, true},
        {{"--recarry", "--preview", "--format", "json"}, Mode::Preview, 0, false, true, "", false, {}, true},
        {{"--undo-opening", "4"}, Mode::UndoOpening, 0, false, false, "", false, {4}},
        {{"--undo-opening", "04", "--yes", "--with-year-work", "--zeta"},
         Mode::UndoOpening,
         0,
         true,
         false,
         "",
         true,
         {4},
         false,
         true},
        {{"--restore", "Copia_dati_05032024", "--company", "7", "--yes"},
         Mode::Restore,
         0,
         false,
         false,
         "Copia_dati_05032024",
         true,
         {7}},
    };
    for (const auto& c : cases) {
        // Prints the failing row's arguments alongside every expectation below; without it a
        // failure would not say which row it came from.
        SCOPED_TRACE(testing::PrintToString(c.arguments));
        // None of these rows may throw; an Error escaping here fails the whole test instead of a
        // single row.
        const CommandLine read = readCommandLine(c.arguments);
        EXPECT_EQ(read.mode, c.mode);
        EXPECT_EQ(read.sourceIndex, c.sourceIndex);
        EXPECT_EQ(read.zeta, c.zeta);
        EXPECT_EQ(read.json, c.json);
        EXPECT_EQ(read.copy, c.copy);
        EXPECT_EQ(read.yes, c.yes);
        EXPECT_EQ(read.companies, c.companies);
        EXPECT_EQ(read.recarry, c.recarry);
        EXPECT_EQ(read.withYearWork, c.withYearWork);
    }
}

// Each row must be refused with an Error numbered InvalidArgument. Its description need only
// contain the explanation, so a row can give the full message or just its distinctive part, as
// with "one company at a time".
TEST(CommandLineReading, AnArgumentNotUnderstoodIsExplained) {
    const struct {
        std::vector<std::string> arguments;
        const char* explanation;
    } cases[] = {
        {{"--bogus"}, "unknown argument --bogus"},
        {{"--unattended", "-u"}, "unknown argument -u"},
        {{"stray"}, "unknown argument stray"},
        {{"--restore", "-u"}, "unknown argument -u"},
        {{"--unattended", "--source"}, "--source needs LOCAL or SERVER after it"},
        {{"--unattended", "--source", "ELSEWHERE"}, "--source takes LOCAL or SERVER, not ELSEWHERE"},
        {{"--unattended", "--source", "--zeta"}, "--source takes LOCAL or SERVER, not --zeta"},
        // The window has its own source list and option: these would be silently ignored there.
        {{"--source", "SERVER"},
         "--source goes with --unattended, --preview, --restore, --recarry or --undo-opening; in the window"},
        {{"--zeta"}, "--zeta goes with --unattended, --preview, --restore, --recarry or --undo-opening; in the window"},
        {{"--preview", "--restore"}, "--restore cannot go with another mode"},
        {{"--unattended", "--preview"}, "--preview cannot go with another mode"},
        {{"--restore", "--restore"}, "--restore cannot go with another mode"},
        {{"--preview", "--format"}, "--format needs text or json after it"},
        {{"--preview", "--format", "xml"}, "--format takes text or json, not xml"},
        {{"--unattended", "--format", "json"}, "--format goes with --preview"},
        {{"--format", "json"}, "--format goes with --preview"},
        {{"--preview", "--yes"}, "--yes goes with --restore, --recarry or --undo-opening"},
        {{"--recarry", "--unattended"}, "--unattended cannot go with another mode"},
        {{"--recarry", "--recarry"}, "--recarry cannot go with another mode"},
        {{"--preview", "--recarry", "--restore"}, "--restore cannot go with another mode"},
        {{"--recarry", "--company"}, "--company needs N[,N...] after it"},
        {{"--recarry", "--company", "0"}, "--company takes company numbers from 1 to 10, not 0"},
        {{"--recarry", "--company", "3,11"}, "--company takes company numbers from 1 to 10, not 11"},
        {{"--recarry", "--company", "3,"}, "separated by single commas, with none missing: '3,'"},
        {{"--recarry", "--company", "1,,2"}, "separated by single commas, with none missing: '1,,2'"},
        {{"--recarry", "--company", ""}, "separated by single commas, with none missing: ''"},
        {{"--recarry", "--company", "+3"}, "--company takes company numbers from 1 to 10, not +3"},
        {{"--preview", "--company", "3"}, "--company goes with --recarry or --restore"},
        {{"--unattended", "--company", "3"}, "--company goes with --recarry or --restore"},
        {{"--undo-opening"}, "--undo-opening needs N after it"},
        {{"--undo-opening", "x"}, "--undo-opening takes company numbers from 1 to 10, not x"},
        {{"--undo-opening", "2", "--recarry"}, "cannot go with another mode"},
        {{"--undo-opening", "2", "--company", "3"}, "--company goes with --recarry or --restore"},
        {{"--recarry", "--with-year-work"}, "--with-year-work goes with --undo-opening"},
        {{"--restore", "--company", "2"}, "--company with --restore needs the copy's name"},
        {{"--restore", "Copia_dati_05032024", "--company", "2,3"}, "one company at a time"},
        {{"--restore", "Copia_dati_05032024", "Copia_dati_06032024"}, "unknown argument Copia_dati_06032024"},
        {{"--unattended", "--zeta=no"}, "--zeta takes no value, not --zeta=no"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.arguments));
        try {
            readCommandLine(c.arguments);
            // Reached only when readCommandLine returned normally, so the row is reported as
            // accepted.
            ADD_FAILURE() << "accepted";
        } catch (const Error& bad) {
            EXPECT_EQ(bad.number(), errc::InvalidArgument);
            // The actual description is streamed on failure, so its wording can be set against the
            // expected fragment.
            EXPECT_NE(bad.description().find(c.explanation), std::string::npos) << bad.description();
        }
    }
}

// usageText is given FiscalYears{2030} and 2031, and the sentences below expect both years in the
// text, so a year left out or swapped would show.
TEST(CommandLineReading, TheHelpShowsEveryModeWithItsOptions) {
    const std::string help = usageText(FiscalYears{2030}, 2031);
    // These fragments are matched verbatim, padding and newlines included, so the alignment of the
    // usage lines and of the option column is part of what is checked.
    for (const char* usage : {
             "Usage: riapri                 open the window\n",
             "       riapri --unattended [--source LOCAL|SERVER] [--zeta]\n",
             "       riapri --preview [--recarry] [--source LOCAL|SERVER] [--zeta] [--format text|json]\n",
             "       riapri --restore [COPY] [--source LOCAL|SERVER] [--zeta] [--company N] [--yes]\n",
             "       riapri --recarry [--source LOCAL|SERVER] [--zeta] [--company N[,N...]] [--yes]\n",
             "       riapri --undo-opening N [--source LOCAL|SERVER] [--zeta] [--yes] [--with-year-work]\n",
             "       riapri --help | --version\n",
             "\n  --source LOCAL|SERVER  where the installation is",
             "\n  --format text|json     text for people",
             "\n  --restore [COPY]       without COPY",
         }) {
        EXPECT_NE(help.find(usage), std::string::npos) << usage << "\nnot in\n" << help;
    }
    // The paragraphs are wrapped to the help's width, wherever the words fall.
    std::string flat;
    // Folds every newline and space into one space and drops leading ones, so a sentence matches
    // however the wrapping split it: "ended\n  with" becomes "ended with".
    for (const char c : help) {
        if (c == '\n' || c == ' ') {
            // The check on flat.back() turns a run such as "\n   " into one space, not several.
            if (!flat.empty() && flat.back() != ' ') flat += ' ';
        } else {
            flat += c;
        }
    }
    // Looked up in the flattened text. The last fragment stops at "(default: " since what follows
    // it is not fixed by this test.
    for (const char* said : {
             "Exit status: 0 the run ended with success",
             "RIAPRI_CLOSING_YEAR",
             "Opens fiscal year 2031 for every company (1 to 10) whose 2030 archive exists",
             "a day outside 2031 (see RIAPRI_CLOSING_YEAR and RIAPRI_TODAY)",
             "3 the work was done but the report could not be written",
             "(Copia_dati_ddmmyyyy, then _2, _3... for more copies the same day)",
             "RIAPRI_CLOSING_YEAR the fiscal year to close, four digits; the next one is opened (default: ",
         }) {
        EXPECT_NE(flat.find(said), std::string::npos) << said << "\nnot in\n" << help;
    }
    std::istringstream lines(help);
    // The width limit applies to the raw help, line by line, not to the flattened copy.
    for (std::string line; std::getline(lines, line);) EXPECT_LE(line.size(), 100U) << line;
}

// Sets an environment variable, or removes it, for the life of the object.
class Environment {
public:
    // Saves the variable's current value, if it has one, before putting the new value;
    // std::nullopt removes the variable instead.
    Environment(const char* name, std::optional<std::string> value) : name_(name) {
        // The pointer from getenv may not stay valid once setenv runs, so the value is copied into
        // the optional first.
        if (const char* old = std::getenv(name)) previous_ = old;
        put(value);
    }
    // Puts back the saved value, or removes the variable if it was unset when the object was made.
    ~Environment() { put(previous_); }
    // Copying is deleted so that no two objects restore the same variable, which could bring back
    // a stale value.
    Environment(const Environment&) = delete;
    Environment& operator=(const Environment&) = delete;

private:
    // setenv with overwrite 1 replaces any existing value; unsetenv removes the name altogether.
    void put(const std::optional<std::string>& value) {
        if (value) {
            setenv(name_, value->c_str(), 1);
        } else {
            unsetenv(name_);
        }
    }
    // Only the pointer is kept, so the name must outlive the object; the string literals used here
    // do.
    const char* name_;
    std::optional<std::string> previous_;
};

// A default CommandLine with only the mode set, for calls where nothing else is under test.
CommandLine modeOnly(Mode mode) {
    CommandLine line;
    line.mode = mode;
    return line;
}

// Each bad value must give a problem that names both RIAPRI_TODAY and the value. A well-formed
// date and an unset variable must both give an empty string.
TEST(StartupProblem, ADateSettingThatIsNotADateStopsTheStart) {
    const CommandLine unattended = modeOnly(Mode::Unattended);
    // A different field order, missing zero padding, a day that does not exist, a time alone, and
    // a word: the accepted form is YYYY-MM-DD, and the date must be a real calendar date.
    for (const char* notADate : {"05/03/2024", "2024-3-5", "2024-02-30", "10:30:00", "oggi"}) {
        // Declared inside the loop, so each value is undone before the next one is set.
        const Environment today("RIAPRI_TODAY", notADate);
        const std::string problem = startupProblem(unattended);
        EXPECT_NE(problem.find("RIAPRI_TODAY"), std::string::npos) << notADate << ": " << problem;
        EXPECT_NE(problem.find(notADate), std::string::npos) << problem;
    }
    for (const std::optional<std::string>& fine :
         {std::optional<std::string>("2024-03-05"), std::optional<std::string>()}) {
        const Environment today("RIAPRI_TODAY", fine);
        EXPECT_EQ(startupProblem(unattended), "") << fine.value_or("(not set)");
    }
}

// The three display variables and RIAPRI_TODAY are removed, so the result does not depend on the
// machine running the test.
TEST(StartupProblem, TheWindowNeedsADisplayAndTheUnattendedModeDoesNot) {
    const Environment platform("QT_QPA_PLATFORM", std::nullopt);
    const Environment x11("DISPLAY", std::nullopt);
    const Environment wayland("WAYLAND_DISPLAY", std::nullopt);
    const Environment today("RIAPRI_TODAY", std::nullopt);

    // With no display at all, the window's problem must point the user to --unattended.
    EXPECT_NE(startupProblem(modeOnly(Mode::Window)).find("--unattended"), std::string::npos);
    EXPECT_EQ(startupProblem(modeOnly(Mode::Unattended)), "");
    for (const char* display : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"}) {
        // QT_QPA_PLATFORM gets "offscreen" and the two others ":0", told apart by the first letter
        // of the name.
        const Environment one(display, display[0] == 'Q' ? "offscreen" : ":0");
        // Each variable is set alone, because the previous iteration's object has already put its
        // own variable back to unset.
        EXPECT_EQ(startupProblem(modeOnly(Mode::Window)), "") << display;
    }
}

}  // namespace
}  // namespace riapri
