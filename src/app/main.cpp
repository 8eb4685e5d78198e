#include <iostream>
#include <string>
#include <vector>

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include "app/console/command_line.h"
#include "app/console/unattended.h"
#include "run/configured_clock.h"
#include "app/window/frm_riapri.h"
#include "platform/error.h"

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
    if (const std::string problem = riapri::startupProblem(commandLine); !problem.empty()) {
        std::cerr << "riapri: " << problem << "\n";
        return CannotStart;
    }

    const riapri::ConfiguredClock clock;
    // The unattended mode needs no display: no Qt application is made at all.
    if (commandLine.mode == riapri::CommandLine::Mode::Unattended) {
        return riapri::runUnattended(commandLine, clock, std::cout, std::cerr);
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
    return QApplication::exec();
}
