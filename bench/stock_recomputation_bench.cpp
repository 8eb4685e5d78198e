// Recomputes the stock of a generated company of 5000 articles and 200000 stock movements and
// prints the articles recomputed per second, without and with the stock as stored before each
// article's rewrite captured for the report (as the run does on each closing year). The same pass also runs, once per
// company, on each opening-year archive, so this is the bulk of a run's database work.
//
//   stock_recomputation_bench [--benchmark_...]
//   RIAPRI_BENCH_ARTICLES, RIAPRI_BENCH_MOVEMENTS: the size of the company (default 5000, 200000)

#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <filesystem>
#include <stdexcept>
#include <string>

#include "installation/installation.h"
#include "platform/db/connection.h"
#include "run/layout.h"
#include "run/run_context.h"
#include "run/settings.h"
#include "run/startup_settings.h"
#include "stock/stock_recomputation.h"
#include "support/fixed_clock.h"
#include "support/scratch_folder.h"
#include "support/test_years.h"

namespace {

using namespace riapri;

const std::string Root = "C:\\Program Files (x86)\\Terval\\Struvia\\";

// The operator of a pass nobody watches: every message box answered OK.
class QuietOperator : public Operator {
public:
    MessageAnswer messageBox(const std::string&, MessageStyle, const std::string&) override {
        return MessageAnswer::Ok;
    }
    void showProgressText(const std::string&) override {}
    void appendEvent(const std::string&) override {}
    void setPointer(Pointer) override {}
    void yield() override {}
    void requestClose() override {}
    void endApplication() override {}
};

// A temporary folder standing for drive C: while the benchmark runs.
class ScratchDrive {
public:
    ScratchDrive() {
        setenv("RIAPRI_DRIVE_C", root().c_str(), 1);
        riapri::applyInstalledSettings();  // the path map follows the setting
    }
    const std::filesystem::path& root() const { return folder_.path(); }

private:
    riapri::test::ScratchFolder folder_{"riapri-bench"};
};

int sizeSetting(const char* name, int defaultValue) { return std::stoi(setting(name, std::to_string(defaultValue))); }

// The pass as the run makes it on a closing year (`withCorrection`), reading each article's stock as
// stored right before rewriting it, or as it makes it on an opening year, without that reading.
void recompute(benchmark::State& state, bool withCorrection) {
    ScratchDrive drive;
    installation::Options options;
    options.driveC = drive.root();
    options.installationRoot = Root;
    options.articles = sizeSetting("RIAPRI_BENCH_ARTICLES", 5000);
    options.movements = sizeSetting("RIAPRI_BENCH_MOVEMENTS", 200000);
    installation::makeInstallation(options);

    QuietOperator ui;
    test::FixedClock clock;
    RunContext ctx(ui, clock, test::TestYears);
    ctx.options.log = false;
    db::Connection archive;
    archive.Open(layout::companyArchiveConnectionString(Root, 1, test::TestYears.closing,
                                                        layout::workgroupFile(true, "Programmi")));

    for (auto _ : state) {
        // The run recomputes the closing year inside one transaction; so does the benchmark.
        archive.BeginTrans();
        stock::StockCorrection correction;
        const Recomputation result =
            recomputeStock(ctx, archive, nullptr, &stock::MovementTotals::sum, withCorrection ? &correction : nullptr);
        archive.CommitTrans();
        benchmark::DoNotOptimize(result);
        benchmark::DoNotOptimize(correction);
    }
    state.counters["articles"] = options.articles;
    state.counters["movements"] = options.movements;
    state.counters["articles_per_second"] = benchmark::Counter(
        static_cast<double>(options.articles) * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_StockRecomputation(benchmark::State& state) { recompute(state, false); }
void BM_StockRecomputationWithCorrection(benchmark::State& state) { recompute(state, true); }

BENCHMARK(BM_StockRecomputation)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_StockRecomputationWithCorrection)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
