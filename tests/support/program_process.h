#pragma once

#include <map>
#include <string>
#include <vector>

namespace riapri::test {

// The program itself (`riapri --unattended`) started as a child process with settings of its own,
// its standard output read into a text, so tests can stop it at chosen points, run two at once
// and see how it ended.
class ProgramProcess {
public:
    // Starts the program; the child's environment is this process's, in English (LC_ALL=C.UTF-8),
    // plus `settings`.
    ProgramProcess(const std::string& program, const std::vector<std::string>& arguments,
                   const std::map<std::string, std::string>& settings);
    ~ProgramProcess();
    ProgramProcess(const ProgramProcess&) = delete;
    ProgramProcess& operator=(const ProgramProcess&) = delete;

    // Waits until the child stops itself (SIGSTOP); false when it ended instead.
    bool waitUntilStopped();
    void resume();
    void signal(int number);
    // Reads the output up to a line that says `line`; false when the output ends first.
    bool waitForLine(const std::string& line);
    // Reads the whole output and waits for the end.
    void wait();

    bool exited() const { return exited_; }
    int exitStatus() const { return exitStatus_; }  // when exited()
    int killedBy() const { return killedBy_; }      // the signal that ended it, else 0
    const std::string& output() const { return output_; }

private:
    void record(int status);

    int pid_ = -1;
    int outputFd_ = -1;
    bool ended_ = false;
    bool exited_ = false;
    int exitStatus_ = -1;
    int killedBy_ = 0;
    std::string output_;
};

}  // namespace riapri::test
