#include "calc/calccommand.h"
#include "refdata/resources.h"
#include "refdata/savefile.h"
#include "refdata/xraydatabase.h"

#include <QCoreApplication>
#include <QTextStream>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <unistd.h>

// No display is needed: only the core application object is made.
int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    // The window's names: its per-user density table is read here too.
    QCoreApplication::setOrganizationName(QStringLiteral("Norvex"));
    QCoreApplication::setApplicationName(QStringLiteral("Norvex"));
    // The density tables' notes (no Dens.dat here) are for the window's log,
    // not for a command's error output.
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext &, const QString &msg) {
        if (type != QtDebugMsg)
            fprintf(stderr, "%s\n", qPrintable(msg));
    });
    initNorvexResources();
    XrayDatabase db;
    db.load();
    // Written once complete and checked: output that cannot be written is a
    // failure, never a silent exit 0 after a cut table.
    QByteArray outBytes, errBytes;
    int status = 0;
    {
        QTextStream out(&outBytes);
        QTextStream err(&errBytes);
        out.setCodec("UTF-8");
        err.setCodec("UTF-8");
        status = runCalcCommand(app.arguments().mid(1), db, out, err);
    }
    if (!writeAll(STDOUT_FILENO, outBytes)) {
        errBytes += "norvex-calc: cannot write standard output: " + QByteArray(std::strerror(errno)) + '\n';
        status = 2;
    }
    if (!writeAll(STDERR_FILENO, errBytes))
        status = 2;
    return status;
}
