// The movement totals of one archive (stock::MovementTotals::sum) over 200,000 movements of
// 20,000 articles in depots 01 to 05, rows in no order of the codes, as a full-size closing year
// holds them; and the article-by-article lookups of the totals the write-back makes.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "db_bench_support.h"
#include "platform/db/connection.h"
#include "platform/sqlite/statement.h"
#include "stock/movement_totals.h"

using namespace riapri;

constexpr int kArticles = 20000;
constexpr int kMovements = 200000;

static const BenchArchive& movementsArchive() {
    static const BenchArchive archive([](sqlite::Database& db) {
        db.exec(kMovMagTable);
        sqlite::Statement insert(db, "INSERT INTO MOV_MAG (Progr_Mov_Mag, Dep, CodArt, Qta) VALUES (?, ?, ?, ?)");
        std::uint64_t state = 88172645463325252ULL;
        for (int i = 0; i < kMovements; ++i) {
            state ^= state << 13;
            state ^= state >> 7;
            state ^= state << 17;
            static constexpr const char* depots[] = {"01", "01", "02", "03", "04", "05"};
            insert.bind(1, static_cast<long long>(i));
            insert.bind(2, std::string_view(depots[state % 6]));
            insert.bind(3, articleCode(static_cast<int>((state >> 8) % kArticles)));
            insert.bind(4, static_cast<double>((state >> 24) % 200) / 4 - 10);
            insert.run();
            insert.reset();
        }
        db.exec("CREATE INDEX MOV_MAG_CodArt_Dep ON MOV_MAG (CodArt, Dep)");
    });
    return archive;
}

static void MovementTotalsOfAnArchive(benchmark::State& state) {
    db::Connection connection = movementsArchive().connect();
    for (auto _ : state) {
        const stock::MovementTotals totals = stock::MovementTotals::sum(connection);
        benchmark::DoNotOptimize(totals.of(articleCode(7)));
    }
}
BENCHMARK(MovementTotalsOfAnArchive)->Unit(benchmark::kMillisecond)->Iterations(10);

BENCHMARK_MAIN();
