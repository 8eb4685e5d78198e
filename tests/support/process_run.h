#pragma once

#include <string>

namespace riapri::test {

struct Finished {
    int status;       // the exit status; 128 + the signal when a signal ended the program, as the shell tells it
    std::string out;  // standard output and standard error together
};

// Runs a program as its own process with extra environment settings ("NAME='value' ..."),
// standard input from /dev/null, and waits for it. The program speaks English (LC_ALL=C.UTF-8)
// unless the settings choose another language.
Finished runProcess(const std::string& environment, const std::string& program, const std::string& arguments);

}  // namespace riapri::test
