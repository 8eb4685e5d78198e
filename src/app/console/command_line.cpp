#include "app/console/command_line.h"

#include <algorithm>
#include <cstdlib>

#include "platform/error.h"
#include "platform/error_codes.h"
#include "platform/text/vb_text.h"
#include "riapri/years.h"
#include "run/configured_clock.h"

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
    bool formatGiven = false;
    bool modeGiven = false;
    const auto setMode = [&](CommandLine::Mode mode, const std::string& argument) {
        if (modeGiven) throw Error(errc::InvalidArgument, argument + " cannot go with another mode");
        read.mode = mode;
        modeGiven = true;
    };
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        if (argument == "--unattended") {
            setMode(CommandLine::Mode::Unattended, argument);
        } else if (argument == "--preview") {
            setMode(CommandLine::Mode::Preview, argument);
        } else if (argument == "--restore") {
            setMode(CommandLine::Mode::Restore, argument);
            if (i + 1 < arguments.size() && arguments[i + 1].rfind("--", 0) != 0) read.copy = arguments[++i];
        } else if (argument == "--yes") {
            read.yes = true;
        } else if (argument == "--format") {
            if (i + 1 == arguments.size()) throw Error(errc::InvalidArgument, "--format needs text or json after it");
            const std::string& format = arguments[++i];
            if (format != "json" && format != "text")
                throw Error(errc::InvalidArgument, "--format takes text or json, not " + format);
            read.json = format == "json";
            formatGiven = true;
        } else if (argument == "--zeta") {
            read.zeta = true;
            runOptions = true;
        } else if (argument == "--source") {
            if (i + 1 == arguments.size())
                throw Error(errc::InvalidArgument, "--source needs LOCAL or SERVER after it");
            read.sourceIndex = sourceIndex(arguments[++i]);
            runOptions = true;
        } else {
            throw Error(errc::InvalidArgument, "unknown argument " + argument);
        }
    }
    if (runOptions && read.mode == CommandLine::Mode::Window) {
        throw Error(errc::InvalidArgument,
                    "--source and --zeta go with --unattended, --preview or --restore; in the window, choose them "
                    "on the window itself");
    }
    if (formatGiven && read.mode != CommandLine::Mode::Preview)
        throw Error(errc::InvalidArgument, "--format goes with --preview");
    if (read.yes && read.mode != CommandLine::Mode::Restore)
        throw Error(errc::InvalidArgument, "--yes goes with --restore");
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
