#include "support/process_run.h"

#include <sys/wait.h>
#include <cstdio>

#include "support/runtime_folder.h"

namespace riapri::test {

Finished runProcess(const std::string& environment, const std::string& program, const std::string& arguments) {
    provideRuntimeFolder();
    const std::string command = "env " + environment + " '" + program + "' " + arguments + " </dev/null 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return {-1, "cannot start " + program};
    std::string output;
    char buffer[4096];
    for (std::size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) output.append(buffer, n);
    const int status = pclose(pipe);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, output};
}

}  // namespace riapri::test
