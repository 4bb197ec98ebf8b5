#pragma once

#include "absorption/sample.h"
#include "absorption/scanfile.h"
#include "fluorescence/countrate.h"
#include "chambers/chamberresults.h"
#include "fluorescence/detectionpath.h"
#include "fluorescence/fluolines.h"
#include "fluorescence/fxafscheck.h"

#include <QString>
#include <QStringList>

#include <limits>
#include <vector>

// Where a density the sample uses came from.
enum class DensitySource { None, Typed, UserTable, Shipped, Element };
// "typed", "Dens.dat", "shipped", "element", "none": the words of files and
// norvex-calc's output.
QString densitySourceName(DensitySource s);
// The reverse; false for a word that names no source.
bool densitySourceFromName(const QString &name, DensitySource &s);

struct DensityUsed {
    double value = std::numeric_limits<double>::quiet_NaN(); // g/cm3; NaN when none is known
    DensitySource source = DensitySource::None;
    QString form; // the phase a table's row names ("alpha-quartz"), else empty
    bool known() const { return source != DensitySource::None; }
};

// An absorption edge of a sample element inside the scanned range, for the
// plot's markers.
struct EdgeMarker {
    double energy = 0; // keV
    QString label;     // "Fe K"
};

// Everything one sample's inputs give, computed when an input changes; a
// paint, a file and norvex-calc read it and compute nothing. Quantities that
// cannot be known (no density for a thickness) are NaN, never left over from
// an earlier sample.
struct Results {
    bool targetValid = false;
    bool binderValid = false;
    QString targetDisplay; // the parser's text, or why the formula is not one
    QString binderDisplay;
    SampleState sample;
    DensityUsed targetDensity;
    DensityUsed binderDensity;
    // The sample in the units the window shows; `sample` holds them in g and cm.
    double targetMg = 0;
    double binderMg = 0;
    double molPercent = 0;
    double wtPercent = 0;
    double totalMg = 0;
    double volumeMm3 = 0;
    double thickness = 0; // in the sample's thickness unit; a film's own
    double baseThicknessMm = 0; // a film's base; NaN for a tablet or a film without one
    double calcPointKeV = 0;
    QString edgeElement; // whose edge the calculation point is; empty: none
    QString edgeName;
    double edgeStep = 0; // NaN where the calculation point is no edge of the chosen element
    QString calcPointProblem; // why there is no edge step; empty: none
    double muT = 0; // just above the calculation point
    double transmission = 0;
    // Whether the sample has the wanted edge step and mu t (typed, or from a
    // file); a wish the sample no longer meets is shown as such.
    bool wantedEdgeStepMet = false;
    bool wantedMuTMet = false;
    QStringList problems; // invalid formulas, an element not in the target, no edge step

    // The mu t scan over the plotted range; when the range is unusable the
    // arrays keep the last usable scan and `scanUsable` is false.
    bool scanUsable = false;
    EnergyGrid energies{};
    Spectrum muTScan{};
    double muTMin = 0;
    double muTMax = 0;
    std::vector<EdgeMarker> edges;

    // Both fluorescence tables, whichever the plot shows (`table1`, `table2`):
    // the spectrum file takes Table 1, the data export and norvex-calc both.
    FluoSetup fluo;
    bool table1 = false;
    bool table2 = false;
    Spectrum spectrum1{};
    Spectrum spectrum2{};
    Table1Lines lines1;
    Table2Lines lines2;

    FxafsCheck fxafs;

    // What the detector counts: rates, dead time, pile-up, the filter
    // advice and the counting time per point (fluorescence/countrate.h).
    // Not valid without a sample whose fluorescence can be worked out.
    CountRates counts;
    ChamberResults chambers;

    // The fluorescence conditions in use, as the files and norvex-calc state them.
    double scatterAngleDeg = std::numeric_limits<double>::quiet_NaN(); // typed, or incidence + exit
    double solidAngleFraction = std::numeric_limits<double>::quiet_NaN(); // of 4 pi
    double pileupTimeUs = std::numeric_limits<double>::quiet_NaN(); // typed, or the dead time's
    bool integrated = true; // the intensity unit: counts/channel/s, or photons/s at the peak

    // The header texts of the spectrum file, as the window shows each number.
    SampleTexts texts;
    // The fluorescence conditions, the data export's "#" lines after those texts.
    QStringList fluorescenceConditions;

    // Whether the plot has something to draw: a valid target over a usable range.
    bool drawable() const { return targetValid && scanUsable; }
};
