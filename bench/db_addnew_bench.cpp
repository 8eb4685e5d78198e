// 100k opening movements added through a table recordset inside one transaction.
#include <benchmark/benchmark.h>

#include "db_bench_support.h"
#include "platform/db/recordset.h"

using namespace riapri;
using namespace riapri::db;

// Each iteration appends one row through AddNew, SetField and Update on a keyset cursor with
// optimistic locking. The transaction opened before the loop and committed after it holds all the
// rows, so the timing covers the recordset's work rather than one commit per row.
static void AddNewAndUpdateInATransaction(benchmark::State& state) {
    BenchArchive archive([](sqlite::Database& db) { db.exec(kMovMagTable); });
    Connection connection = archive.connect();
    Recordset movements;
    movements.Open("MOV_MAG", connection, CursorType::Keyset, LockType::Optimistic, CommandType::Table);
    connection.BeginTrans();
    long long n = 0;
    // Built once outside the loop, so the iterations measure only the row writes.
    const Value time = Value(DateTime::timeOfDay(10, 30, 15));
    for (auto _ : state) {
        movements.AddNew();
        movements.SetField("Progr_Mov_Mag", Value(n));
        movements.SetField("DataMov", Value("01/01/2024"));
        movements.SetField("DEP", Value("01"));
        movements.SetField("Carico_Scarico", Value("C"));
        movements.SetField("DescrMov", Value("RIPORTO DA ESERCIZIO PRECEDENTE"));
        movements.SetField("oRAMov", time);
        movements.SetField("TipoMov", Value("RIAPERTURA"));
        movements.SetField("CodCliFor", Value("TERVAL"));
        movements.SetField("TipoCliFor", Value("F"));
        movements.SetField("TipoDoc", Value("RIAPERTURA"));
        movements.SetField("DataDoc", Value("01/01/2024"));
        // n gives each row its own progressive number and article code, for example 42 gives
        // "ART000042".
        movements.SetField("CodArt", Value(articleCode(static_cast<int>(n))));
        movements.SetField("CodIva", Value("22"));
        movements.SetField("CostoMedio", Value(1.5));
        movements.SetField("CostoUltimo", Value(1.75));
        movements.SetField("CostoStandard", Value(1.25));
        // Qta cycles from -3 to 13 as n % 17 runs from 0 to 16.
        movements.SetField("Qta", Value(static_cast<double>(n % 17) - 3));
        movements.SetField("NumDoc", Value("0"));
        movements.Update();
        ++n;
    }
    connection.CommitTrans();
    // Read after the commit, so the counter shows how many rows the recordset holds once all
    // iterations are done.
    state.counters["rows"] = static_cast<double>(movements.RecordCount());
}
BENCHMARK(AddNewAndUpdateInATransaction)->Iterations(100000)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
