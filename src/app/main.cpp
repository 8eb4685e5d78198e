#include <unistd.h>
#include <iostream>
#include <string>
#include <vector>

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QMessageBox>
#include <QTimer>
#include <QTranslator>

#include "app/console/command_line.h"
#include "app/console/preview.h"
#include "app/console/recarry_console.h"
#include "app/console/recarry_preview.h"
#include "app/console/restore.h"
#include "app/console/unattended.h"
#include "app/console/undo_console.h"
#include "app/window/frm_riapri.h"
#include "platform/error.h"
#include "riapri/version.h"
#include "riapri/years.h"
#include "run/configured_clock.h"
#include "run/fiscal_years.h"
#include "run/settings.h"
#include "run/startup_settings.h"
#include "run/stop_request.h"
#include "run/translation.h"

namespace {

constexpr int CannotStart = 2;

// Today's year for the help text: the date setting when it is a date, else the system's.
int todaysYear(const riapri::Clock& clock) {
    try {
        return clock.now().year;
    } catch (const riapri::Error&) {
        return riapri::SystemClock().now().year;
    }
}

// The years the help text names: those a run would take, or the build's default where the
// settings do not give a valid year (the run then refuses to start and says why).
riapri::FiscalYears yearsForHelp(const riapri::Clock& clock) {
    try {
        return riapri::fiscalYears(riapri::installedSettings(), clock);
    } catch (const riapri::Error&) {
        return riapri::FiscalYears{riapri::defaultClosingYear(riapri::BuiltClosingYear, todaysYear(clock))};
    }
}

}  // namespace

int main(int argc, char* argv[]) {
    riapri::startTranslations();
    riapri::CommandLine commandLine;
    try {
        commandLine = riapri::readCommandLine(std::vector<std::string>(argv + 1, argv + argc));
    } catch (const riapri::Error& bad) {
        std::cerr << riapri::translated("riapri: {1} (see riapri --help)", {bad.description()}) << "\n";
        return CannotStart;
    }
    const riapri::ConfiguredClock clock;
    if (commandLine.mode == riapri::CommandLine::Mode::Help) {
        std::cout << riapri::usageText(yearsForHelp(clock), todaysYear(clock));
        return 0;
    }
    if (commandLine.mode == riapri::CommandLine::Mode::Version) {
        std::cout << "riapri " << riapri::Version << "\n";
        return 0;
    }
    const std::vector<std::string> problems = riapri::applyInstalledSettings();
    for (const std::string& warning : riapri::installedSettings().warnings()) {
        std::cerr << riapri::translated("riapri: warning: {1}", {warning}) << "\n";
    }
    // The years of this run, fixed once here and handed to every part of it.
    riapri::FiscalYears years;
    std::string problem;
    try {
        years = riapri::fiscalYears(riapri::installedSettings(), clock);
        problem = riapri::startupProblem(commandLine);
    } catch (const riapri::Error& malformed) {
        problem = malformed.description();
    }
    if (!problem.empty()) {
        std::cerr << "riapri: " << problem << "\n";
        return CannotStart;
    }
    if (!problems.empty()) {
        std::string text;
        for (const std::string& each : problems) {
            std::cerr << "riapri: " << each << "\n";
            text += each + "\n";
        }
        // From a desktop launcher nobody reads standard error: the window's mode says it in a box.
        if (commandLine.mode == riapri::CommandLine::Mode::Window) {
            QApplication application(argc, argv);
            QMessageBox::critical(nullptr, QStringLiteral("riapri"), QString::fromStdString(text));
        }
        return CannotStart;
    }

    // A closed standard output never ends a run; a termination request ends it at a safe point.
    riapri::installStopSignals();
    // The unattended mode needs no display: no Qt application is made at all.
    if (commandLine.mode == riapri::CommandLine::Mode::Unattended) {
        return riapri::runUnattended(commandLine, years, clock, std::cout, std::cerr);
    }
    if (commandLine.mode == riapri::CommandLine::Mode::Preview && commandLine.recarry) {
        return riapri::runRecarryPreview(commandLine.options(), commandLine.companies, commandLine.json, years, clock,
                                         std::cout, std::cerr);
    }
    if (commandLine.mode == riapri::CommandLine::Mode::Preview) {
        return riapri::runPreview(commandLine.options(), commandLine.json, years, clock, std::cout, std::cerr);
    }
    if (commandLine.mode == riapri::CommandLine::Mode::Recarry) {
        return riapri::runRecarryConsole(commandLine, years, clock, std::cin, isatty(STDIN_FILENO) == 1, std::cout,
                                         std::cerr);
    }
    if (commandLine.mode == riapri::CommandLine::Mode::UndoOpening) {
        return riapri::runUndoOpeningConsole(commandLine, years, clock, std::cin, isatty(STDIN_FILENO) == 1, std::cout,
                                             std::cerr);
    }
    if (commandLine.mode == riapri::CommandLine::Mode::Restore) {
        const riapri::RestoreCommand command{commandLine.copy, commandLine.yes, commandLine.options(), years,
                                             commandLine.companies.empty() ? 0 : commandLine.companies.front()};
        return riapri::runRestore(command, clock, std::cin, isatty(STDIN_FILENO) == 1, std::cout, std::cerr);
    }

    QApplication application(argc, argv);
    // The toolkit's own texts (a text box's menu, for one) in Italian like the rest of the window,
    // whatever the desktop's language, where Qt's translations are installed.
    QTranslator toolkitTexts;
    if (toolkitTexts.load(QLocale(QLocale::Italian, QLocale::Italy), QStringLiteral("qtbase"), QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        QApplication::installTranslator(&toolkitTexts);
    }
    riapri::FrmRiapri window(clock, years);
    window.show();
    // A termination request while the window waits closes it; during a run, the run stops at its
    // next safe point first, and the window closes once it has.
    QTimer stopWatch;
    QObject::connect(&stopWatch, &QTimer::timeout, [&window] {
        if (riapri::stopRequested() && !window.runInProgress()) QApplication::quit();
    });
    stopWatch.start(200);
    return QApplication::exec();
}
