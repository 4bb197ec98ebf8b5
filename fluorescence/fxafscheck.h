#pragma once

#include "absorption/scan.h"

#include <QString>

#include <optional>

class Composition;
struct ElementRecord;
class SampleCalculator;

// Angles of the incident beam (phi) and of the detected fluorescence (theta)
// against the sample surface, in degrees.
struct FxafsGeometry {
    double incidenceDeg = 45;
    double exitDeg = 45;
};

enum class FxafsCase { None, Thin, ThickDilute, Damped };

// Will self-absorption distort a fluorescence XAFS spectrum of this sample?
// Evaluated just above the calculation point's edge and at the strongest
// fluorescence line of that edge.
struct FxafsCheck {
    // Where the check is made.
    QString chosenElement;        // the target element the user chose
    bool onChosenElement = false; // the calculation point is one of its edges
    bool inRange = true;          // ... and lies inside the plotted range
    QString element;              // whose edge is the calculation point; empty: none
    int edge = -1;                // 0..8 = K, LI, LII, LIII, MI..MV
    QString line;                 // the strongest line of that edge; empty: none
    double energy = 0;            // keV, edge + 50 eV
    double fluoEnergy = 0;        // keV, of the line

    // The numbers below are finite and mean something only when valid.
    bool valid = false;
    double muT = 0;       // the sample's mu t at `energy`; a film's own
    double muTFluo = 0;   // ... at `fluoEnergy`
    double edgeMuT = 0;   // the edge's own jump in mu t
    double thinX = 0;     // fluorescence path in absorption lengths
    double thickA = 0;    // the absorber's share of the absorption on the path
    double amplitude = 0; // damping of the EXAFS oscillations; 1: none
    FxafsCase kind = FxafsCase::None;

    // The largest target amount that keeps the amplitude at kFxafsLimit:
    // a mol % at the tablet's thickness (with a binder) and the target mg that
    // gives, or target mg with the thickness following (without a binder, or
    // a film on its base).
    std::optional<double> adviceMolPercent;
    std::optional<double> adviceTargetMg;
    bool adviceUnlimited = false; // any amount keeps it

    bool operator==(const FxafsCheck &o) const;
    bool operator!=(const FxafsCheck &o) const { return !(*this == o); }
};

// An amplitude factor at or above this needs no correction; the advice gives
// the largest amount that keeps the sample there, so that following it ends
// the warning.
constexpr double kFxafsLimit = 0.95;
// How far above the edge (keV) the EXAFS region is judged.
constexpr double kFxafsAboveEdge = 0.05;

// `chosenTerm` is the target term the user chose (its edges are preferred);
// `range` the plotted energies (unusable: not checked).
FxafsCheck checkFxafs(const SampleCalculator &calc, int chosenTerm, const FxafsGeometry &geometry,
                      const ScanRange &range);

// d ln I_f / d ln mu_a for a homogeneous layer, with I_f proportional to
// mu_a t / (mu t(E) + g mu t(E_f)) [1 - exp(-x)], g = sin phi / sin theta,
// x = mu t(E) / sin phi + mu t(E_f) / sin theta; mu t(E) contains mu_a t.
double fxafsAmplitude(double edgeMuT, double muT, double muTFluo, double sinIn, double sinOut);
