#pragma once

#include "plot/plottext.h"
#include "plot/sampleplot.h"

#include <QList>
#include <QObject>

#include <vector>

class DetectorPanel;
class QCheckBox;
class QMouseEvent;
class QPainter;
class QSize;
class QWheelEvent;
class SampleModel;
namespace Ui {
class MainWindow;
}

// The plot's side of the window: paints the document's results, turns drags
// and the wheel into a new energy range and Shift+move into the excitation
// energy, and keeps one check box per element of Table 2.
class PlotController : public QObject {
    Q_OBJECT
public:
    PlotController(Ui::MainWindow &ui, SampleModel &model, DetectorPanel *detector, QObject *parent);

    // A whole paint at `size`; false when there was nothing to draw.
    bool paint(QPainter *p, const QSize &size);

    void mouseMoved(QMouseEvent *e);
    void mousePressed(QMouseEvent *e);
    void mouseReleased(QMouseEvent *e);
    void wheelMoved(QWheelEvent *e);

private:
    void documentChanged(unsigned changes);
    void setRange(double start, double end);

    Ui::MainWindow &ui;
    SampleModel &model;
    DetectorPanel *detector;
    bool plotDrawn = false; // zoom and pan need the scale of a drawn plot
    QList<QCheckBox *> elementBoxes;
    std::vector<int> boxElements; // atomic numbers, in the boxes' order
    std::vector<bool> elementShown;
    PlotText plotText;
    SamplePlotTitles titles;
};
