/*
 * Runs the program as a child started by posix_spawn, with its standard output on a pipe and its
 * standard error sent to /dev/null. The child's environment is this process's own, with LANGUAGE
 * emptied and LC_ALL set to C.UTF-8, and `settings` applied last so they can override both.
 * waitForLine and wait append what they read to output_. waitUntilStopped and wait reap the child
 * and keep how it ended through record. The destructor kills and reaps any child not yet seen to
 * end, and a child reported as stopped still counts as running.
 */
#include "support/program_process.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fcntl.h>

#include <cerrno>
#include <stdexcept>

#include "support/runtime_folder.h"

extern char** environ;

namespace riapri::test {

ProgramProcess::ProgramProcess(const std::string& program, const std::vector<std::string>& arguments,
                               const std::map<std::string, std::string>& settings) {
    provideRuntimeFolder();
    // A map, so a name given again replaces the earlier value and the texts come out sorted by
    // name.
    std::map<std::string, std::string> environment;
    for (char** entry = environ; *entry; ++entry) {
        const std::string text(*entry);
        const auto equals = text.find('=');
        if (equals != std::string::npos) environment[text.substr(0, equals)] = text.substr(equals + 1);
    }
    // The program's own messages in English, whatever the language of the machine running the tests.
    environment["LANGUAGE"] = "";
    environment["LC_ALL"] = "C.UTF-8";
    for (const auto& [name, value] : settings) environment[name] = value;
    std::vector<std::string> environmentTexts;
    for (const auto& [name, value] : environment) environmentTexts.push_back(name + "=" + value);

    std::vector<std::string> argumentTexts{program};
    argumentTexts.insert(argumentTexts.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    // argv and envp point into argumentTexts and environmentTexts, which must not change until
    // posix_spawn has copied them.
    for (auto& text : argumentTexts) argv.push_back(text.data());
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (auto& text : environmentTexts) envp.push_back(text.data());
    envp.push_back(nullptr);

    int pipeFds[2];
    // Both ends are close-on-exec; the dup2 onto standard output gives the child a copy without
    // that flag, so only that copy survives in the child.
    if (::pipe2(pipeFds, O_CLOEXEC) != 0) throw std::runtime_error("pipe");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    const int failed = ::posix_spawn(&pid_, program.c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipeFds[1]);
    outputFd_ = pipeFds[0];
    if (failed != 0) throw std::runtime_error("cannot start " + program);
}

ProgramProcess::~ProgramProcess() {
    // The child is killed and reaped so that no zombie is left; SIGCONT is also sent in case it
    // was left stopped.
    if (!ended_) {
        ::kill(pid_, SIGKILL);
        ::kill(pid_, SIGCONT);
        int status;
        ::waitpid(pid_, &status, 0);
    }
    if (outputFd_ >= 0) ::close(outputFd_);
}

void ProgramProcess::record(int status) {
    ended_ = true;
    exited_ = WIFEXITED(status);
    if (exited_) exitStatus_ = WEXITSTATUS(status);
    if (WIFSIGNALED(status)) killedBy_ = WTERMSIG(status);
}

bool ProgramProcess::waitUntilStopped() {
    int status;
    // WUNTRACED makes waitpid also report a stop; an interrupted call is retried.
    while (::waitpid(pid_, &status, WUNTRACED) < 0) {
        if (errno != EINTR) throw std::runtime_error("waitpid");
    }
    if (WIFSTOPPED(status)) return true;
    record(status);
    return false;
}

void ProgramProcess::resume() { ::kill(pid_, SIGCONT); }

void ProgramProcess::signal(int number) { ::kill(pid_, number); }

bool ProgramProcess::waitForLine(const std::string& line) {
    char byte;
    std::string current;
    for (;;) {
        // One byte at a time, so nothing past the matching line is taken from the pipe and a later
        // call can read on from there. A final line with no newline never matches.
        const ssize_t got = ::read(outputFd_, &byte, 1);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) return false;
        output_.push_back(byte);
        if (byte != '\n') {
            current.push_back(byte);
        } else if (current == line) {
            return true;
        } else {
            current.clear();
        }
    }
}

void ProgramProcess::wait() {
    char buffer[4096];
    for (;;) {
        const ssize_t got = ::read(outputFd_, buffer, sizeof buffer);
        if (got > 0) {
            output_.append(buffer, static_cast<std::size_t>(got));
            continue;
        }
        if (got < 0 && errno == EINTR) continue;
        break;
    }
    // A child already reaped by waitUntilStopped must not be waited for again.
    if (ended_) return;
    int status;
    while (::waitpid(pid_, &status, 0) < 0) {
        if (errno != EINTR) throw std::runtime_error("waitpid");
    }
    record(status);
}

}  // namespace riapri::test
