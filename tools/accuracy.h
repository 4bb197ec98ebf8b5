#pragma once

#include <string>
#include <vector>

class XrayDatabase;

namespace refgen {

// How far the shipped data strays from xraylib, the source it was fitted to.
// Deviations are relative; medians and maxima are over points spaced evenly in
// log(E), none within 0.5 % of one of the element's edges.
struct Spread {
    double median = 0;
    double max = 0;
};

struct ElementDeviation {
    int z = 0;
    Spread total;     // vs CS_Total, 2 to 40 keV
    Spread photo;     // photoabsorption alone vs CS_Photo, 2 to 40 keV
    Spread wide;      // vs CS_Total, 1 to 60 keV
    Spread full;      // vs CS_Total over the whole data, 0.1 to 500 keV
    Spread fullLow;   // the same below 1 keV, where the fit may stray 4 times as far
    Spread fullHigh;  // the same from 1 keV up
    Spread old;       // the C/D form vs CS_Total, 2 to 40 keV
    double stepMax = 0; // worst edge step (edges in 2 to 40 keV) vs xraylib's
    int stepEdge = -1;  // which edge, 0..8
};

struct SampleDeviation {
    std::string name;
    double edgeKeV = 0;
    double step = 0, refStep = 0;
    double muTAbove = 0, refMuTAbove = 0;
    double muTBelow = 0, refMuTBelow = 0;
    double stepDeviation() const { return step / refStep - 1; }
    double muTDeviation() const { return muTAbove / refMuTAbove - 1; }
    double muTBelowDeviation() const { return muTBelow / refMuTBelow - 1; }
};

struct AccuracyReport {
    std::vector<ElementDeviation> elements; // Z 1 to 98
    Spread total, photo, wide, old;         // over all elements' points together
    Spread full, fullLow, fullHigh;
    std::vector<SampleDeviation> samples;
    double kYieldMaxDeviation = 0, lYieldMaxDeviation = 0; // absolute
    int kYieldWorstZ = 0, lYieldWorstZ = 0;
};

// kYield and lYield are the shipped curves indexed by atomic number (>= 121).
AccuracyReport measureAccuracy(const XrayDatabase &db, const double *kYield,
                               const double *lYield);

std::string formatReport(const AccuracyReport &r);

} // namespace refgen
