// Runs the X-ray table load the way the main window does, in a program whose
// compiled-in resources are absent. It must not even mention
// initNorvexResources(): linking that pulls in the resource object, whose
// static initializer registers the resources at start-up anyway.
#include "refdata/xraydatabase.h"

#include <QCoreApplication>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    XrayDatabase db;
    db.load();
    return 0;
}
