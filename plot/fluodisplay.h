#pragma once

#include "fluorescence/fluolines.h"

#include <QCoreApplication>
#include <QLineF>
#include <QPen>
#include <QString>

#include <vector>

class ChCoord;
class PlotLegend;
class PlotText;
struct IntensityAxis;
struct LegendNames;
struct PeakLabelPlan;
class QFont;
class QPainter;
struct PlotLayout;

// What the main drawing hands to both fluorescence displays.
struct FluoView {
    const PlotLayout &layout;
    const QFont &font;     // copied for every label
    double stickScale;     // pixels of the strongest line's stick
    double energyPerPixel; // keV per pixel; 5 pixels decide merging
    int mouseX;            // last mouse move over the plot, widget pixels
    // The paint's texts: labels and read-outs keep clear of each other and
    // of the widget's edges. Without it they are drawn where they fall.
    PlotText *texts = nullptr;
    double scaleMax = 0; // shared top of both tables' scales; 0: their own
    bool bothTables = false; // Table 2's read-out goes a row above Table 1's
    bool readouts = true;    // the read-outs under the mouse, with the rest
    bool intensityLog = false;
    double zoomFrom = 0; // the share of the intensity axis shown (0..1)
    double zoomTo = 1;
    // With texts, the labels go here to be placed with the other table's
    // (placed at once when null); the curves drawn join the legend.
    PeakLabelPlan *plan = nullptr;
    PlotLegend *legend = nullptr;
    const LegendNames *names = nullptr;
};

// Lines weaker than this share of the strongest line in the plotted range
// get no label: their numbers are noise next to it.
constexpr double kLabelFloorShare = 1e-4;

struct Table2Pens {
    QPen lines;    // sticks, leaders, labels
    QPen spectrum; // total spectrum and read-out
    QPen elements; // per-element spectra
    QPen scatter;  // elastic and Compton peaks
    QPen escape;   // escape peaks
    QPen pileup;   // sum peaks of piled-up photons
};

// The name of the sum peaks' curve, as a legend shows it (translated).
constexpr const char *kPileUpCurveName = QT_TRANSLATE_NOOP("MainWindow", "Pile-up");

// Which of Table 2's own curves are shown besides the total.
struct Table2Shown {
    const std::vector<bool> *elements = nullptr; // the check boxes, in the order of elementZ
    bool scatter = true;
    bool escape = true;
    bool pileup = true; // drawn when Table 2 holds sum peaks
};

// Sticks and labels of the flagged lines, the spectrum on its own vertical
// scale, and the read-out under the mouse, all with one pen. Leaves the
// mapping's y range at the intensity axis's (0, 1.1 Fmax unzoomed linear).
void drawTable1(QPainter *p, ChCoord &map, const FluoView &view, const QPen &pen, const Table1Lines &lines,
                const Spectrum &spectrum, const EnergyGrid &grid);

// The same for Table 2, plus the spectrum of every element whose entry in
// shown.elements is true (elements beyond it are not drawn), and the scatter
// and escape curves when shown.
void drawTable2(QPainter *p, ChCoord &map, const FluoView &view, const Table2Pens &pens, const Table2Lines &lines,
                const Spectrum &spectrum, const EnergyGrid &grid, const Table2Shown &shown);

// The spectrum as the 1999 segments between its grid points, each end
// truncated to whole pixels, in one call; segments touching a value that is
// not finite are left out, and with `skipZero` those between two zeros (a
// curve of a few peaks). `segments` is scratch space and holds what was
// drawn. Values go through `axis` when given (a log axis puts zero and
// negative values on its floor).
void drawSpectrumCurve(QPainter *p, const ChCoord &map, const EnergyGrid &grid, const Spectrum &values,
                       std::vector<QLineF> &segments, bool skipZero = false, const IntensityAxis *axis = nullptr);

// "Fluo. Int. : %1 (at %2 [keV])" for a spectrum value and its grid energy,
// translated.
QString readoutText(double value, double energyKeV);

// What the main drawing shows of the fluorescence; a null table is not shown.
struct FluoScene {
    const Table1Lines *table1 = nullptr;
    const Spectrum *spectrum1 = nullptr;
    const Table2Lines *table2 = nullptr;
    const Spectrum *spectrum2 = nullptr;
    Table2Shown shown;
    const QString *scaleTitle = nullptr; // over the intensity scale
};

// The shown tables over the absorption plot, Table 1 first, with the
// intensity scale on the right: one scale for both when both are shown,
// drawn before the labels so that they keep off its numbers. `view` needs
// its texts; its scale and read-out rows are set here. The read-outs under
// the mouse come last, and only with view.readouts.
void drawFluorescence(QPainter *p, ChCoord &map, FluoView view, const FluoScene &scene, const EnergyGrid &grid);
// Those read-outs alone, over a picture drawn without them.
void drawFluorescenceReadouts(QPainter *p, const ChCoord &map, FluoView view, const FluoScene &scene,
                              const EnergyGrid &grid);
