// A whole run through the real window (offscreen, every message box answered at once) against the
// unattended run, on two copies of one generated installation: the window's own cost on top of
// the run's. Each run goes in a process of its own, so that its peak memory is its own.
//
//   window_run_bench [--companies N] [--articles N] [--movements N] [--rounds N]
//
// Prints the time and peak resident memory of each run and the ratio of the fastest of each kind;
// with several rounds the order of the two runs alternates. Goals: the
// window's run at most 1.2 times the unattended one, under 300 MB; the unattended run under
// 200 MB. Default: 2 companies x 2,000 articles x 20,000 movements; the full-run benchmark's large
// installation is --companies 10 --articles 20000 --movements 200000. Documents and due dates
// follow the movements, with two older years per company, as in bench/full_run.sh.

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QAbstractItemModel>
#include <QApplication>
#include <QEventLoop>
#include <QListView>
#include <QPushButton>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <optional>
#include <string>

#include "app/console/unattended.h"
#include "app/window/frm_riapri.h"
#include "installation/installation.h"
#include "platform/fs/windows_path.h"
#include "support/fixed_clock.h"
#include "support/scratch_folder.h"
#include "support/test_years.h"

namespace {

using namespace riapri;

struct Measure {
    double seconds;
    double peakMegabytes;
    int status;
};

// Runs `work` in a child process with drive C: at `driveC`; its time and peak memory.
Measure inChild(const std::filesystem::path& driveC, const std::function<int()>& work) {
    // Nothing left to flush from the copies made before: a run's own flushes wait for every dirty
    // page of the file system, and would time those copies rather than the run.
    sync();
    const auto start = std::chrono::steady_clock::now();
    const pid_t child = fork();
    if (child == 0) {
        setenv("RIAPRI_DRIVE_C", driveC.c_str(), 1);
        fs::PathMap map = fs::pathMap();
        map.drives['C'] = driveC;
        fs::setPathMap(std::move(map));
        std::_Exit(work());
    }
    int status = 0;
    rusage usage{};
    wait4(child, &status, 0, &usage);
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
    return {elapsed.count(), static_cast<double>(usage.ru_maxrss) / 1024.0,
            WIFEXITED(status) ? WEXITSTATUS(status) : -1};
}

int argument(int argc, char** argv, const std::string& name, int fallback) {
    for (int i = 1; i + 1 < argc; ++i) {
        if (argv[i] == name) return std::atoi(argv[i + 1]);
    }
    return fallback;
}

// The unattended run on a copy of the installation.
Measure unattendedRun(const std::filesystem::path& driveC, const Clock& clock) {
    return inChild(driveC, [&] {
        // Written out as a terminal or a file would take it, not kept in memory.
        std::ofstream out("/dev/null");
        std::ofstream err("/dev/null");
        return runUnattended(std::vector<std::string>{"--unattended"}, clock, out, err);
    });
}

// The run through the window on a copy of the installation; `entries` gets the event list's size.
Measure windowRun(const std::filesystem::path& driveC, const Clock& clock, long& entries) {
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0) return {0, 0, -1};
    const Measure window = inChild(driveC, [&] {
        close(pipeEnds[0]);
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
        int qtArgc = 1;
        char name[] = "window_run_bench";
        char* qtArgv[] = {name, nullptr};
        QApplication application(qtArgc, qtArgv);
        FrmRiapri frm(clock, test::TestYears, [](const std::string&, MessageStyle style, const std::string&) {
            return style == MessageStyle::YesNoExclamation ? MessageAnswer::Yes : MessageAnswer::Ok;
        });
        frm.show();
        // The run works on its own thread: the window's loop turns until the window says it is over.
        QEventLoop over;
        QObject::connect(&frm, &FrmRiapri::operationOver, &over, &QEventLoop::quit);
        frm.findChild<QPushButton*>("cmd")->click();
        over.exec();
        const long rows = frm.findChild<QListView*>("lstEventi")->model()->rowCount();
        if (write(pipeEnds[1], &rows, sizeof rows) != sizeof rows) return 1;
        return 0;
    });
    close(pipeEnds[1]);
    if (read(pipeEnds[0], &entries, sizeof entries) != sizeof entries) entries = -1;
    close(pipeEnds[0]);
    return window;
}

void print(const char* what, const Measure& measure) {
    std::printf("%-15s %8.2f s  peak %7.1f MB  exit %d\n", what, measure.seconds, measure.peakMegabytes,
                measure.status);
}

}  // namespace

int main(int argc, char** argv) {
    installation::Options options;
    const int companies = argument(argc, argv, "--companies", 2);
    options.companies.clear();
    for (int n = 1; n <= companies; ++n) options.companies.push_back(n);
    options.articles = argument(argc, argv, "--articles", 2000);
    options.movements = argument(argc, argv, "--movements", 20000);
    options.documents = options.movements / 200 + 3;
    options.dueDates = options.movements / 100 + 8;
    options.olderYears = 2;
    const int rounds = std::max(1, argument(argc, argv, "--rounds", 1));

    const test::ScratchFolder work("riapri-window-bench");
    const std::filesystem::path original = work.path() / "original";
    options.driveC = original;
    std::filesystem::create_directories(original);
    installation::makeInstallation(options);
    std::cout << "installation: " << companies << " companies x " << options.articles << " articles x "
              << options.movements << " movements, " << rounds << " round(s)" << std::endl;

    const test::FixedClock clock(DateTime{test::TestYears.opening(), 3, 5, 10, 30, 15, false});
    const auto freshCopy = [&] {
        const std::filesystem::path drive = work.path() / "run";
        std::filesystem::remove_all(drive);
        std::filesystem::copy(original, drive, std::filesystem::copy_options::recursive);
        return drive;
    };

    // Rounds alternate which run goes first, so that neither always meets the machine as the
    // other left it; the fastest of each kind is compared.
    std::optional<Measure> bestUnattended, bestWindow;
    long entries = 0;
    bool failed = false;
    for (int round = 0; round < rounds; ++round) {
        for (const bool windowTurn : {round % 2 == 1, round % 2 == 0}) {
            const Measure measure =
                windowTurn ? windowRun(freshCopy(), clock, entries) : unattendedRun(freshCopy(), clock);
            print(windowTurn ? "window run:" : "unattended run:", measure);
            failed = failed || measure.status != 0;
            std::optional<Measure>& best = windowTurn ? bestWindow : bestUnattended;
            if (!best || measure.seconds < best->seconds) best = measure;
        }
    }
    std::printf("event list entries: %ld\n", entries);
    std::printf(
        "window / unattended: %.2f (goal: at most 1.20); peak memory window %.1f MB (goal: under 300 MB), "
        "unattended %.1f MB (goal: under 200 MB)\n",
        bestWindow->seconds / bestUnattended->seconds, bestWindow->peakMegabytes, bestUnattended->peakMegabytes);
    return failed ? 1 : 0;
}
