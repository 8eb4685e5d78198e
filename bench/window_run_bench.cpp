// A whole run through the window (offscreen), with the message boxes answered by a script: the
// window's own cost on top of the run's, which grows with the number of progress texts the event
// list receives.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QListWidget>
#include <QPushButton>

#include <cstdlib>
#include <string>

#include "app/window/frm_riapri.h"
#include "installation/installation.h"
#include "run/settings.h"
#include "riapri/years.h"
#include "support/fixed_clock.h"
#include "support/scratch_folder.h"

namespace {

using namespace riapri;

void BM_RunThroughTheWindow(benchmark::State& state) {
    const int articles = static_cast<int>(state.range(0));
    const test::FixedClock clock(DateTime{OpeningYear, 3, 5, 10, 30, 15, false});
    long entries = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const test::ScratchFolder drive("riapri-window-bench");
        setenv("RIAPRI_DRIVE_C", drive.path().c_str(), 1);
        installation::Options options;
        options.driveC = drive.path();
        options.articles = articles;
        options.movements = articles * 20;
        installation::makeInstallation(options);
        FrmRiapri window(clock, [](const std::string&, MsgStyle style, const std::string&) {
            return style == MsgStyle::YesNoExclamation ? MsgAnswer::Yes : MsgAnswer::Ok;
        });
        window.show();
        state.ResumeTiming();

        window.findChild<QPushButton*>("cmd")->click();

        state.PauseTiming();
        entries = window.findChild<QListWidget*>("lstEventi")->count();
        state.ResumeTiming();
    }
    state.counters["articles"] = articles;
    state.counters["event_list_entries"] = static_cast<double>(entries);
}
BENCHMARK(BM_RunThroughTheWindow)->Arg(500)->Arg(2000)->Arg(8000)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", riapri::setting("QT_QPA_PLATFORM", "offscreen").c_str(), 1);
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
