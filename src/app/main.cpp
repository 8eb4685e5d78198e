#include <unistd.h>
#include <cstdlib>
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
#include "app/console/restore.h"
#include "app/console/unattended.h"
#include "app/window/frm_riapri.h"
#include "platform/error.h"
#include "riapri/version.h"
#include "riapri/years.h"
#include "run/configured_clock.h"
#include "run/settings.h"
#include "run/startup_settings.h"
#include "run/stop_request.h"

namespace {

constexpr int CannotStart = 2;

}  // namespace

int main(int argc, char* argv[]) {
    riapri::CommandLine commandLine;
    try {
        commandLine = riapri::readCommandLine(std::vector<std::string>(argv + 1, argv + argc));
    } catch (const riapri::Error& bad) {
        std::cerr << "riapri: " << bad.description() << " (see riapri --help)\n";
        return CannotStart;
    }
    if (commandLine.mode == riapri::CommandLine::Mode::Help) {
        std::cout << riapri::usageText();
        return 0;
    }
    if (commandLine.mode == riapri::CommandLine::Mode::Version) {
        std::cout << "riapri " << riapri::Version << "\n";
        return 0;
    }
    const std::vector<std::string> problems = riapri::applyInstalledSettings();
    // The fiscal years are fixed before main, from the environment. A year given only by a
    // settings file (or, where the default year follows the calendar, a date to take as today)
    // is put there and the program starts again, so that every part of it sees the same year.
    std::vector<const char*> yearSettings{riapri::ClosingYearSetting};
    if (riapri::DefaultClosingYearFollowsToday) yearSettings.push_back(riapri::TodaySetting);
    bool again = false;
    for (const char* name : yearSettings) {
        if (const char* given = std::getenv(name); given && *given) continue;
        const std::string fromFiles = riapri::setting(name, "");
        if (fromFiles.empty()) continue;
        ::setenv(name, fromFiles.c_str(), 1);
        again = true;
    }
    if (again) {
        ::execv("/proc/self/exe", argv);
        // Without /proc: the program by the path it was started with, never another one found
        // on the PATH.
        if (std::string(argv[0]).find('/') != std::string::npos) ::execv(argv[0], argv);
        std::cerr << "riapri: cannot start again with the year or date of the settings files\n";
        return CannotStart;
    }
    for (const std::string& warning : riapri::installedSettings().warnings()) {
        std::cerr << "riapri: warning: " << warning << "\n";
    }
    if (const std::string problem = riapri::startupProblem(commandLine); !problem.empty()) {
        std::cerr << "riapri: " << problem << "\n";
        return CannotStart;
    }
    if (!problems.empty()) {
        std::string text;
        for (const std::string& problem : problems) {
            std::cerr << "riapri: " << problem << "\n";
            text += problem + "\n";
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
    const riapri::ConfiguredClock clock;
    // The unattended mode needs no display: no Qt application is made at all.
    if (commandLine.mode == riapri::CommandLine::Mode::Unattended) {
        return riapri::runUnattended(commandLine, clock, std::cout, std::cerr);
    }
    if (commandLine.mode == riapri::CommandLine::Mode::Preview) {
        return riapri::runPreview(commandLine.sourceIndex, commandLine.zeta, commandLine.json, clock, std::cout,
                                  std::cerr);
    }
    if (commandLine.mode == riapri::CommandLine::Mode::Restore) {
        const riapri::RestoreRequest request{commandLine.copy, commandLine.yes, commandLine.sourceIndex,
                                             commandLine.zeta};
        return riapri::runRestore(request, clock, std::cin, isatty(STDIN_FILENO) == 1, std::cout, std::cerr);
    }

    QApplication application(argc, argv);
    // The toolkit's own texts (a text box's menu, for one) in Italian like the rest of the window,
    // whatever the desktop's language, where Qt's translations are installed.
    QTranslator toolkitTexts;
    if (toolkitTexts.load(QLocale(QLocale::Italian, QLocale::Italy), QStringLiteral("qtbase"), QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        QApplication::installTranslator(&toolkitTexts);
    }
    riapri::FrmRiapri window(clock);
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
