#pragma once

#include <string>
#include <vector>

class XrayDatabase;

namespace refgen {

// How far the shipped data strays from xraylib, the source it was fitted to.
struct RegionDeviation {
    int z = 0;
    int edge = 0;       // region above edge 0..4 = K, LI, LII, LIII, MI
    int points = 0;
    double median = 0;  // relative deviation from CS_Total
    double max = 0;
};

struct SampleDeviation {
    std::string name;
    double edgeKeV = 0;
    double step = 0, refStep = 0;
    double muTAbove = 0, refMuTAbove = 0;
    double stepDeviation() const { return step / refStep - 1; }
    double muTDeviation() const { return muTAbove / refMuTAbove - 1; }
};

struct LightDeviation {
    int z = 0;
    double median = 0;
    double max = 0;
};

struct AccuracyReport {
    std::vector<RegionDeviation> regions;   // Z >= 19, inside 2 to 40 keV
    double heavyMedian = 0;                 // over all their sampled points
    RegionDeviation worstRegion;            // largest median
    std::vector<LightDeviation> light;      // Z <= 18, 2 to 15 keV
    double lightMedian = 0, lightMax = 0;
    std::vector<SampleDeviation> samples;
    double kYieldMaxDeviation = 0, lYieldMaxDeviation = 0; // absolute
    int kYieldWorstZ = 0, lYieldWorstZ = 0;
};

// kYield and lYield are the shipped curves indexed by atomic number (>= 121).
AccuracyReport measureAccuracy(const XrayDatabase &db, const double *kYield,
                               const double *lYield);

std::string formatReport(const AccuracyReport &r);

} // namespace refgen
