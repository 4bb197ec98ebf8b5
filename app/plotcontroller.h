#pragma once

#include "plot/plottext.h"
#include "plot/sampleplot.h"

#include <QImage>
#include <QList>
#include <QObject>
#include <QStringList>

#include <functional>
#include <vector>

class DetectorPanel;
class QCheckBox;
class QKeyEvent;
class QMouseEvent;
class QPainter;
class QSize;
class QWheelEvent;
class SampleModel;
namespace Ui {
class MainWindow;
}

// The plot's side of the window: paints the document's results, turns drags,
// the wheel and the keys into a new energy range (Shift+wheel, Up and Down
// zoom the intensity axis; a double-click or Home goes back to the range
// before the first zoom) and Shift+move into the excitation energy, and keeps
// one check box per element of Table 2.
class PlotController : public QObject {
    Q_OBJECT
public:
    PlotController(Ui::MainWindow &ui, SampleModel &model, DetectorPanel *detector, QObject *parent);

    // A whole paint at `size`, false when there was nothing to draw: an
    // exported picture (a title naming the sample, no read-outs), or as the
    // widget shows it.
    bool paint(QPainter *p, const QSize &size, bool exported = true);
    // The plot widget's paint: the picture of the last results, drawn once
    // and kept, with the read-outs under the mouse over it.
    bool paintWidget(QPainter *p);

    void mouseMoved(QMouseEvent *e);
    void mousePressed(QMouseEvent *e);
    void mouseReleased(QMouseEvent *e);
    void wheelMoved(QWheelEvent *e);
    void keyPressed(QKeyEvent *e);
    // Back to the energy range before the first zoom or pan, the intensity
    // axis whole.
    void resetZoom();

    // Where the empty plot finds the recent samples it lists.
    void setRecentSamples(std::function<QStringList()> recent) { recentSamples = std::move(recent); }
    // "Fe2O3 in BN, E0 = 7.5 keV": the exported picture's title.
    QString sampleTitle() const;

private:
    void documentChanged(unsigned changes);
    SamplePlotView currentView();
    void invalidate();
    void setRange(double start, double end);
    // Before a zoom or pan: the range to go back to, unless one is kept.
    void keepHome();
    void zoomIntensity(double height, double steps);
    bool drawPicture(QPainter *p, const QSize &size, const SamplePlotView &view, bool readouts);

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
    QString hint;
    QString recentTitle;
    std::function<QStringList()> recentSamples;
    IntensityZoom intensity;
    // The range before the first zoom, and the one the plot last set: a
    // range typed or opened since starts afresh.
    bool homeKept = false;
    EnergyRange home;
    EnergyRange lastSet;
    PlotLegend legend;
    PeakLabelPlan labels;
};
