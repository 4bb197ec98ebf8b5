#pragma once

#include <QList>
#include <QObject>
#include <QSize>

#include <memory>

class QDialog;
class QGridLayout;
class QSplitter;
class QWidget;
namespace Ui {
class MainWindow;
}

// "Pop/Doc": moves the plot into a window of its own and back. While it is
// out, the panel it leaves shrinks to its header row and the form, or else
// the window, takes the height back.
// Closing the main window brings it back first: the plot's window would
// otherwise keep the program running alone, and the main window's size
// kept on closing would be the shrunk one.
class PlotPopOut : public QObject {
    Q_OBJECT
public:
    PlotPopOut(QWidget *window, Ui::MainWindow &ui);
    ~PlotPopOut() override;

    QDialog *dialog() const { return popWindow.get(); }
    void toggle();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void dock();
    void goHome();

    QWidget *mainWindow;
    Ui::MainWindow &ui;
    // Without parent, so it is a window of its own; owned here.
    std::unique_ptr<QDialog> popWindow;
    QGridLayout *popLayout = nullptr;
    QSize homeSize{-1, -1};
    QList<int> splitterSizes;
    Qt::Orientation splitterSide = Qt::Vertical;
};
