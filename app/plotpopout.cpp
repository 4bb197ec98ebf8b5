#include "app/plotpopout.h"

#include "ui_mainwindow.h"

#include <QDialog>
#include <QEvent>
#include <QGridLayout>
#include <QSplitter>

#include <algorithm>

PlotPopOut::PlotPopOut(QWidget *window, Ui::MainWindow &form) : QObject(window), mainWindow(window), ui(form)
{
    popWindow = std::make_unique<QDialog>();
    popWindow->setWindowTitle(window->windowTitle() + QStringLiteral(" - μt"));
    popWindow->resize(600, 400);
    popLayout = new QGridLayout;
    popWindow->setLayout(popLayout);
    homeSize = window->size();
    connect(popWindow.get(), &QDialog::finished, this, &PlotPopOut::goHome);
    window->installEventFilter(this);
}

PlotPopOut::~PlotPopOut() = default;

void PlotPopOut::toggle()
{
    if (!popWindow->isHidden()) {
        dock();
        return;
    }
    homeSize = mainWindow->size();
    splitterSizes = ui.mainSplitter->sizes();
    splitterSide = ui.mainSplitter->orientation();
    // The header row goes under the form, whichever side the plot was on.
    ui.mainSplitter->setOrientation(Qt::Vertical);
    popWindow->show();
    popLayout->addWidget(ui.GView1);
    ui.HomeBase->hide();
    // Only the header row stays; what the plot had goes to the form, and what
    // the form does not need goes back to the screen.
    const int header = ui.groupBox_15->minimumSizeHint().height();
    ui.groupBox_15->setMaximumHeight(header);
    const int formWanted = ui.formPanel->sizeHint().height() + 2 * ui.formScroll->frameWidth();
    const int spare = ui.mainSplitter->height() - ui.mainSplitter->handleWidth() - header - formWanted;
    if (spare > 0)
        mainWindow->resize(homeSize.width(), std::max(mainWindow->minimumSizeHint().height(), homeSize.height() - spare));
    ui.mainSplitter->setSizes({formWanted, header});
}

void PlotPopOut::dock()
{
    popWindow->hide();
    goHome();
}

bool PlotPopOut::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == mainWindow && event->type() == QEvent::Close && !popWindow->isHidden())
        dock();
    return QObject::eventFilter(watched, event);
}

void PlotPopOut::goHome()
{
    if (ui.GView1->parentWidget() != ui.HomeBase)
        ui.HomeBase->layout()->addWidget(ui.GView1);
    ui.HomeBase->show();
    ui.groupBox_15->setMaximumHeight(QWIDGETSIZE_MAX);
    ui.mainSplitter->setOrientation(splitterSide);
    mainWindow->resize(homeSize);
    if (!splitterSizes.isEmpty())
        ui.mainSplitter->setSizes(splitterSizes);
}
