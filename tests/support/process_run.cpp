#include "support/process_run.h"

#include <sys/wait.h>
#include <cstdio>

#include "support/runtime_folder.h"

namespace riapri::test {

Finished runProcess(const std::string& environment, const std::string& program, const std::string& arguments) {
    provideRuntimeFolder();
    // The program's own messages in English, whatever the language of the machine running the tests,
    // unless `environment` chooses another language.
    const std::string command =
        "env LANGUAGE= LC_ALL=C.UTF-8 " + environment + " '" + program + "' " + arguments + " </dev/null 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return {-1, "cannot start " + program};
    std::string output;
    char buffer[4096];
    for (std::size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) output.append(buffer, n);
    const int status = pclose(pipe);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, output};
}

}  // namespace riapri::test
