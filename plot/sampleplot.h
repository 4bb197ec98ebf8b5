#pragma once

#include "plot/peaklabels.h"
#include "plot/plotlegend.h"
#include "plot/plottext.h"

#include <QSize>
#include <QString>
#include <QStringList>

#include <vector>

class ChCoord;
class QPainter;
struct Results;

// The plot's own texts, translated once so that a paint looks nothing up.
struct SamplePlotTitles {
    QString calcPoint;
    QString energy;
    QString muT;
    QString intensity; // peak mode
    QString counts;    // integrated mode
    LegendNames legend;
    QString hiddenLabels; // some peak labels had no room
};

// The share of the intensity axis shown: 0..1 is all of it.
struct IntensityZoom {
    double from = 0;
    double to = 1;
};

// What the viewer chose to see: none of it changes the sample.
struct SamplePlotView {
    const std::vector<bool> *elementShown = nullptr; // Table 2's element boxes
    bool scatterShown = true;
    bool escapeShown = true;
    int mouseX = 0; // the last mouse position over the plot, for the read-outs
    bool intensityLog = false;
    IntensityZoom intensity;
    const QString *title = nullptr; // a line over the plot naming the sample (exports)
    // Storage kept between pictures; a paint without it uses its own.
    PlotLegend *legend = nullptr;
    PeakLabelPlan *labels = nullptr;
};

// One whole paint of a sample's results at `size`: white, then the frame,
// grid, mu t curve, calculation point, edge markers and the shown
// fluorescence tables; `map` is set to the drawn scale. Computes nothing.
// False when there is nothing to draw (no target, no usable range).
bool drawSamplePlot(QPainter *p, const QSize &size, const Results &r, const SamplePlotView &view,
                    const SamplePlotTitles &titles, PlotText &text, ChCoord &map, bool readouts = true);
// The read-outs under the mouse alone, over a picture drawSamplePlot made
// without them at the same size; `text` still holds that picture's texts.
void drawSamplePlotReadouts(QPainter *p, const QSize &size, const Results &r, const SamplePlotView &view,
                            PlotText &text, const ChCoord &map);

// What an empty plot says to a newcomer: `hint` centred, then the recent
// samples under `recentTitle`, as many as fit.
void drawStartHint(QPainter *p, const QSize &size, const QString &hint, const QString &recentTitle,
                   const QStringList &recent);

// The energy range after a drag from pressX to moveX (pixels): the curve
// follows the mouse, so dragging right shows lower energies.
struct EnergyRange {
    double start = 0;
    double end = 0;
};
// Zoom and pan stay inside what the data describes (kDataLowKeV to
// kDataHighKeV, as a typed range), and never narrower than 1 eV (keV).
constexpr double kPlotLowestKeV = 0.1;
constexpr double kPlotHighestKeV = 500;
constexpr double kPlotNarrowestKeV = 0.001;
EnergyRange pannedRange(const ChCoord &map, double start, double end, int pressX, int moveX);
// The range after `steps` wheel notches at pixel x: in by 0.9 a notch,
// out by 1/0.9; the energy under the cursor keeps its place on the screen.
EnergyRange zoomedRange(const ChCoord &map, double x, double steps);
// The range moved by `share` of its width (a tenth: one arrow key), kept
// inside the window as a drag is.
EnergyRange shiftedRange(double start, double end, double share);
// The intensity axis after `steps` notches at `height`, the share of the
// frame's height from its bottom (0..1): in by 0.9 a notch, out by 1/0.9,
// never beyond the whole axis; the value at that height keeps its place.
IntensityZoom zoomedIntensity(const IntensityZoom &zoom, double height, double steps);
