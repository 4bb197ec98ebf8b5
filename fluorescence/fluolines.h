#pragma once

#include "absorption/scan.h"
#include "fluorescence/detectionpath.h"

#include <QString>
#include <QStringList>

#include <array>
#include <vector>

// The spectra live on the energies of the mu t scan, evenly spaced from the
// plot's start to its end energy as the scan makes them.
using EnergyGrid = std::array<double, kScanPoints>;
using Spectrum = std::array<double, kScanPoints>;
// Yield curves by atomic number, as the window holds them.
using YieldCurve = std::array<double, 150>;

// Table-1 branching weights by principal-line index (Ka2, Ka1, Kb, La2, La1,
// Lb1, Lb2). Ka1 (K-L3) is about twice Ka2 (K-L2) and La1 about nine times
// La2; each family sums to 1.
constexpr std::array<double, 7> kMainLineWeight{{5.0 / 17, 10.0 / 17, 2.0 / 17, 1.0 / 21, 9.0 / 21,
                                                 5.0 / 21, 6.0 / 21}};
// The shell (K, L1, L2, L3) whose vacancies feed each principal line: La2,
// La1 and Lb2 are L3 transitions, Lb1 an L2 transition.
constexpr std::array<int, 7> kMainLineShell{{0, 0, 0, 3, 3, 2, 3}};

// Label-flag thresholds: a line is labelled when it is stronger than this
// share of the spectrum just left of it.
constexpr double kTable1LabelShare = 0.2;
constexpr double kTable2LabelShare = 0.001;

// What a listed peak is: a line of an element, a scatter peak of the whole
// sample, the escape peak of either, or the sum peak of two piled-up photons.
enum class PeakKind : unsigned char { Line, Scatter, Escape, PileUp };

// One listed line, in collection order: target terms, then binder terms.
struct FluoLine {
    QString symbol;        // of the line's element
    QString name;          // "Ka1", "Lb215", ...
    double energy = 0;     // keV
    double intensity = 0;  // photons/s at the detector
    int element = -1;      // Table 2: index into the element lists
    bool labelled = false; // label flag
    int z = 0;             // atomic number of the line's element
    double fwhm = 0;       // keV, its peak's width at the detector
    PeakKind kind = PeakKind::Line;
};

struct Table1Lines {
    std::vector<FluoLine> lines; // only lines strictly inside the plotted range
    int termCount = 0;           // target plus binder terms
    double maxIntensity = 0;     // D: over the listed lines, 0 if none
    double spectrumMax = 0;      // Fmax: after integrated-mode scaling
};

struct Table2Lines {
    std::vector<FluoLine> lines; // every database line with positive energy that E0 excites
    // Elements in order of first occurrence among the lines: one check box
    // and one spectrum each, however many terms carry the element.
    std::vector<int> elementZ;
    std::vector<QString> elementSymbol;
    std::vector<Spectrum> elementSpectra;
    Spectrum scatterSpectrum{}; // elastic and Compton peaks
    Spectrum escapeSpectrum{};  // escape peaks of lines and scatter
    Spectrum pileupSpectrum{};  // sum peaks, when pile-up is on
    bool pileup = false;        // sum peaks are listed and in the total
    double maxIntensity = 0; // M: over all listed lines, 0 if none
    double spectrumMax = 0;  // Fmax of the total spectrum
};

// The lines of both tables with their intensities, before they meet a grid:
// what changes only with the sample and the fluorescence inputs, so that a
// repaint need only add peaks. Table 1 holds every principal line, Table 2
// every database line, with a positive energy whose shell E0 ionises; both
// in collection order.
struct LineIntensities {
    std::vector<FluoLine> table1;
    std::vector<FluoLine> table2;
    // Table 2's elastic and Compton peaks, then the escape peaks of its lines
    // and of those, whose parents have lost what escapes.
    std::vector<FluoLine> extra;
    int termCount = 0; // target plus binder terms
};
// A stretch of the spectrum (keV) whose rate (windowRate) is all that is
// wanted of some line intensities: the count rates below an edge.
struct PeakWindow {
    double lo = 0;
    double hi = 0;
};
// With `window`, a line none of whose peaks (its own, its escape peaks)
// reaches the window keeps its primary intensity: a rate over the window
// takes it as 0 either way, and its secondary fluorescence is most of the
// work.
void computeLineIntensities(const FluoSetup &setup, const QStringList &lineNames, const YieldCurve &kYield,
                            const YieldCurve &lYield, bool table1, bool table2, LineIntensities &out,
                            const PeakWindow *window = nullptr);

// Keeps the line intensities of the last inputs; a repaint with the same
// sample and fluorescence inputs reuses them. Comparing the inputs allocates
// nothing once the key has been built.
class LineIntensityCache {
public:
    // True when the intensities had to be worked out again.
    bool update(const FluoSetup &setup, const QStringList &lineNames, const YieldCurve &kYield,
                const YieldCurve &lYield, bool table1, bool table2, const PeakWindow *window = nullptr);
    const LineIntensities &lines() const { return current; }

private:
    std::vector<double> key;
    std::vector<double> lastKey;
    bool valid = false;
    LineIntensities current;
};

// The grid's part of each table from lines worked out before: Table 1 takes
// the lines strictly inside the plotted range. Nothing is allocated once
// `out` has held as many lines and elements.
void fillTable1(const LineIntensities &lines, const FluoSetup &setup, const EnergyGrid &grid, Spectrum &spectrum,
                Table1Lines &out);
// Table 2 adds the given sum peaks (pileUpPeaks) to its total and lists
// them, unlabelled: their curve shows them. The other peaks then keep
// `singleShare` of their photons (what pileUpPeaks returns): a pair takes two.
void fillTable2(const LineIntensities &lines, const FluoSetup &setup, const EnergyGrid &grid, Spectrum &spectrum,
                Table2Lines &out, const std::vector<FluoLine> *pileup = nullptr, double singleShare = 1);

// Collects the principal lines of every term inside the plotted range, adds
// their peaks to `spectrum` (cleared first), sets label flags, scales to
// counts per channel in integrated mode. `out` is refilled; keep it between
// paints to reuse its storage.
void computeTable1(const FluoSetup &setup, const QStringList &lineNames, const YieldCurve &kYield,
                   const YieldCurve &lYield, const EnergyGrid &grid, Spectrum &spectrum, Table1Lines &out);

// The same for all database transitions with the yields of their shells; a
// shell without a yield gives no lines. Fills the total spectrum and one
// spectrum per element.
void computeTable2(const FluoSetup &setup, const EnergyGrid &grid, Spectrum &spectrum, Table2Lines &out);

// Both tables from one pass over the lines: the intensities, secondary
// fluorescence included, are worked out once.
void computeTables(const FluoSetup &setup, const QStringList &lineNames, const YieldCurve &kYield,
                   const YieldCurve &lYield, const EnergyGrid &grid, Spectrum &spectrum1, Table1Lines &out1,
                   Spectrum &spectrum2, Table2Lines &out2);

// Steps of both tables, for their own tests.

// Adds height exp(-(E - energy)^2 / s) at every grid point (Table 1), or with
// `inner` only at points strictly between the first and last grid energy,
// there also into `also` when given (Table 2). Points where the peak is below
// 1e-17 of its height are skipped: adding them changes no double.
void addPeak(const EnergyGrid &grid, double energy, double height, double s, bool inner, Spectrum &spectrum,
             Spectrum *also = nullptr);

// Index i with E(i) < energy <= E(i + 1), or -1.
int gridInterval(const EnergyGrid &grid, double energy);

// Flags every line stronger than share times the spectrum at its interval.
void setLabelFlags(std::vector<FluoLine> &lines, const EnergyGrid &grid, const Spectrum &spectrum, double share);

// The read-out point under the mouse energy: i with E(i - 1) < energy <=
// E(i), else 0 (left or right of the range, or no usable mapping).
int readoutIndex(const EnergyGrid &grid, double energy);
