#pragma once

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <string>

#include "support/file_bytes.h"
#include "support/process_run.h"
#include "support/program_process.h"
#include "support/run_fixture.h"

namespace riapri::test {

#ifdef RIAPRI_PROGRAM
// Runs of the program itself on the fixture's installation, on the fixture's day.
class ProgramRun : public RunFixture {
protected:
    std::map<std::string, std::string> settings(const std::map<std::string, std::string>& more = {}) const {
        std::map<std::string, std::string> all{{"RIAPRI_DRIVE_C", drive.root().string()},
                                               {"RIAPRI_TODAY", std::to_string(test::TestYears.opening()) + "-03-05"},
                                               {"QT_QPA_PLATFORM", "offscreen"}};
        for (const auto& [name, value] : more) all[name] = value;
        return all;
    }
    // The program with `arguments` (as a shell reads them) to its end, standard input from
    // /dev/null, on the fixture's day unless `more` names another one.
    Finished command(const std::string& arguments, const std::map<std::string, std::string>& more = {}) const {
        std::string environment;
        for (const auto& [name, value] : settings(more)) environment += name + "='" + value + "' ";
        return runProcess(environment, RIAPRI_PROGRAM, arguments);
    }
    // A run to its end.
    std::unique_ptr<ProgramProcess> runToEnd(const std::map<std::string, std::string>& more = {}) const {
        auto process =
            std::make_unique<ProgramProcess>(RIAPRI_PROGRAM, std::vector<std::string>{"--unattended"}, settings(more));
        process->wait();
        return process;
    }
};
#endif

}  // namespace riapri::test
