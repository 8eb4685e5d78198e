// Searches by article code over an article table opened by name, as the stock recomputation
// searches it once per article: 50k searches over 50k rows, and the same over 5k and 500k rows to
// show that a search costs the same whatever the table's size.
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "db_bench_support.h"
#include "platform/db/recordset.h"
#include "platform/sqlite/statement.h"

using namespace riapri;
using namespace riapri::db;

constexpr int kSearches = 50000;

static void FindByCodeThenUpdate(benchmark::State& state) {
    const int kArticles = static_cast<int>(state.range(1));
    BenchArchive archive([kArticles](sqlite::Database& db) {
        db.exec(
            "CREATE TABLE ANAG_ART (CodArt TEXT COLLATE NOCASE NOT NULL, DescrArt TEXT COLLATE NOCASE,"
            " Giacenza1 DOUBLE, Giacenza2 DOUBLE, Giacenza3 DOUBLE, Giacenza4 DOUBLE, Giacenza5 DOUBLE)");
        sqlite::Statement insert(db, "INSERT INTO ANAG_ART VALUES (?, 'Articolo', 0, 0, 0, 0, 0)");
        for (int i = 0; i < kArticles; ++i) {
            insert.bind(1, articleCode(i));
            insert.run();
            insert.reset();
        }
    });
    Connection connection = archive.connect();
    Recordset articles;
    articles.Open("ANAG_ART", connection, CursorType::Static, LockType::Pessimistic, CommandType::Table);
    std::vector<std::string> criteria;
    std::mt19937 random(7);
    for (int i = 0; i < kSearches; ++i) {
        criteria.push_back("CodArt='" + articleCode(static_cast<int>(random() % kArticles)) + "'");
    }
    const bool withUpdate = state.range(0) != 0;
    std::size_t next = 0;
    long misses = 0;
    for (auto _ : state) {
        articles.Find(criteria[next++ % criteria.size()]);
        if (articles.IsEOF()) ++misses;
        // The recomputation writes the stock columns of the found row between searches.
        if (withUpdate) {
            articles.SetField("Giacenza1", Value(1.0));
            articles.Update();
        }
    }
    if (misses) state.SkipWithError("a search found nothing");
}
BENCHMARK(FindByCodeThenUpdate)
    ->ArgsProduct({{0, 1}, {5000, 50000, 500000}})
    ->ArgNames({"update", "rows"})
    ->Iterations(kSearches)
    ->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
