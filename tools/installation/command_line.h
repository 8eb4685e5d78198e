#pragma once

#include <string>
#include <vector>

#include "installation.h"

// The arguments of the program make-installation.
namespace riapri::installation {

struct CommandLine {
    bool help = false;
    Options options;
};

// `arguments` leaves out the program name. Raises riapri::Error (InvalidArgument) naming the
// bad argument; the options are checked as makeInstallation would check them.
CommandLine parseCommandLine(const std::vector<std::string>& arguments);

std::string usage();

}  // namespace riapri::installation
