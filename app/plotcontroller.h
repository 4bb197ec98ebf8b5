#pragma once

#include "plot/plottext.h"
#include "plot/sampleplot.h"

#include <QImage>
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

    // A whole paint at `size` (an exported picture); false when there was
    // nothing to draw.
    bool paint(QPainter *p, const QSize &size);
    // The plot widget's paint: the picture of the last results, drawn once
    // and kept, with the read-outs under the mouse over it.
    bool paintWidget(QPainter *p);

    void mouseMoved(QMouseEvent *e);
    void mousePressed(QMouseEvent *e);
    void mouseReleased(QMouseEvent *e);
    void wheelMoved(QWheelEvent *e);

private:
    void documentChanged(unsigned changes);
    SamplePlotView currentView();
    void invalidate();
    void setRange(double start, double end);

    Ui::MainWindow &ui;
    SampleModel &model;
    DetectorPanel *detector;
    bool plotDrawn = false; // zoom and pan need the scale of a drawn plot
    QList<QCheckBox *> elementBoxes;
    std::vector<int> boxElements; // atomic numbers, in the boxes' order
    std::vector<bool> elementShown;
    PlotText plotText;
    // The picture without the read-outs, and how many texts it placed.
    QImage picture;
    bool pictureValid = false;
    bool pictureDrawn = false;
    size_t pictureTexts = 0;
    SamplePlotTitles titles;
};
