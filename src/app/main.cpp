#include <iostream>
#include <string>
#include <vector>

#include <QApplication>

#include "app/console/unattended.h"
#include "app/run/configured_clock.h"
#include "app/window/frm_riapri.h"

namespace {

bool has(const std::vector<std::string>& arguments, const char* wanted) {
    for (const std::string& argument : arguments) {
        if (argument == wanted) return true;
    }
    return false;
}

}  // namespace

int main(int argc, char* argv[]) {
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    if (has(arguments, "--help")) {
        std::cout << riapri::usageText();
        return 0;
    }
    const riapri::ConfiguredClock clock;
    // The unattended mode needs no display: no Qt application is made at all.
    if (has(arguments, "--unattended")) return riapri::runUnattended(arguments, clock, std::cout, std::cerr);

    QApplication application(argc, argv);
    riapri::FrmRiapri window(clock);
    window.show();
    return QApplication::exec();
}
