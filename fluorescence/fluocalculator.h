#pragma once

#include "absorption/composition.h"
#include "fluorescence/countrate.h"
#include "fluorescence/detectionpath.h"
#include "fluorescence/fluolines.h"

#include <QStringList>

class SampleCalculator;
struct SampleInputs;
class XrayDatabase;

// What the fluorescence simulation needs besides the sample: air, the two
// filters, the yield curves and the principal-line names; shared by the
// window and the command-line calculator.
class FluoCalculator {
public:
    explicit FluoCalculator(const XrayDatabase &db);

    // Rebuilds filter 1 or 2 from a formula.
    void setFilter(int i, const QString &formula);
    DetectionPath path(const FluoFields &fields) const;
    FluoSetup setup(const FluoFields &fields, const SampleCalculator &sample) const;
    // The tables that are on, on the grid; their line intensities are worked
    // out again only when the sample or the fluorescence inputs changed.
    // Table 2's intensities are worked out whatever it shows: the count
    // rates take them. With `pileup`, Table 2 holds the sum peaks.
    void tables(const FluoSetup &setup, const EnergyGrid &grid, bool table1, bool table2, Spectrum &spectrum1,
                Table1Lines &lines1, Spectrum &spectrum2, Table2Lines &lines2, const CountRateFields &counting);
    // The count rates of the last tables() (its setup), the window set on the
    // strongest line of `shell` of `element` (null: none), the edge jump of
    // that shell worked out at its edge +- kJumpOffsetKeV.
    void countRates(const FluoSetup &setup, const CountRateFields &counting, double detectorRadius,
                    double distance, const ElementRecord *element, int shell, CountRates &out);

    Composition air;
    Composition filter1;
    Composition filter2;
    YieldCurve kYield{};
    YieldCurve lYield{};
    QStringList lineNames;
    DetectorElements detector; // Be window, Si and Ge crystals
    LineIntensityCache intensities;
    LineIntensityCache belowEdge;
    LineIntensityCache aboveEdge;
    std::vector<FluoLine> pileup; // Table 2's sum peaks

private:
    const XrayDatabase *db;
};

// The fluorescence fields of a sample file.
FluoFields fluoFields(const SampleInputs &in);
// The count-rate fields of a sample file.
CountRateFields countRateFields(const SampleInputs &in);
