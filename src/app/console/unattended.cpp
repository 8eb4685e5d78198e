#include "app/console/unattended.h"

#include <ostream>

#include "app/console/console_operator.h"
#include "app/driver/run_driver.h"
#include "app/run/os_name.h"
#include "app/run/run_context.h"
#include "app/run/window_load.h"
#include "riapri/years.h"

namespace riapri {

namespace {
constexpr int Success = 0;
constexpr int Failure = 1;
constexpr int CannotStart = 2;

struct Arguments {
    int sourceIndex = 0;
    bool zeta = false;
};

bool parse(const std::vector<std::string>& arguments, Arguments& parsed, std::ostream& err) {
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        if (argument == "--unattended") continue;
        if (argument == "--zeta") {
            parsed.zeta = true;
        } else if (argument == "--source" && i + 1 < arguments.size()) {
            const std::string& source = arguments[++i];
            if (source == "LOCAL") {
                parsed.sourceIndex = 0;
            } else if (source == "SERVER") {
                parsed.sourceIndex = 1;
            } else {
                err << "riapri: --source takes LOCAL or SERVER, not " << source << "\n";
                return false;
            }
        } else {
            err << "riapri: unknown argument " << argument << " (see riapri --help)\n";
            return false;
        }
    }
    return true;
}
}  // namespace

std::string usageText() {
    const std::string closing = std::to_string(ClosingYear);
    const std::string opening = std::to_string(OpeningYear);
    return "Usage: riapri                 open the window\n"
           "       riapri --unattended [--source LOCAL|SERVER] [--zeta]\n"
           "       riapri --help\n"
           "\n"
           "Opens fiscal year " + opening + " for every company whose " + closing +
           " archive exists: a dated safety copy\n"
           "of the data folder, each company's " + opening + " archive copied from " + closing +
           ", stock recomputed from\n"
           "the stock movements, the new archive emptied of last year's movements, documents and old\n"
           "due dates, counters reset, and one opening stock movement per article and depot.\n"
           "\n"
           "--unattended  run without the window, as if the operator pressed the run button, answering\n"
           "              Yes to the confirmation and OK to every other message. Prints one line per\n"
           "              progress text ('progress: ' + text) and per message ('message: ' + text) on\n"
           "              standard output, in the order they happen.\n"
           "--source      LOCAL (the default): the installation in the program-files folder;\n"
           "              SERVER: the installation root stored in the system database.\n"
           "--zeta        the older layout c:\\<program files>\\Struvia\\ (LOCAL source only).\n"
           "\n"
           "The run is possible only from 1 January to 31 December " + opening + ".\n"
           "Exit status: 0 the run ended with success; 1 a step reported a failure or the run stopped\n"
           "early; 2 the run could not start (bad arguments, or outside " + opening + ").\n"
           "\n"
           "Settings (environment variables):\n"
           "  RIAPRI_DRIVE_C          host folder standing for drive C: (default\n"
           "                          $XDG_DATA_HOME/riapri/drive_c or ~/.local/share/riapri/drive_c)\n"
           "  RIAPRI_DB_PASSWORD      password of the suite's database user (default: the suite's own)\n"
           "  RIAPRI_WINDOWS_VERSION  Windows version as platform.major.minor, e.g. 2.6.1; it chooses\n"
           "                          the program-files folder name\n"
           "  RIAPRI_TODAY            the date to take as today, as YYYY-MM-DD, for rehearsals on a copy\n";
}

int runUnattended(const std::vector<std::string>& arguments, const Clock& clock, std::ostream& out,
                  std::ostream& err) {
    Arguments parsed;
    if (!parse(arguments, parsed, err)) return CannotStart;
    if (!withinOpeningYear(clock.now())) {
        err << "riapri: today (" << clock.now().dateOnly().toStorage().substr(0, 10)
            << ") is not within fiscal year " << OpeningYear << ": the run is possible only from 1 January to 31 December "
            << OpeningYear << ". Nothing was changed.\n";
        return CannotStart;
    }

    ConsoleOperator ui(out, parsed.sourceIndex, parsed.zeta);
    RunContext ctx(ui, clock);
    ctx.CartellaProgrammi = programFilesFolder(NomeSistemaOperativo());
    try {
        return cmd_Click(ctx) == RunOutcome::Completed ? Success : Failure;
    } catch (const ApplicationEnded&) {
        return Failure;
    }
}

}  // namespace riapri
