#include "app/console/command_line.h"

#include <algorithm>
#include <cstdlib>

#include "run/configured_clock.h"
#include "platform/error.h"
#include "platform/error_codes.h"
#include "platform/text/vb_text.h"

namespace riapri {

namespace {

int sourceIndex(const std::string& source) {
    if (text::sameName(source, "LOCAL")) return 0;
    if (text::sameName(source, "SERVER")) return 1;
    throw Error(errc::InvalidArgument, "--source takes LOCAL or SERVER, not " + source);
}

bool set(const char* variable) {
    const char* value = std::getenv(variable);
    return value && *value;
}

}  // namespace

CommandLine readCommandLine(const std::vector<std::string>& arguments) {
    CommandLine read;
    if (std::find(arguments.begin(), arguments.end(), "--help") != arguments.end()) {
        read.mode = CommandLine::Mode::Help;
        return read;
    }
    if (std::find(arguments.begin(), arguments.end(), "--version") != arguments.end()) {
        read.mode = CommandLine::Mode::Version;
        return read;
    }
    bool runOptions = false;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        if (argument == "--unattended") {
            read.mode = CommandLine::Mode::Unattended;
        } else if (argument == "--zeta") {
            read.zeta = true;
            runOptions = true;
        } else if (argument == "--source") {
            if (i + 1 == arguments.size()) throw Error(errc::InvalidArgument, "--source needs LOCAL or SERVER after it");
            read.sourceIndex = sourceIndex(arguments[++i]);
            runOptions = true;
        } else {
            throw Error(errc::InvalidArgument, "unknown argument " + argument);
        }
    }
    if (runOptions && read.mode != CommandLine::Mode::Unattended) {
        throw Error(errc::InvalidArgument,
                    "--source and --zeta go with --unattended; in the window, choose them on the window itself");
    }
    return read;
}

std::string startupProblem(const CommandLine& commandLine) {
    try {
        todaySetting();
    } catch (const Error& malformed) {
        return malformed.description();
    }
    if (commandLine.mode == CommandLine::Mode::Window && !set("QT_QPA_PLATFORM") && !set("DISPLAY") &&
        !set("WAYLAND_DISPLAY")) {
        return "there is no display to show the window on (DISPLAY is not set); riapri --unattended runs "
               "without the window";
    }
    return {};
}

}  // namespace riapri
