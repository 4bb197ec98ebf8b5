// What an input change costs: the sample document recomputes everything the
// window shows (calculator, mu t scan, both line tables with secondary
// fluorescence, scatter and escape peaks, the F-XAFS check). Goal: at most
// 16 ms CPU for the heavy sample, one frame at 60 Hz.
#include "document/sampledocument.h"
#include "refdata/denstable.h"
#include "refdata/xraydatabase.h"

#include <QTemporaryDir>

#include "exercised.h"

#include <benchmark/benchmark.h>

namespace {
const XrayDatabase &database()
{
    static XrayDatabase *db = [] {
        auto *d = new XrayDatabase;
        d->load();
        return d;
    }();
    return *db;
}

// PbWO4, Au and Bi2O3 in BN, excited at 20 keV: many L lines, both tables,
// secondary fluorescence on.
SampleDocument &heavy()
{
    static QTemporaryDir dir; // no user's Dens.dat
    static SampleDocument *doc = [] {
        QDir::setCurrent(dir.path());
        static const DensTable densities;
        auto *d = new SampleDocument(database(), &densities);
        for (auto [key, value] : {std::pair{"target", "[PbWO4]10[Au]5[Bi2O3]5"}, {"target_density", "8.5"},
                                  {"target_mg", "20"}, {"binder_mg", "150"}, {"excitation_kev", "20"},
                                  {"start_kev", "5"}, {"end_kev", "22"}, {"table1", "true"}, {"table2", "true"},
                                  {"secondary_fluorescence", "true"}}) {
            QString error;
            if (!d->set(QLatin1String(key), QLatin1String(value), &error))
                qFatal("bench_document: %s", qPrintable(error));
        }
        if (d->results().lines2.lines.empty())
            qFatal("bench_document: no lines to compute");
        return d;
    }();
    return *doc;
}
} // namespace

// A weight typed: every line intensity is worked out again.
static void BM_InputChangeHeavy(benchmark::State &state)
{
    SampleDocument &doc = heavy();
    bool flip = false;
    doc.setNumber(QStringLiteral("target_mg"), 20.5);
    const double changed = totalIntensity(doc.results().lines2.lines);
    doc.setNumber(QStringLiteral("target_mg"), 20);
    if (!exercises(state, changed != totalIntensity(doc.results().lines2.lines), "line intensities worked out again"))
        return;
    for (auto _ : state) {
        doc.setNumber(QStringLiteral("target_mg"), (flip = !flip) ? 20.5 : 20);
        benchmark::DoNotOptimize(doc.results().spectrum2.data());
    }
    state.counters["lines"] = double(doc.results().lines2.lines.size());
}
BENCHMARK(BM_InputChangeHeavy)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The plotted range moved (a zoom or pan step): the intensities are kept,
// the scan and the peaks on the grid are redone.
static void BM_RangeChangeHeavy(benchmark::State &state)
{
    SampleDocument &doc = heavy();
    bool flip = false;
    doc.setRange(5.1, 22);
    const double moved = doc.results().energies.front();
    doc.setRange(5, 22);
    if (!exercises(state, moved != doc.results().energies.front() && doc.results().scanUsable,
                   "the scan and the peaks on a new grid"))
        return;
    for (auto _ : state) {
        flip = !flip;
        doc.setRange(flip ? 5.1 : 5, 22);
        benchmark::DoNotOptimize(doc.results().spectrum2.data());
    }
}
BENCHMARK(BM_RangeChangeHeavy)->Unit(benchmark::kMillisecond)->MinTime(2.0);
