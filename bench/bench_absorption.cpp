// The absorption a repaint evaluates for every scan point, the mu t scan
// beside xraylib computing the same mu t, and the parser's cost as formulas
// grow.
#include "absorption/composition.h"
#include "absorption/formula.h"
#include "absorption/scan.h"
#include "refdata/xraydatabase.h"

#include <xraylib.h>


#include "exercised.h"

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
    if (!exercises(state, c.valid && c.terms.size() == 6 && c.absorption(7.2) > c.absorption(7.0),
                   "a six-element composition with the Fe K edge in range"))
        return;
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
    double jumps = 0;
    for (int i = 0; i < 2000; ++i)
        jumps += c.edgeJump(2.0 + i * 0.019, 3, 0);
    if (!exercises(state, c.valid && jumps > 0, "an edge jump above zero somewhere in the range"))
        return;
    for (auto _ : state) {
        double sum = 0;
        for (int i = 0; i < 2000; ++i)
            sum += c.edgeJump(2.0 + i * 0.019, 3, 0);
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_EdgeJump2000)->Unit(benchmark::kMicrosecond);

// The window's default scan: 2000 points from 5 to 20 keV of a tablet of
// YBa2Cu3O7 in cellulose (2 mmol/cm2 of target, 4 binder units per target
// unit).
namespace {
constexpr double kTgtPerArea = 0.002;
constexpr double kBndPerTgt = 4.0;
const ScanRange kRange{5.0, 20.0, true};

struct Tablet {
    Composition target, binder;
    Tablet()
    {
        target.buildFromFormula(QStringLiteral("YBa2Cu3O7"), database());
        binder.buildFromFormula(QStringLiteral("C6H10O5"), database());
    }
};
} // namespace

static void BM_MuTScan2000(benchmark::State &state)
{
    const Tablet t;
    std::vector<double> e(kScanPoints), muT(kScanPoints);
    double lo, hi;
    scanSample(kRange, t.target, t.binder, kTgtPerArea, kBndPerTgt, e.data(), muT.data(), lo, hi);
    if (!exercises(state, t.target.valid && t.binder.valid && lo > 0 && hi > lo, "a tablet with mu t across the range"))
        return;
    for (auto _ : state) {
        scanSample(kRange, t.target, t.binder, kTgtPerArea, kBndPerTgt, e.data(), muT.data(), lo, hi);
        benchmark::DoNotOptimize(muT.data());
    }
    state.SetItemsProcessed(state.iterations() * kScanPoints);
}
BENCHMARK(BM_MuTScan2000)->Unit(benchmark::kMicrosecond);

// The same mu t from xraylib's CS_Total, element by element.
static void BM_MuTScan2000Xraylib(benchmark::State &state)
{
    const Tablet t;
    struct Term {
        int z;
        double perArea; // g/cm2 of the element
    };
    std::vector<Term> terms;
    for (const CompositionTerm &c : t.target.terms)
        terms.push_back({c.element->atomicNumber, kTgtPerArea * c.amount * c.element->atomicWeight});
    for (const CompositionTerm &c : t.binder.terms)
        terms.push_back({c.element->atomicNumber,
                         kTgtPerArea * kBndPerTgt * c.amount * c.element->atomicWeight});
    std::vector<double> muT(kScanPoints);
    const double step = (kRange.hi - kRange.lo) / (kScanPoints - 1);
    if (!exercises(state, terms.size() == t.target.terms.size() + t.binder.terms.size() && !terms.empty(),
                   "every element of target and binder"))
        return;
    for (auto _ : state) {
        for (int i = 0; i < kScanPoints; ++i) {
            const double e = step * i + kRange.lo;
            double sum = 0;
            for (const Term &term : terms)
                sum += term.perArea * CS_Total(term.z, e, nullptr);
            muT[i] = sum;
        }
        benchmark::DoNotOptimize(muT.data());
    }
    state.SetItemsProcessed(state.iterations() * kScanPoints);
}
BENCHMARK(BM_MuTScan2000Xraylib)->Unit(benchmark::kMicrosecond);

// Nested groups: the parser must stay linear in the length of the text.
static void BM_ParseNested(benchmark::State &state)
{
    const int n = int(state.range(0));
    const QString text = QString(n, QLatin1Char('(')) + QStringLiteral("Fe2O3") + QString(n, QLatin1Char(')'));
    if (!exercises(state, parseFormula(text, database()).terms.size() == 2, "a nested formula the parser accepts"))
        return;
    for (auto _ : state)
        benchmark::DoNotOptimize(parseFormula(text, database()).terms.size());
    state.SetComplexityN(n);
}
BENCHMARK(BM_ParseNested)->RangeMultiplier(8)->Range(8, 1 << 15)->Complexity(benchmark::oN);
