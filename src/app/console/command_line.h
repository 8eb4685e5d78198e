#pragma once

#include <string>
#include <vector>

#include "run/fiscal_years.h"
#include "run/run_options.h"

namespace riapri {

// What the program's arguments ask for.
struct CommandLine {
    enum class Mode { Window, Unattended, Help, Version, Preview, Restore, Recarry, UndoOpening };
    Mode mode = Mode::Window;
    int sourceIndex = 0;         // the item of the source list: 0 LOCAL, 1 SERVER
    bool zeta = false;           // the older-layout option
    bool json = false;           // --preview: "--format json"
    std::string copy;            // --restore: the safety copy named, or empty to list them
    bool yes = false;            // --restore, --recarry, --undo-opening: confirmed beforehand
    bool recarry = false;        // --recarry, alone or as what --preview foresees
    std::vector<int> companies;  // --company (and the company of --undo-opening): empty for every one
    bool withYearWork = false;   // --undo-opening: its confirmation covers the opening year's own work

    // The options of a run (the log always written).
    RunOptions options() const { return {sourceIndex == 0 ? Source::Local : Source::Server, zeta, true}; }
};

// Reads the arguments, the program's own name left out: none for the window; "--unattended",
// "--preview" (with "--format text|json", and "--recarry [--company N[,N...]]"), "--restore [COPY]
// [--company N] [--yes]", "--recarry [--company N[,N...]] [--yes]" or "--undo-opening N [--yes]
// [--with-year-work]", each with "--source LOCAL|SERVER" (in any letter case) and "--zeta";
// "--help", which wins over the rest, then
// "--version". Anything else raises riapri::Error (InvalidArgument) telling the operator what is wrong;
// the window takes no arguments, since its source list and option are set on the window itself.
CommandLine readCommandLine(const std::vector<std::string>& arguments);

// The text of `riapri --help`, made from the same declarations that read the arguments, naming
// `years` and the default closing year as of `todaysYear`.
std::string usageText(const FiscalYears& years, int todaysYear);

// Why the program cannot start as asked, or empty when it can: a date setting that is not a date
// (the run would quietly take the system date instead), or the window with no display to show it
// on.
std::string startupProblem(const CommandLine& commandLine);

}  // namespace riapri
