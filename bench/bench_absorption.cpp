// The absorption a repaint evaluates for every scan point, and the parser's
// cost as formulas grow.
#include "absorption/composition.h"
#include "absorption/formula.h"
#include "app/resources.h"
#include "refdata/xraydatabase.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>

namespace {
const XrayDatabase &database()
{
    static XrayDatabase db;
    static const bool loaded = (db.load(), true);
    (void)loaded;
    return db;
}
} // namespace

// One scan: a six-element composition at 2000 energies from 2 to 40 keV.
static void BM_Absorption2000(benchmark::State &state)
{
    Composition c;
    c.buildFromFormula(QStringLiteral("CaMgFeAlSi2O6"), database());
    for (auto _ : state) {
        double sum = 0;
        for (int i = 0; i < 2000; ++i)
            sum += c.absorption(2.0 + i * 0.019);
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * 2000);
}
BENCHMARK(BM_Absorption2000)->Unit(benchmark::kMicrosecond);

static void BM_EdgeJump2000(benchmark::State &state)
{
    Composition c;
    c.buildFromFormula(QStringLiteral("CaMgFeAlSi2O6"), database());
    for (auto _ : state) {
        double sum = 0;
        for (int i = 0; i < 2000; ++i)
            sum += c.edgeJump(2.0 + i * 0.019, 3, 0);
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_EdgeJump2000)->Unit(benchmark::kMicrosecond);

// Nested groups: the parser must stay linear in the length of the text.
static void BM_ParseNested(benchmark::State &state)
{
    const int n = int(state.range(0));
    const QString text = QString(n, QLatin1Char('(')) + QStringLiteral("Fe2O3") + QString(n, QLatin1Char(')'));
    for (auto _ : state)
        benchmark::DoNotOptimize(parseFormula(text, database()).terms.size());
    state.SetComplexityN(n);
}
BENCHMARK(BM_ParseNested)->RangeMultiplier(8)->Range(8, 1 << 15)->Complexity(benchmark::oN);

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    initNorvexResources();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
