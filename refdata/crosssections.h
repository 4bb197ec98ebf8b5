#pragma once

#include "refdata/cascade.h"

#include <QStringList>
#include <QStringRef>
#include <QVector>
#include <array>
#include <vector>

// An element's cross sections as the generator fits them to xraylib: smooth
// pieces ln(mu) = a0 + a1 u + a2 u^2 + a3 u^3, u = ln(E / lower end), each
// valid above its lower end up to the next piece's. Pieces of photoabsorption
// start at every edge, so an edge energy itself still belongs to the piece
// below it.
struct SmoothCurve {
    std::vector<double> lower;                 // keV, ascending
    std::vector<double> lnLower;
    std::vector<std::array<double, 4>> coef;
    double lnTop = 0;                          // end of the fitted range

    bool empty() const { return lower.empty(); }
    // cm2/g at E; lnE = ln(E / keV). Outside the fitted range the end pieces
    // go on as power laws with their slopes there (never flat), so any
    // positive energy gives a finite result.
    double at(double energyKeV, double lnE) const;
};

// The span of the fitted cross sections, keV: every fluorescence line
// (B Ka at 0.18 keV and up) lies inside, and an excitation energy must.
constexpr double kDataLowKeV = 0.1;
constexpr double kDataHighKeV = 500;

// Edges of the precise data, in this order.
constexpr int kPreciseEdgeCount = 9; // K, LI, LII, LIII, MI, MII, MIII, MIV, MV
// Photoabsorption of shells K, L1, L2, L3, M1..M5: one per edge.
constexpr int kShellCurveCount = kPreciseEdgeCount;
static_assert(kCascadeShells == kPreciseEdgeCount, "the cascade runs over the edges' shells");
enum CosterKronig { CkF12, CkF13, CkF23, kCosterKronigCount };

// photo + scattering sampled on a grid even in ln(E), for the scans: between
// two nodes a straight line serves where it stays within 5e-5 of the curves;
// cells holding the start of a piece, or where the line would stray, are
// worked out from the curves.
constexpr double kTotalGridLowKeV = kDataLowKeV;
constexpr double kTotalGridLowLn = -2.3025850929940455; // ln(0.1), fixed before any load runs
constexpr double kTotalGridPerLn = 256; // nodes per factor e in energy

struct CrossSections {
    bool present = false; // false: the table has no precise data for the element
    std::array<double, kPreciseEdgeCount> edgeEnergy{{-1, -1, -1, -1, -1, -1, -1, -1, -1}};
    // Photoabsorption above / below each edge: their ratio, 0 when no edge.
    std::array<double, kPreciseEdgeCount> jumpRatio{};
    std::array<double, kCosterKronigCount> costerKronig{{-1, -1, -1}};
    SmoothCurve photo;
    SmoothCurve scattering; // coherent + incoherent
    std::array<SmoothCurve, kShellCurveCount> shell;
    // Vacancy transfers between the shells; a table without them moves
    // vacancies by the L Coster-Kronig factors alone.
    VacancyTransfer transfer;
    bool transferFromTable = false;
    std::vector<double> totalNode;      // cm2/g at the grid's nodes
    std::vector<unsigned char> exactCell; // per cell: 1 = from the curves

    // Photoabsorption + scattering (cm2/g) at E; lnE = ln(E / keV).
    double total(double energyKeV, double lnE) const
    {
        const double pos = (lnE - kTotalGridLowLn) * kTotalGridPerLn;
        if (pos >= 0 && pos < double(exactCell.size())) {
            const size_t i = size_t(pos);
            if (!exactCell[i])
                return totalNode[i] + (pos - double(i)) * (totalNode[i + 1] - totalNode[i]);
        }
        return photo.at(energyKeV, lnE) + scattering.at(energyKeV, lnE);
    }
};

// First column of the precise data in a table row (after the table's own
// columns, M lines and M yields included), and the cells it uses before its
// curves: nine edges, then f12, f13, f23.
constexpr int kPreciseFirstColumn = 130;
constexpr int kPreciseCurveColumn = kPreciseFirstColumn + kPreciseEdgeCount + kCosterKronigCount;

// "K", "LI", "LII", "LIII", "MI", "MII", "MIII", "MIV", "MV": the edges by index.
const QStringList &preciseEdgeNames();

// Names that tag the curves in a row: "photo", "scatter", then the shells
// "K", "L1", "L2", "L3", "M1".."M5".
const QStringList &crossSectionCurveNames();
// The tag of the vacancy transfers after the curves: the tag, their count
// (kTransferCount), then to[i][j] for i < j row by row.
constexpr const char *kTransferTag = "transfer";
constexpr int kTransferCount = kCascadeShells * (kCascadeShells - 1) / 2;

// Reads the precise data from its columns of a table row; anything malformed
// leaves the result not present, so the element falls back to C and D.
CrossSections readCrossSections(const QVector<QStringRef> &fields);
