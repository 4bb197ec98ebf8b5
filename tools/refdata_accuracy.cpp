// Prints how far the shipped reference data strays from xraylib: per element
// and region, per reference tablet, and a summary.
//   norvex_refdata_accuracy [data folder]   (default: the compiled-in data)
#include "refdata/resources.h"
#include "refdata/xraydatabase.h"
#include "refdata/yieldcurve.h"
#include "tools/accuracy.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    initNorvexResources();
    const QString dir = argc > 1 ? QString::fromLocal8Bit(argv[1]) + QLatin1Char('/')
                                 : QStringLiteral(":");
    XrayDatabase db;
    if (!db.loadFrom(dir + QStringLiteral("XrayDataBase2.txt"))) {
        std::fprintf(stderr, "cannot read %s\n", qPrintable(dir + "XrayDataBase2.txt"));
        return 1;
    }
    double kYield[150] = {}, lYield[150] = {};
    loadYieldCurve(kYield, 130, dir + QStringLiteral("FYields/y-K.txt"));
    loadYieldCurve(lYield, 130, dir + QStringLiteral("FYields/y-L.txt"));
    std::fputs(refgen::formatReport(refgen::measureAccuracy(db, kYield, lYield)).c_str(), stdout);
    return 0;
}
