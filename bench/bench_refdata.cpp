// Start-up cost of the reference data, and the element absorption that every
// repaint evaluates thousands of times.
#include "refdata/denstable.h"
#include "refdata/xraydatabase.h"
#include "refdata/yieldcurve.h"

#include <QTemporaryFile>

#include <memory>

#include "exercised.h"

#include <benchmark/benchmark.h>

static void BM_LoadDatabase(benchmark::State &state)
{
    {
        XrayDatabase db;
        db.load();
        if (!exercises(state, db.elementsByZ.size() > 90, "the whole compiled-in table"))
            return;
    }
    for (auto _ : state) {
        XrayDatabase db;
        db.load();
        benchmark::DoNotOptimize(db.elementsByZ.size());
    }
}
BENCHMARK(BM_LoadDatabase)->Unit(benchmark::kMillisecond);

static void BM_LoadYieldCurves(benchmark::State &state)
{
    double k[150] = {}, l[150] = {};
    loadYieldCurve(k, 130, QStringLiteral(":FYields/y-K.txt"));
    loadYieldCurve(l, 130, QStringLiteral(":FYields/y-L.txt"));
    if (!exercises(state, k[26] > 0 && l[82] > 0, "both curves read"))
        return;
    for (auto _ : state) {
        loadYieldCurve(k, 130, QStringLiteral(":FYields/y-K.txt"));
        loadYieldCurve(l, 130, QStringLiteral(":FYields/y-L.txt"));
        benchmark::DoNotOptimize(k[26] + l[26]);
    }
}
BENCHMARK(BM_LoadYieldCurves)->Unit(benchmark::kMicrosecond);

// A "Dens.dat" after years of use, N lines: a few hundred materials, each
// confirmed at many densities and often again at the same one.
static void BM_LoadDensTable(benchmark::State &state)
{
    QTemporaryFile file;
    if (!file.open()) {
        state.SkipWithError("no temporary file");
        return;
    }
    for (int64_t i = 0; i < state.range(0); ++i)
        file.write(QStringLiteral("Mat%1O%2\t%3\tg/cm-3\n")
                       .arg(i % 397)
                       .arg(i % 5 + 1)
                       .arg(1 + double(i % 1009) / 100, 0, 'g', 6)
                       .toUtf8());
    file.close();
    std::unique_ptr<DensTable> table = std::make_unique<DensTable>();
    int shipped = table->rows.size();
    table->load(file.fileName());
    if (!exercises(state, table->rows.size() > shipped, "rows read from the file"))
        return;
    for (auto _ : state) {
        // A fresh table, the shipped rows first as at start-up; making it and
        // freeing the last round's is not loading.
        state.PauseTiming();
        table = std::make_unique<DensTable>();
        shipped = table->rows.size();
        state.ResumeTiming();
        table->load(file.fileName());
        benchmark::DoNotOptimize(table->rows.size());
    }
    state.counters["rows"] = double(table->rows.size() - shipped);
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_LoadDensTable)->Arg(10000)->Arg(30000)->Arg(100000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);

// One scan's worth: 2000 energies across the Fe K edge.
static void BM_MassAbsorption2000(benchmark::State &state)
{
    XrayDatabase db;
    db.load();
    const ElementRecord &fe = db.elementsByZ.at(26);
    if (!exercises(state, massAbsorption(fe, 7.2) > 3 * massAbsorption(fe, 7.0), "the Fe K edge in the range"))
        return;
    for (auto _ : state) {
        double sum = 0;
        for (int i = 0; i < 2000; ++i)
            sum += massAbsorption(fe, 6.5 + i * 0.001);
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_MassAbsorption2000)->Unit(benchmark::kMicrosecond);
