// The one main of the benchmarks: Qt's core and the compiled-in data, and,
// for those that paint or build the window (NORVEX_BENCH_WIDGETS), a widget
// application on the offscreen platform.
#include "refdata/resources.h"

#ifdef NORVEX_BENCH_WIDGETS
#include <QApplication>
#else
#include <QCoreApplication>
#endif

#include <benchmark/benchmark.h>

int main(int argc, char **argv)
{
#ifdef NORVEX_BENCH_WIDGETS
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication::setStyle(QStringLiteral("Fusion"));
    QApplication app(argc, argv);
#else
    QCoreApplication app(argc, argv);
#endif
    initNorvexResources();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
