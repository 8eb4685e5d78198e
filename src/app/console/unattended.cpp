#include "app/console/unattended.h"

#include <ostream>

#include "app/console/console_operator.h"
#include "app/driver/run_driver.h"
#include "platform/error.h"
#include "riapri/years.h"
#include "run/error_report.h"
#include "run/os_name.h"
#include "run/run_context.h"
#include "run/settings.h"
#include "run/window_load.h"

namespace riapri {

namespace {
constexpr int Success = 0;
constexpr int Failure = 1;
constexpr int CannotStart = 2;
}  // namespace

std::string usageText(const FiscalYears& years, int todaysYear) {
    const std::string closing = std::to_string(years.closing);
    const std::string opening = std::to_string(years.opening());
    const std::string defaultYear = std::to_string(defaultClosingYear(BuiltClosingYear, todaysYear));
    return "Usage: riapri                 open the window\n"
           "       riapri --unattended [--source LOCAL|SERVER] [--zeta]\n"
           "       riapri --preview [--source LOCAL|SERVER] [--zeta] [--format text|json]\n"
           "       riapri --restore [COPY] [--yes] [--source LOCAL|SERVER] [--zeta]\n"
           "       riapri --help | --version\n"
           "\n"
           "Opens fiscal year " +
           opening + " for every company (1 to 10) whose " + closing +
           " archive exists: a dated safety\n"
           "copy of the data folder (Copia_dati_ddmmyyyy), each company's " +
           opening + " archive copied from its " + closing +
           "\n"
           "one, the " +
           closing + " stock recomputed from the stock movements, the " + opening +
           " archive emptied of last\n"
           "year's movements, documents and old due dates, its counters reset, and one opening stock\n"
           "movement per article for depots 1 and 2. Each step is listed in the window and appended to\n"
           "dati\\tmp\\log_Riapertura_" +
           opening +
           ".txt under the installation root.\n"
           "The run is possible only from 1 January to 31 December " +
           opening +
           ".\n"
           "\n"
           "--unattended     run without the window, as if the operator pressed its run button,\n"
           "                 answering Yes to the confirmation and OK to every other message. One\n"
           "                 line on standard output per progress text ('progress: ' + text) and per\n"
           "                 message ('message: ' + text), in order, line breaks inside a text\n"
           "                 written as spaces; during the safety copy, at most once a second,\n"
           "                 'progress: copia di salvataggio: P% (D di T byte)'; after a run that\n"
           "                 made its safety copy, four 'summary: ' lines: companies opened,\n"
           "                 passed over and failed (and not treated, after a stop), articles\n"
           "                 carried, the safety copy, the report.\n"
           "--source LOCAL   the installation under the program-files folder of drive C: (default)\n"
           "--source SERVER  the installation root recorded in the system database\n"
           "--zeta           the older layout C:\\<program files>\\Struvia\\ (LOCAL only)\n"
           "--preview        say, changing nothing at all (no file made, written or touched), what a run\n"
           "                 would do: per company the archive, open / pass over / fail and why, the\n"
           "                 articles carried and the depot 1 and 2 totals, the rows the purge would\n"
           "                 remove and the counters it would reset; then the warnings (depot codes\n"
           "                 other than 01..05, movements without an article, negative stock, rows of\n"
           "                 the opening year the purge would remove, quantities that are not numbers).\n"
           "                 --format json for scripts. Exit status: 0 a run would succeed, 3 it would\n"
           "                 succeed with warnings, 1 some company would fail, 2 a run cannot start.\n"
           "--restore        without COPY, list the safety copies beside the data folder (name, when\n"
           "                 made, size, the companies whose " +
           opening +
           " archive each holds); with\n"
           "                 COPY, make the data folder exactly that copy again, after saving its\n"
           "                 present content in a new safety copy. It asks for confirmation; --yes\n"
           "                 confirms beforehand (without a terminal it is required). Interrupted,\n"
           "                 it leaves the data folder as before or as the copy, never a mix.\n"
           "                 Exit status: 0 restored or listed, 1 failed (data folder unchanged),\n"
           "                 2 cannot start.\n"
           "\n"
           "Exit status: 0 the run ended with success; 1 a step reported a failure or some company was\n"
           "not completed, or the run stopped early (for instance when the system database cannot be\n"
           "opened, another run holds the installation, or SIGTERM, SIGINT or SIGHUP asked it to stop at\n"
           "its next safe point); 2 nothing was done: bad arguments or settings, a day outside " +
           opening +
           ", or no display for the window.\n"
           "\n"
           "Settings: environment variables, or KEY=value lines of the same names in the user's\n"
           "$XDG_CONFIG_HOME/riapri.conf (else ~/.config/riapri.conf) and in /etc/riapri.conf; the\n"
           "environment wins over the user's file, which wins over the system file.\n"
           "  RIAPRI_DRIVE_C          host folder standing for drive C: (default\n"
           "                          $XDG_DATA_HOME/riapri/drive_c, else ~/.local/share/riapri/drive_c)\n"
           "  RIAPRI_DRIVE_<letter>   host folder standing for that drive, e.g. RIAPRI_DRIVE_S=/mnt/s\n"
           "  RIAPRI_SHARE            one network share per line, \\\\server\\share=/host/folder (names\n"
           "                          matched without regard to case)\n"
           "  RIAPRI_DB_PASSWORD      password of the suite's database user (default: the suite's own)\n"
           "  RIAPRI_WINDOWS_VERSION  Windows version as platform.major.minor, e.g. 2.6.1 for Windows 7;\n"
           "                          it chooses the program-files folder name (default: none, which\n"
           "                          gives Programmi)\n"
           "  RIAPRI_TODAY            the date to take as today, YYYY-MM-DD, for a rehearsal on a copy\n"
           "                          of the data (default: the system date)\n"
           "  RIAPRI_CLOSING_YEAR     the fiscal year to close, four digits; the next one is opened\n"
           "                          (default: " +
           (DefaultClosingYearFollowsToday ? "the year before today's, now " + defaultYear : defaultYear) + ")\n";
}

int runUnattended(const std::vector<std::string>& arguments, const Clock& clock, std::ostream& out, std::ostream& err) {
    CommandLine commandLine;
    FiscalYears years;
    try {
        commandLine = readCommandLine(arguments);
        years = fiscalYears(installedSettings(), clock);
    } catch (const Error& bad) {
        err << "riapri: " << bad.description() << " (see riapri --help)\n";
        return CannotStart;
    }
    return runUnattended(commandLine, years, clock, out, err);
}

int runUnattended(const CommandLine& commandLine, const FiscalYears& years, const Clock& clock, std::ostream& out,
                  std::ostream& err) {
    if (!withinOpeningYear(clock.now(), years)) {
        err << "riapri: today (" << clock.now().dateOnly().toStorage().substr(0, 10) << ") is not within fiscal year "
            << years.opening() << ": the run is possible only from 1 January to 31 December " << years.opening()
            << ". Nothing was changed.\n";
        return CannotStart;
    }

    ConsoleOperator ui(out);
    RunContext ctx(ui, clock, years);
    ctx.programFilesName = programFilesFolder(windowsVersionName());
    try {
        report::ReportSummary summary;
        const RunOutcome outcome = runReopening(ctx, commandLine.options(), &summary);
        if (!summary.safetyCopy.empty()) {
            out << "summary: companies opened " << summary.opened << ", passed over " << summary.passedOver
                << ", failed " << summary.failed
                << (summary.stopped ? ", not treated " + std::to_string(summary.notReached) + " (run stopped)" : "")
                << "\n"
                << "summary: articles carried " << summary.articlesCarried << "\n"
                << "summary: safety copy " << summary.safetyCopy << "\n"
                << "summary: report "
                << (summary.reportPath.empty() ? "not written: " + summary.problem : summary.reportPath) << std::endl;
        }
        return outcome == RunOutcome::Completed ? Success : Failure;
    } catch (const ApplicationEnded&) {
        return Failure;
    } catch (const std::exception& failure) {
        // As in the window: a failure that gets past the run's own traps is reported, not lost.
        reportError(ctx, "cmd_Click", failure);
        return Failure;
    }
}

}  // namespace riapri
