#include "app/toolsmenu.h"

#include "app/bestmutbutton.h"
#include "app/ionchamberswindow.h"

#include <QAction>
#include <QCoreApplication>
#include <QMenu>
#include <QMenuBar>

ToolsMenu::ToolsMenu(QMenuBar *bar, SampleModel &model, QLineEdit *wantedMuT, QWidget *window)
    : QObject(bar), model(model), wantedMuT(wantedMuT), window(window)
{
    QMenu *tools = bar->addMenu(QCoreApplication::translate("MainWindow", "&Tools"));
    tools->setObjectName(QStringLiteral("menuTools"));
    QAction *open = tools->addAction(QCoreApplication::translate("MainWindow", "&Ion Chambers..."));
    open->setObjectName(QStringLiteral("actionIonChambers"));
    connect(open, &QAction::triggered, this, &ToolsMenu::showIonChambers);
    // The chambers' best mu t beside the form's wanted mu t.
    new BestMuTButton(model, wantedMuT);
}

void ToolsMenu::showIonChambers()
{
    if (!chambers)
        chambers = new IonChambersWindow(model, wantedMuT, window);
    chambers->show();
    chambers->raise();
    chambers->activateWindow();
}
