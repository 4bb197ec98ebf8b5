#pragma once

#include "plot/plotimage.h"

#include <QObject>
#include <QSize>
#include <QString>

class QAction;
class QMenu;
class QMenuBar;
class QStatusBar;
class QWidget;

// File > "Save Plot Image...", "Export Data (CSV)..." (inserted before
// `before`), the form's "Save Spectrum" (`spectrum`) and Edit > "Copy Plot".
// The picture comes from `paint`, the window's paint code; images are
// written and copied here, the data files by the window.
class PlotMenu : public QObject {
    Q_OBJECT
public:
    PlotMenu(QMenuBar *bar, QMenu *fileMenu, QAction *before, QAction *spectrum, QWidget *dialogParent,
             const QWidget *plot, PlotPainter paint, QStatusBar *status);

    // PNG, SVG or PDF by extension at `size`, the plot's when invalid; the
    // outcome on the status bar.
    void saveImage(const QString &path, QSize size = QSize());
    void copy();

    // The size offered besides the plot's own.
    static constexpr QSize kFigureSize{1600, 1000};

signals:
    void exportDataRequested(const QString &path);
    void saveSpectrumRequested(const QString &path);

private:
    void askImage();
    void askData();
    void askSpectrum();

    QWidget *parentWidget;
    const QWidget *plotWidget;
    PlotPainter painter;
    QStatusBar *statusBar;
};
