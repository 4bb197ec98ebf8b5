#include "app/calccommand.h"
#include "refdata/resources.h"
#include "refdata/xraydatabase.h"

#include <QCoreApplication>
#include <QTextStream>

#include <cstdio>

// No display is needed: only the core application object is made.
int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    // The density tables' notes (no Dens.dat here) are for the window's log,
    // not for a command's error output.
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext &, const QString &msg) {
        if (type != QtDebugMsg)
            fprintf(stderr, "%s\n", qPrintable(msg));
    });
    initNorvexResources();
    XrayDatabase db;
    db.load();
    QTextStream out(stdout);
    QTextStream err(stderr);
    const int status = runCalcCommand(app.arguments().mid(1), db, out, err);
    out.flush();
    err.flush();
    return status;
}
