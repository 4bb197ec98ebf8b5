// Start-up cost of the reference data, and the element absorption that every
// repaint evaluates thousands of times.
#include "refdata/xraydatabase.h"
#include "refdata/yieldcurve.h"


#include <benchmark/benchmark.h>

static void BM_LoadDatabase(benchmark::State &state)
{
    for (auto _ : state) {
        XrayDatabase db;
        db.load();
        benchmark::DoNotOptimize(db.elementsByZ.size());
    }
}
BENCHMARK(BM_LoadDatabase)->Unit(benchmark::kMillisecond);

static void BM_LoadYieldCurves(benchmark::State &state)
{
    double k[150], l[150];
    for (auto _ : state) {
        loadYieldCurve(k, 130, QStringLiteral(":FYields/y-K.txt"));
        loadYieldCurve(l, 130, QStringLiteral(":FYields/y-L.txt"));
        benchmark::DoNotOptimize(k[26] + l[26]);
    }
}
BENCHMARK(BM_LoadYieldCurves)->Unit(benchmark::kMicrosecond);

// One scan's worth: 2000 energies across the Fe K edge.
static void BM_MassAbsorption2000(benchmark::State &state)
{
    XrayDatabase db;
    db.load();
    const ElementRecord &fe = db.elementsByZ.at(26);
    for (auto _ : state) {
        double sum = 0;
        for (int i = 0; i < 2000; ++i)
            sum += massAbsorption(fe, 6.5 + i * 0.001);
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_MassAbsorption2000)->Unit(benchmark::kMicrosecond);
