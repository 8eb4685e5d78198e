/*
 * Declares every argument of the program once, in `declare`, and uses those declarations both to
 * read a command line and to write the help. readCommandLine binds the declarations' callbacks to
 * a fresh CommandLine, lets the ArgumentSet read the line, and then checks the combinations the
 * declarations cannot express. usageText declares the same arguments against a throwaway
 * CommandLine and asks the set for its help, framed by an opening paragraph and a footer of exit
 * statuses and settings. The value parsers turn bad values into riapri::Error (InvalidArgument)
 * with a translated message that names the argument. startupProblem is a separate check, made
 * after reading, of what would stop the program from starting.
 */
#include "app/console/command_line.h"

#include <algorithm>
#include <cstdlib>

#include "app/console/argument_set.h"
#include "app/console/help_layout.h"
#include "platform/error.h"
#include "platform/error_codes.h"
#include "platform/text/vb_text.h"
#include "riapri/years.h"
#include "run/configured_clock.h"
#include "run/layout.h"
#include "run/translation.h"

namespace riapri {

namespace {

using Mode = CommandLine::Mode;

// Maps the --source value to the index of the source list: 0 for LOCAL and 1 for SERVER.
// CommandLine::options later turns that index into Source::Local or Source::Server. Any other
// value raises InvalidArgument and quotes the value.
int sourceIndex(const std::string& source) {
    if (text::sameName(source, "LOCAL")) return 0;
    if (text::sameName(source, "SERVER")) return 1;
    throw Error(errc::InvalidArgument, translated("--source takes LOCAL or SERVER, not {1}", {source}));
}

// Unlike --source, the value is compared exactly, so "JSON" is refused. The check comes before the
// return, so the result can only be true for "json" or false for "text".
bool jsonFormat(const std::string& format) {
    if (format != "json" && format != "text") {
        throw Error(errc::InvalidArgument, translated("--format takes text or json, not {1}", {format}));
    }
    return format == "json";
}

// A company number as the installation numbers its folders: 1 to 10.
int companyNumber(const std::string& text, const std::string& argument) {
    // Only one or two decimal digits reach std::stoi, so stoi never sees a sign, a space or an
    // overflowing number, and it cannot throw. "05" gives 5, while "007", "" and "x" give 0 and
    // are refused.
    const bool digits = !text.empty() && text.size() <= 2 && text.find_first_not_of("0123456789") == std::string::npos;
    // A text that is not digits becomes 0 here, so it falls into the same range error as "0" or
    // "11".
    const int number = digits ? std::stoi(text) : 0;
    // `argument` is there only for the message, so --company and --undo-opening each report under
    // their own name.
    if (number < 1 || number > 10) {
        throw Error(errc::InvalidArgument,
                    translated("{1} takes company numbers from 1 to 10, not {2}", {argument, text}));
    }
    return number;
}

// "3" or "1,4,7", added to `numbers`: each company once, in the order given, so that --company
// given twice names the companies of both.
void addCompanies(const std::string& list, std::vector<int>& numbers) {
    // Walks the list one comma-separated item at a time. For example, "4,1,4" yields 4 and then 1,
    // and the repeated 4 is dropped.
    std::size_t start = 0;
    while (true) {
        const std::size_t comma = list.find(',', start);
        // When no comma is left, `comma - start` wraps to a huge count, and substr takes the rest
        // of the list as the last item.
        const std::string item = list.substr(start, comma - start);
        // Empty items are refused, so a list of "", "1,,4", ",2" or "3," raises the error that
        // quotes the whole list instead of reading as fewer companies.
        if (item.empty()) {
            throw Error(errc::InvalidArgument, translated("--company takes company numbers from 1 to 10 separated by "
                                                          "single commas, with none missing: '{1}'",
                                                          {list}));
        }
        const int number = companyNumber(item, "--company");
        // The vector is shared across calls, so "--company 2 --company 2,5" ends as {2, 5}.
        if (std::find(numbers.begin(), numbers.end(), number) == numbers.end()) numbers.push_back(number);
        if (comma == std::string::npos) return;
        start = comma + 1;
    }
}

// An environment variable counts as set only when it exists and is not empty, so DISPLAY= counts
// as no display.
bool set(const char* variable) {
    const char* value = std::getenv(variable);
    return value && *value;
}

// Every argument of the program, for reading a line into `read` and for the help alike; `years`
// are those the help names. The descriptions are in the operator's language, like every other
// console text of the program.
void declare(ArgumentSet& arguments, CommandLine& read, const FiscalYears& years) {
    // Both years are rendered once here and passed as {1} and {2} into the descriptions that name
    // them.
    const std::string closing = std::to_string(years.closing);
    const std::string opening = std::to_string(years.opening());
    // These two overriding arguments win over anything else on the line. Per ArgumentSet, the
    // first one declared wins, so --help is declared first and beats --version when both are
    // given.
    arguments.overriding({"--help", "", translated("print this text and exit, whatever else the line holds")},
                         [&read] { read.mode = Mode::Help; });
    arguments.overriding({"--version", "", translated("print the program's version and exit")},
                         [&read] { read.mode = Mode::Version; });

    // Each mode's callback ignores the value and only sets the mode. A second mode on the line is
    // left to ArgumentSet to refuse.
    arguments.mode(
        {"--unattended", "",
         translated("run without the window, as if the operator pressed its run button, answering Yes to the "
                    "confirmation and OK to every other message. One line on standard output per progress text "
                    "('progress: ' + text) and per message ('message: ' + text), in order, line breaks inside a "
                    "text written as spaces; during the safety copy, at most once a second, 'progress: copia di "
                    "salvataggio: P% (D di T byte)'; after a run that made its safety copy, four 'summary: ' lines: "
                    "companies opened, passed over and failed (and not treated, after a stop), articles carried, "
                    "the safety copy, the report (each path followed by its host path, '(host: /...)'; a report of "
                    "the same second takes _2, _3...).")},
        [&read](const std::string&) { read.mode = Mode::Unattended; });
    arguments.mode(
        {"--preview", "",
         translated("say, changing nothing at all (no file made, written or touched), what a run would do: per "
                    "company the archive, open / pass over / fail and why, what the recomputation would correct "
                    "in the {1} stock (per depot as stored and as summed from the movements, and the articles "
                    "that would change), the articles carried and the depot 1 and 2 totals, the rows the purge "
                    "would remove and the counters it would reset, and for a company already opened whether its "
                    "closing year changed since the carry (a re-carry is due); then the warnings (depot codes "
                    "other than 01..05, movements without an article, negative stock, rows of the opening year "
                    "the purge would remove, quantities that are not numbers). Exit status: 0 a run would "
                    "succeed, 3 it would succeed with warnings, 1 some company would fail or no company has an "
                    "archive of the closing year, 2 a run cannot start.",
                    {closing})},
        [&read](const std::string&) { read.mode = Mode::Preview; });
    // "[COPY]" makes the value optional, and `given` receives an empty string when it is left out.
    // That is why an empty `copy` later means "list the copies" and not "restore".
    arguments.mode({"--restore", "[COPY]",
                    translated("without COPY, list the safety copies beside the data folder (name, when made, size, "
                               "the companies whose {1} archive each holds); with COPY, make the data folder exactly "
                               "that copy again, after saving its present content in a new safety copy. It asks for "
                               "confirmation; --yes confirms beforehand (without a terminal it is required). "
                               "Interrupted, it leaves the data folder as before or as the copy, never a mix. Exit "
                               "status: 0 restored or listed, 1 failed (data folder unchanged), 2 cannot start.",
                               {opening})},
                   [&read](const std::string& copy) {
                       read.mode = Mode::Restore;
                       read.copy = copy;
                   });

    // --recarry qualifies --preview. On "--preview --recarry", the preview callback runs first and
    // sets Mode::Preview, and this callback then only sets `recarry`. Alone, this callback finds
    // the default Window mode and switches it to Recarry.
    arguments.mode(
        {"--recarry", "",
         translated("carry the {1} stock again into {2}, for every company already opened (or those named with "
                    "--company), after late postings in {1}: the {1} stock recomputed from its movements, the "
                    "opening movements of 1 January {2} replaced by those the new stock gives (their numbers "
                    "kept), the {2} stock recomputed; every other row of {2} stays as it is, and a company whose "
                    "carried quantities did not change is not written. With --preview, says what would change and "
                    "changes nothing. It asks for confirmation; --yes confirms beforehand (without a terminal it is "
                    "required). Exit status as a run.",
                    {closing, opening})},
        [&read](const std::string&) {
            read.recarry = true;
            // The check is against Window, so a mode set just before by --preview is kept as it
            // is.
            if (read.mode == Mode::Window) read.mode = Mode::Recarry;
        },
        {"--preview"});
    arguments.mode(
        {"--undo-opening", "N",
         translated("undo the {1} opening of company N alone: its {1} folder is set aside whole inside the "
                    "company's folder (Annullata_{1}_ddmmyyyy_hhmmss), so that the next run opens the company "
                    "again from {2} as it stands then; nothing is deleted and no other company is touched. It says "
                    "first what {1} holds beyond the opening (movements, documents, counters in use) and asks for "
                    "confirmation; --yes confirms beforehand, and where {1} holds such work --with-year-work must "
                    "confirm it too. Exit status as a run.",
                    {opening, closing})},
        [&read](const std::string& company) {
            read.mode = Mode::UndoOpening;
            // The list is assigned, not appended to, so the company of --undo-opening is always
            // the only one in `companies`.
            read.companies = {companyNumber(company, "--undo-opening")};
        });

    // The window has its own source list and option: there these would be silently passed over.
    const std::vector<std::string> runModes{"--unattended", "--preview", "--restore", "--recarry", "--undo-opening"};
    // This text is added to an option's explanation in the help when the option comes with no mode
    // at all.
    const std::string onTheWindow = translated("; in the window, choose it on the window itself");
    // --source and --zeta are valid with every run mode. Reading the value may raise
    // InvalidArgument from inside the callback, which ArgumentSet allows.
    arguments.option(
        {"--source", "LOCAL|SERVER",
         translated("where the installation is, in any letter case: LOCAL (the default) under the program-files "
                    "folder of drive C:, SERVER at the installation root recorded in the system database")},
        runModes, [&read](const std::string& source) { read.sourceIndex = sourceIndex(source); }, onTheWindow);
    arguments.option(
        {"--zeta", "", translated("the older layout C:\\<program files>\\Struvia\\ (LOCAL only)")}, runModes,
        [&read](const std::string&) { read.zeta = true; }, onTheWindow);
    // --format is declared only for --preview, so any other mode that meets it is refused by
    // ArgumentSet.
    arguments.option({"--format", "text|json", translated("text for people (the default), json for scripts")},
                     {"--preview"}, [&read](const std::string& format) { read.json = jsonFormat(format); });
    // --company goes with --recarry, which also covers "--preview --recarry", and with --restore.
    // Given more than once, each value passes through addCompanies in turn and the numbers build
    // up. The {"--restore", "N"} entry only changes how restore's usage line shows the value.
    // Reading still accepts a list there, so requireSound enforces the single company.
    arguments.option({"--company", "N[,N...]",
                      translated("only these companies (1 to 10): with --recarry, those to carry again; with "
                                 "--restore COPY, one company alone (--company N), whose {1} and {2} folders come "
                                 "back from the copy, the others untouched",
                                 {closing, opening})},
                     {"--recarry", "--restore"},
                     [&read](const std::string& list) { addCompanies(list, read.companies); }, {},
                     {{"--restore", "N"}});
    // --yes only sets a flag. Whether it is required, for example without a terminal, is decided
    // where the confirmation is asked.
    arguments.option({"--yes", "", translated("confirm beforehand")}, {"--restore", "--recarry", "--undo-opening"},
                     [&read](const std::string&) { read.yes = true; });
    arguments.option({"--with-year-work", "",
                      translated("confirm that the {1} work the undo sets aside with the opening (movements, "
                                 "documents, counters in use) is no longer in the live archive",
                                 {opening})},
                     {"--undo-opening"}, [&read](const std::string&) { read.withYearWork = true; });
}

// What the declarations alone cannot say.
void requireSound(const CommandLine& read) {
    // These checks run only after every callback has run, because they compare the mode, `copy`
    // and `companies` together. For example, "--restore --company 2" is refused for lacking the
    // copy, and "--restore C --company 2,3" for naming two companies.
    if (read.mode == Mode::Restore && !read.companies.empty()) {
        if (read.copy.empty()) {
            throw Error(errc::InvalidArgument, translated("--company with --restore needs the copy's name"));
        }
        if (read.companies.size() > 1) {
            throw Error(errc::InvalidArgument, translated("--restore COPY --company takes one company at a time"));
        }
    }
}

// The opening paragraph of the help, with a trailing newline that separates it from the argument
// list.
std::string about(const FiscalYears& years) {
    const std::string closing = std::to_string(years.closing);
    const std::string opening = std::to_string(years.opening());
    return helpParagraph(translated(
               "Opens fiscal year {1} for every company (1 to 10) whose {2} archive exists: a dated safety copy of "
               "the data folder ({3}ddmmyyyy, then _2, _3... for more copies the same day), each company's {1} "
               "archive copied from its {2} one, the {2} stock recomputed from the stock movements, the {1} "
               "archive emptied of last year's movements, documents and old due dates, its counters reset, and "
               "one opening stock movement per article for depots 1 and 2. Each step is listed in the window and "
               "appended to {4} under the installation root. The run is possible only from 1 January to 31 "
               "December {1}.",
               {opening, closing, std::string(layout::SafetyCopyPrefix), layout::logFilePath("", years.opening())})) +
           "\n";
}

std::string footer(const FiscalYears& years, int todaysYear) {
    // Shows the closing year that would be used when RIAPRI_CLOSING_YEAR is absent, computed from
    // the built-in year and `todaysYear`.
    const std::string defaultYear = std::to_string(defaultClosingYear(BuiltClosingYear, todaysYear));
    // When DefaultClosingYearFollowsToday holds, the help states the rule as well as its present
    // value. Otherwise it names the year alone.
    const std::string closingDefault =
        DefaultClosingYearFollowsToday ? translated("the year before today's, now {1}", {defaultYear}) : defaultYear;
    // The general exit statuses, then the settings paragraph, then one helpSetting entry per
    // variable, joined in the order the help prints them.
    return helpParagraph(translated(
               "Exit status: 0 the run ended with success; 1 a step reported a failure or some company was not "
               "completed, or the run stopped early (for instance when the system database cannot be opened, "
               "another run holds the installation, or SIGTERM, SIGINT or SIGHUP asked it to stop at its next safe "
               "point); 2 nothing was done: bad arguments or settings, a day outside {1} (see RIAPRI_CLOSING_YEAR "
               "and RIAPRI_TODAY), or no display for the window; 3 the work was done but the report could not be "
               "written (the 'summary: report not written:' line says why), or with --preview a run would succeed "
               "with warnings. --preview and --restore give their own above.",
               {std::to_string(years.opening())})) +
           "\n\n" +
           helpParagraph(translated(
               "Settings: environment variables, or KEY=value lines of the same names in the user's "
               "$XDG_CONFIG_HOME/riapri.conf (else ~/.config/riapri.conf) and in /etc/riapri.conf; the environment "
               "wins over the user's file, which wins over the system file. Messages follow the locale: Italian "
               "where LANG or LANGUAGE ask for it (the locale it_IT.UTF-8 generated on the machine), English "
               "otherwise.")) +
           "\n" +
           helpSetting("RIAPRI_DRIVE_C",
                       translated("host folder standing for drive C: (default $XDG_DATA_HOME/riapri/drive_c, else "
                                  "~/.local/share/riapri/drive_c)")) +
           helpSetting("RIAPRI_DRIVE_<letter>",
                       translated("host folder standing for that drive, e.g. RIAPRI_DRIVE_S=/mnt/s")) +
           helpSetting("RIAPRI_SHARE",
                       translated("one network share per line, \\\\server\\share=/host/folder (names matched "
                                  "without regard to case)")) +
           helpSetting("RIAPRI_DB_PASSWORD",
                       translated("password of the suite's database user (default: the suite's own)")) +
           helpSetting("RIAPRI_WINDOWS_VERSION",
                       translated("Windows version as platform.major.minor, e.g. 2.6.1 for Windows 7; it chooses "
                                  "the program-files folder name (default: none, which gives Programmi)")) +
           helpSetting("RIAPRI_TODAY", translated("the date to take as today, YYYY-MM-DD, for a rehearsal on a copy "
                                                  "of the data (default: the system date)")) +
           helpSetting("RIAPRI_CLOSING_YEAR",
                       translated("the fiscal year to close, four digits; the next one is opened (default: {1})",
                                  {closingDefault}));
}

}  // namespace

// The order matters: declare binds the callbacks, `declared.read` runs them, and requireSound then
// checks the result. The callbacks hold a reference to `read`, so `read` and `declared` stay local
// to this call. Errors propagate to the caller as riapri::Error.
CommandLine readCommandLine(const std::vector<std::string>& arguments) {
    CommandLine read;
    ArgumentSet declared("riapri", "open the window");
    // Reading shows no help text: the years it would name make no difference here.
    declare(declared, read, FiscalYears{});
    // Raises InvalidArgument for an unknown or misplaced argument, and also passes through the
    // errors the callbacks raise for bad values.
    declared.read(arguments);
    requireSound(read);
    return read;
}

// The help comes from the same `declare` used for reading, so the help and the accepted arguments
// cannot drift apart.
std::string usageText(const FiscalYears& years, int todaysYear) {
    // `unused` only gives the callbacks something to bind to, and its contents are discarded.
    CommandLine unused;
    ArgumentSet declared("riapri", translated("open the window"));
    declare(declared, unused, years);
    return declared.help(about(years), footer(years, todaysYear));
}

// Returns the first problem found as text, or an empty string when the program can start.
std::string startupProblem(const CommandLine& commandLine) {
    try {
        // The result is dropped: the call is made only to find out whether the date setting raises
        // because it is malformed.
        todaySetting();
    } catch (const Error& malformed) {
        return malformed.description();
    }
    // Only the window needs a display. Any one of the three variables being non-empty lets the
    // window mode through.
    if (commandLine.mode == CommandLine::Mode::Window && !set("QT_QPA_PLATFORM") && !set("DISPLAY") &&
        !set("WAYLAND_DISPLAY")) {
        return translated(
            "there is no display to show the window on (DISPLAY is not set); riapri --unattended runs without the "
            "window");
    }
    return {};
}

}  // namespace riapri
