// norvex-calc on a batch of 1000 recipes: in the process, and as a whole
// process started the way a script starts it.
#include "calc/calccommand.h"
#include "refdata/xraydatabase.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>

#include "exercised.h"

#include <benchmark/benchmark.h>

namespace {

// 1000 varied recipes: targets, binders, ratios, thickness units and edges.
QStringList writeRecipes(const QTemporaryDir &dir)
{
    const char *targets[] = {"Fe2O3", "CuO", "NiO", "ZnO", "PbO", "CeO2", "SrTiO3", "YBa2Cu3O7", "K2PtCl4", "MnO2"};
    const char *binders[] = {"BN", "C6H10O5", "C2H4", "H3BO3"};
    const char *units[] = {"mm", "um", "cm"};
    QStringList paths;
    for (int i = 0; i < 1000; ++i) {
        const QString path = dir.filePath(QStringLiteral("r%1.norvex").arg(i));
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly))
            return {};
        const int u = i % 3;
        const double thickness = u == 0 ? 0.5 + 0.01 * (i % 50) : u == 1 ? 100 + i % 400 : 0.05 + 0.001 * (i % 50);
        f.write(QStringLiteral("{\"format\": 1, \"target\": \"%1\", \"binder\": \"%2\", \"mol_percent\": %3,"
                               " \"thickness_unit\": \"%4\", \"thickness\": %5, \"target_density\": 5}")
                    .arg(QLatin1String(targets[i % 10]), QLatin1String(binders[i % 4]))
                    .arg(1 + i % 40)
                    .arg(QLatin1String(units[u]))
                    .arg(thickness)
                    .toUtf8());
        paths << path;
    }
    return paths;
}

// norvex-calc --json --solve-edge-step 1 on the 1000 recipes, with `more`
// options after them, inside the process.
void runBatchInProcess(benchmark::State &state, const QStringList &more)
{
    XrayDatabase db;
    db.load();
    QTemporaryDir dir;
    QStringList args = writeRecipes(dir);
    args << QStringLiteral("--json") << QStringLiteral("--solve-edge-step") << QStringLiteral("1") << more;
    {
        QString out, err;
        QTextStream o(&out), e(&err);
        const int status = runCalcCommand(args, db, o, e);
        o.flush();
        if (!exercises(state, status == 0 && out.count(QStringLiteral("\"edge_step\"")) == 1000,
                       "1000 recipes solved"))
            return;
    }
    for (auto _ : state) {
        QString out, err;
        QTextStream o(&out), e(&err);
        benchmark::DoNotOptimize(runCalcCommand(args, db, o, e));
    }
}

void BM_CalcBatch1000InProcess(benchmark::State &state)
{
    runBatchInProcess(state, {});
}
BENCHMARK(BM_CalcBatch1000InProcess)->Unit(benchmark::kMillisecond);

// The same batch with five options that set the detection: typed options
// compute with the file, once a recipe, not once an option.
void BM_CalcBatch1000WithOptions(benchmark::State &state)
{
    runBatchInProcess(state, {QStringLiteral("--excitation"), QStringLiteral("12"), QStringLiteral("--distance"),
                              QStringLiteral("10"), QStringLiteral("--air-mm"), QStringLiteral("100"),
                              QStringLiteral("--detector-radius"), QStringLiteral("0.4"), QStringLiteral("--i0"),
                              QStringLiteral("2e10")});
}
BENCHMARK(BM_CalcBatch1000WithOptions)->Unit(benchmark::kMillisecond);

// The same batch with --lines: both line tables of every recipe in the JSON,
// with the secondary fluorescence behind Table 2 and the count rates. Goal:
// under 200 ms CPU.
void BM_CalcBatch1000Lines(benchmark::State &state)
{
    XrayDatabase db;
    db.load();
    QTemporaryDir dir;
    QStringList args = writeRecipes(dir);
    args << QStringLiteral("--json") << QStringLiteral("--lines") << QStringLiteral("--solve-edge-step")
         << QStringLiteral("1");
    auto run = [&](const QStringList &more) {
        QString out, err;
        QTextStream o(&out), e(&err);
        const int status = runCalcCommand(more + args, db, o, e);
        o.flush();
        return status == 0 ? out : QString();
    };
    const QString with = run({});
    const QString without = run({QStringLiteral("--no-secondary")});
    if (!exercises(state, with.count(QStringLiteral("\"lines\"")) == 1000, "lines of 1000 recipes")
        || !exercises(state, !without.isEmpty() && with != without, "secondary fluorescence in the lines"))
        return;
    for (auto _ : state) {
        QString out, err;
        QTextStream o(&out), e(&err);
        benchmark::DoNotOptimize(runCalcCommand(args, db, o, e));
    }
}
BENCHMARK(BM_CalcBatch1000Lines)->Unit(benchmark::kMillisecond);

void BM_CalcBatch1000Process(benchmark::State &state)
{
    QTemporaryDir dir;
    QStringList args = writeRecipes(dir);
    args << QStringLiteral("--json") << QStringLiteral("--solve-edge-step") << QStringLiteral("1");
    const QString program = QStringLiteral(NORVEX_CALC);
    {
        QProcess p;
        p.start(program, args);
        p.waitForFinished(-1);
        if (!exercises(state, p.exitCode() == 0 && p.readAllStandardOutput().count("\"edge_step\"") == 1000,
                       "1000 recipes solved by the program"))
            return;
    }
    for (auto _ : state) {
        QProcess p;
        p.start(program, args);
        p.waitForFinished(-1);
        benchmark::DoNotOptimize(p.readAllStandardOutput().size());
    }
}
BENCHMARK(BM_CalcBatch1000Process)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
