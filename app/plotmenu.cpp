#include "app/plotmenu.h"

#include "app/savedialog.h"
#include "plot/uitext.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCoreApplication>
#include <QInputDialog>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>

PlotMenu::PlotMenu(QMenuBar *bar, QMenu *fileMenu, QAction *before, QAction *spectrum, QWidget *dialogParent,
                   const QWidget *plot, PlotPainter paint, QStatusBar *status)
    : QObject(fileMenu), parentWidget(dialogParent), plotWidget(plot), painter(std::move(paint)), statusBar(status)
{
    auto *image = new QAction(uiText("Save Plot Image..."), fileMenu);
    image->setObjectName(QStringLiteral("actionSave_Plot_Image"));
    auto *data = new QAction(uiText("Export Data (CSV)..."), fileMenu);
    data->setObjectName(QStringLiteral("actionExport_Data"));
    fileMenu->insertAction(before, image);
    fileMenu->insertAction(before, data);
    fileMenu->insertSeparator(before);

    QMenu *edit = bar->addMenu(uiText("&Edit"));
    edit->setObjectName(QStringLiteral("menuEdit"));
    QAction *copy = edit->addAction(uiText("Copy Plot"));
    copy->setObjectName(QStringLiteral("actionCopy_Plot"));

    connect(image, &QAction::triggered, this, &PlotMenu::askImage);
    connect(data, &QAction::triggered, this, &PlotMenu::askData);
    connect(copy, &QAction::triggered, this, &PlotMenu::copy);
    connect(spectrum, &QAction::triggered, this, &PlotMenu::askSpectrum);
}

void PlotMenu::saveImage(const QString &path, QSize size)
{
    QString error;
    if (savePlotImage(path, size.isValid() ? size : plotWidget->size(), painter, error))
        statusBar->showMessage(uiText("Saved %1").arg(path));
    else
        statusBar->showMessage(uiText("Cannot write %1: %2").arg(path, error));
}

void PlotMenu::copy()
{
    QApplication::clipboard()->setImage(plotImage(plotWidget->size(), painter));
    statusBar->showMessage(uiText("Plot copied"));
}

void PlotMenu::askImage()
{
    const QString path = askSavePath(parentWidget, uiText("Save Plot Image"), uiText("Images (*.png *.svg *.pdf)"),
                                     QStringLiteral("png"));
    if (path.isEmpty())
        return;
    const QStringList sizes{uiText("Plot size (%1 x %2)").arg(plotWidget->width()).arg(plotWidget->height()),
                            QStringLiteral("%1 x %2").arg(kFigureSize.width()).arg(kFigureSize.height())};
    bool ok = false;
    const QString choice = QInputDialog::getItem(parentWidget, uiText("Image size"), uiText("Size:"), sizes, 0, false, &ok);
    if (!ok)
        return;
    // An invalid size stands for the plot's own.
    saveImage(path, choice == sizes[0] ? QSize() : kFigureSize);
}

void PlotMenu::askData()
{
    const QString path =
        askSavePath(parentWidget, uiText("Export Data (CSV)"), uiText("CSV files (*.csv)"), QStringLiteral("csv"));
    if (!path.isEmpty())
        emit exportDataRequested(path);
}

void PlotMenu::askSpectrum()
{
    // Text columns, so ".txt"; never "*.dat", which would list the working
    // directory's density table, Dens.dat, as the obvious file to replace.
    const QString path =
        askSavePath(parentWidget, uiText("Save Spectrum"), uiText("Spectra (*.txt)"), QStringLiteral("txt"));
    if (!path.isEmpty())
        emit saveSpectrumRequested(path);
}
