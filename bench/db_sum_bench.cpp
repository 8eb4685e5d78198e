// 100k per-depot quantity sums with the per-depot totals' own text, forward-only and read-only,
// over 500k movements indexed on (CodArt, Dep): open, count, read the field, close.
#include <benchmark/benchmark.h>

#include <vector>

#include "db_bench_support.h"
#include "platform/db/recordset.h"
#include "platform/sqlite/statement.h"

using namespace riapri;
using namespace riapri::db;

constexpr int kArticles = 50000;
constexpr int kMovements = 500000;

// Built once for both measures.
static const BenchArchive& movementsArchive() {
    static const BenchArchive archive([](sqlite::Database& db) {
        db.exec(kMovMagTable);
        sqlite::Statement insert(db, "INSERT INTO MOV_MAG (Progr_Mov_Mag, Dep, CodArt, Qta) VALUES (?, ?, ?, ?)");
        for (int i = 0; i < kMovements; ++i) {
            insert.bind(1, static_cast<long long>(i));
            insert.bind(2, std::string_view(i % 5 == 0 ? "01" : i % 5 == 1 ? "02" : "03"));
            insert.bind(3, articleCode(i % kArticles));
            insert.bind(4, static_cast<double>(i % 7) - 2);
            insert.run();
            insert.reset();
        }
        db.exec("CREATE INDEX MOV_MAG_CodArt_Dep ON MOV_MAG (CodArt, Dep)");
    });
    return archive;
}

// Argument 0: each query on its own, as the engine runs a read outside any transaction (it takes
// and drops the file lock each time). Argument 1: inside a transaction, as the recomputation of
// the closing-year archive runs them.
static void SumOfOneArticleInOneDepot(benchmark::State& state) {
    Connection connection = movementsArchive().connect();
    if (state.range(0) != 0) connection.BeginTrans();
    std::vector<std::string> texts;
    for (int i = 0; i < 5000; ++i) {
        texts.push_back("select sum(Qta) as QtaRecuperata from MOV_MAG where (MOV_MAG.CodArt='" +
                        articleCode((i * 7919) % kArticles) + "' and MOV_MAG.Dep ='0" + std::to_string(1 + i % 5) +
                        "')");
    }
    std::size_t next = 0;
    double total = 0;
    Recordset sum;
    for (auto _ : state) {
        if (sum.State() == ObjectState::Open) sum.Close();
        sum.Open(texts[next++ % texts.size()], connection, CursorType::ForwardOnly, LockType::ReadOnly,
                 CommandType::Text);
        if (sum.RecordCount() != 0) {
            const Value value = sum.Field("QtaRecuperata");
            if (!value.isNull()) total += value.toDouble();
        }
    }
    benchmark::DoNotOptimize(total);
    if (state.range(0) != 0) connection.CommitTrans();
}
BENCHMARK(SumOfOneArticleInOneDepot)->Arg(0)->Arg(1)->Iterations(100000)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
