#include "app/aboutbox.h"

#include "app/programinfo.h"
#include "plot/uitext.h"

#include <QAction>
#include <QCoreApplication>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>

AboutBox::AboutBox(QMenuBar *bar, QWidget *window) : QObject(bar), window(window)
{
    QMenu *help = bar->addMenu(uiText("&Help"));
    help->setObjectName(QStringLiteral("menuHelp"));
    QAction *about = help->addAction(uiText("&About Norvex"));
    about->setObjectName(QStringLiteral("actionAbout"));
    about->setMenuRole(QAction::AboutRole);
    connect(about, &QAction::triggered, this, &AboutBox::show);
}

QString AboutBox::text()
{
    const QString xraylib = dataXraylibVersion();
    return QStringLiteral("<h3>Norvex %1</h3><p>%2</p><p>%3</p><p>%4</p>")
        .arg(norvexVersion(),
             uiText("Sample preparation for X-ray absorption measurements: tablets, films and fluorescence "
                        "spectra."),
             xraylib.isEmpty() ? uiText("The xraylib release of the reference data is not recorded.")
                               : uiText("Reference data generated from xraylib %1.").arg(xraylib),
             uiText("Built with Qt %1, running on Qt %2.")
                 .arg(QStringLiteral(QT_VERSION_STR), QString::fromLatin1(qVersion())));
}

void AboutBox::show()
{
    QMessageBox::about(window, uiText("About Norvex"), text());
}
