#pragma once

#include <QObject>
#include <QSize>
#include <QString>

class QAction;
class QMenu;
class QMenuBar;
class QWidget;

// File > "Save Plot Image...", "Export Data (CSV)..." (inserted before
// `before`) and Edit > "Copy Plot". This asks for names and the image size;
// the window draws and writes.
class PlotMenu : public QObject {
    Q_OBJECT
public:
    PlotMenu(QMenuBar *bar, QMenu *fileMenu, QAction *before, QWidget *dialogParent, const QWidget *plot);

    // The size offered besides the plot's own.
    static constexpr QSize kFigureSize{1600, 1000};

signals:
    void saveImageRequested(const QString &path, const QSize &size);
    void copyRequested();
    void exportDataRequested(const QString &path);

private:
    void askImage();
    void askData();

    QWidget *parentWidget;
    const QWidget *plotWidget;
};
