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
