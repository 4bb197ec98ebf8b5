// Appends numbered densities to "Dens.dat" in a given directory the way the
// program does, so a test can run several of these against one file at once.
// Usage: dens_appender DIR TAG COUNT PADDING; starts appending once DIR/go
// exists, so that the writers overlap.
#include "refdata/resources.h"
#include "refdata/denstable.h"

#include "densappender.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QThread>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    // The first-run "Can't open [Dens.dat]" is expected; keep stderr for faults.
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &) {});
    const QStringList args = app.arguments();
    if (args.size() != 5)
        return 2;
    if (!QDir::setCurrent(args[1]))
        return 2;
    const QString tag = args[2];
    const int count = args[3].toInt();
    const int padding = args[4].toInt();

    initNorvexResources();
    DensTable table;

    QElapsedTimer waited;
    waited.start();
    while (!QFile::exists(QStringLiteral("go"))) {
        if (waited.elapsed() > 60000)
            return 3;
        QThread::msleep(1);
    }
    for (int i = 0; i < count; ++i)
        table.append(appenderName(tag, i, padding), appenderDensity(i));
    return 0;
}
