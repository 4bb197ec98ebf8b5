#pragma once

#include "fluorescence/fluolines.h"

#include <QString>

#include <functional>
#include <limits>
#include <optional>
#include <vector>

class XrayDatabase;

// How the detector's pulse processing loses counts. A digital pulse
// processor that retriggers its dead time on every pulse is paralysable.
enum class DeadTimeModel { Paralysable, NonParalysable };
// "paralysable", "non-paralysable": the words of files and norvex-calc.
QString deadTimeModelName(DeadTimeModel m);
bool deadTimeModelFromName(const QString &name, DeadTimeModel &m);

// The count-rate settings of a sample file.
struct CountRateFields {
    double deadTimeUs = 1;
    DeadTimeModel model = DeadTimeModel::Paralysable;
    double deadTimeLimitPercent = 10; // advice: the dead-time fraction to stay at
    bool pileup = false;              // sum peaks in Table 2
    double pileupTimeUs = 1;          // the pile-up time tau_p
    double relativeNoise = 1e-3;      // of the edge jump, for the counting time
    double filterContrast = 3;        // [mu(E0) - mu(line)] rho t of the advised filter
};

// Output count rate of a detector of dead time tau (s) at input rate ICR:
// paralysable ICR exp(-ICR tau), non-paralysable ICR / (1 + ICR tau).
double outputCountRate(double icr, double tauS, DeadTimeModel m);
// 1 - OCR / ICR; 0 without counts.
double deadTimeFraction(double icr, double tauS, DeadTimeModel m);
// A paralysable detector gives its most counts, 1 / (e tau), at ICR = 1 / tau;
// beyond it more photons give fewer counts.
bool pastParalysableMaximum(double icr, double tauS, DeadTimeModel m);
// The input rate at which the dead-time fraction is `fraction` (0-1):
// paralysable -ln(1 - f) / tau, non-paralysable f / ((1 - f) tau); none for
// f outside (0, 1) or tau <= 0 (every rate stays below).
std::optional<double> inputRateForDeadTime(double fraction, double tauS, DeadTimeModel m);
// The distance (cm) at which a disc of radius R sees the given share of all
// directions, the reverse of solidAngleFraction; none for a share outside
// (0, 1/2).
std::optional<double> distanceForSolidAngle(double radius, double share);

// Share of a Gaussian peak of the given FWHM at `centre` inside [lo, hi].
double peakShareIn(double centre, double fwhm, double lo, double hi);
// Photons/s inside [lo, hi] of every peak of Table 2 (lines, scatter,
// escape), each spread over its own width.
double windowRate(const LineIntensities &lines, double lo, double hi);
// Every photon/s the detector receives: all Table-2 lines, scatter and escape.
double totalRate(const LineIntensities &lines);

// Pile-up: two photons within the pile-up time tau_p count as one of their
// summed energy. With Poisson arrivals at rate n a free photon is followed
// within tau_p by another with P = 1 - exp(-n tau_p); the pair takes both and
// the next photon starts afresh, so per 1 + P photons P pairs form:
//   sum events n P / (1 + P) (below n / 2), single events n (1 - P) / (1 + P),
// singles + 2 sums = n; at low rate the sums tend to tau_p n^2. The sum peak
// of peaks i and j takes r_i r_j / n^2 of the sums (twice that for i != j:
// either may come first), the spectrum convolved with itself; its width is
// that of the two convolved. The strongest pairs are kept until the rest
// holds less than kPileUpRest of the total. Each is named "Pile-up" with the
// pair as its line ("Fe Ka1 + Elastic").
constexpr double kPileUpRest = 1e-6;
// Sum events per second at input rate n (0 for n or tau_p not positive).
double pileUpRate(double icr, double tauS);
// The share of the n photons still counted as single events (1 without
// pile-up).
double singleEventShare(double icr, double tauS);
// Fills `out` with the sum peaks; returns singleEventShare of the lines' total.
double pileUpPeaks(const LineIntensities &lines, double tauS, std::vector<FluoLine> &out);

// The fluorescence line a count-rate window is set on: the strongest line of
// an element's shell (Ka1 for K, La1 for L3).
struct RoiLine {
    bool valid = false;
    int z = 0;
    int shell = -1;    // 0..8 = K, L1, L2, L3, M1..M5
    QString symbol;
    QString name;
    double energy = 0; // keV
    double edge = 0;   // keV, of the shell
};
RoiLine strongestLine(const ElementRecord &el, int shell);

// A Z-1 style filter that takes the scatter above the line's edge and lets
// the line through.
struct FilterSuggestion {
    bool valid = false;
    QString element;
    int z = 0;
    int edge = -1;        // 0 = K, 3 = L3: the filter's edge between line and E0
    double edgeKeV = 0;
    double density = 0;   // g/cm3, the element's
    double thicknessUm = 0;
    double lineTransmission = 0;
    double elasticTransmission = 0;
    double comptonTransmission = 0;
};
// Elements no filter is made of: noble gases, and those without a stable
// isotope (Tc, Pm, Po and beyond).
bool practicalFilterElement(int z);
// The filter for a line (keV) of element `emitterZ` from shell `shell`
// excited at E0, with an absorber whose K or L3 edge lies strictly between
// line and E0:
// - a K line: Z-1, else Z-2 (where Z-1 has no edge in between or makes no
//   filter, as Kr for Rb and Tc for Ru);
// - otherwise (L lines, and K lines of Ti and lighter, whose Z-1 and Z-2
//   edges lie below the line): any other practical element, the edge nearest
//   below E0.
// The thickness gives [mu(E0) - mu(line)] rho t = contrast with the total
// attenuation; the transmissions are exp(-mu rho t) at the line, at E0 and
// at the Compton energy. `density` gives an element's g/cm3 (0: unknown,
// not used).
FilterSuggestion suggestFilter(const XrayDatabase &db, int emitterZ, int shell, double lineKeV, double e0,
                               double comptonKeV, double contrast, const std::function<double(int)> &density);

// Counting time per energy point of a fluorescence XAFS scan. In the window
// the ROI counts N = (J + B) t photons, J the edge jump's rate and B the
// background's, both as counted (after dead time); the normalised spectrum
// divides by the jump J t. Its noise relative to the jump is
//   sigma / (J t) = sqrt((J + B) t + (f (J + B) t)^2) / (J t)
// with Poisson statistics and a systematic floor f of the ROI counts
// (beam and detector drifts), so for a wanted noise e
//   t = (J + B) / (e^2 J^2 - f^2 (J + B)^2).
// None ("never") where the floor alone reaches e, or without a jump.
std::optional<double> secondsPerPoint(double jumpRate, double backgroundRate, double relativeNoise,
                                      double floorFraction);
// How far from the edge the jump is measured, keV: below and above.
constexpr double kJumpOffsetKeV = 0.05;

// What the count-rate part shows. Rates in counts (photons) per second;
// NaN where there is nothing to know (no sample, no line in the window).
struct CountRates {
    static constexpr double kNone = std::numeric_limits<double>::quiet_NaN();
    bool valid = false;
    double inputRate = kNone;        // ICR: every photon the detector receives
    RoiLine roiLine;                 // the window is roiLine +- one FWHM
    double roiLo = kNone, roiHi = kNone; // keV
    double roiRate = kNone;          // ICR inside the window
    double outputRate = kNone;       // OCR
    double deadTimeFraction = kNone;
    bool pastMaximum = false;        // a paralysable detector past ICR = 1 / tau
    double maxOutputRate = kNone;    // paralysable: 1 / (e tau); else none
    double distanceForLimitCm = kNone; // brings the dead time to the limit
    double i0ShareForLimit = kNone;  // ... or this share of the present I0
    double pileupRate = kNone;       // sum events, pileUpRate (with pile-up on)
    FilterSuggestion filter;
    double edgeJumpRate = kNone;     // in the window, counted (OCR / ICR applied)
    double roiBackgroundRate = kNone;
    std::optional<double> secondsPerPoint; // at the fields' relative noise, no floor
    // The same window as received (before dead time) above the edge, to
    // scale the estimate to another flux.
    double jumpReceived = kNone;
    double backgroundReceived = kNone;
    double inputRateAbove = kNone; // ICR at the edge + kJumpOffsetKeV
};

// The dead-time part of CountRates from its input rates: OCR, fraction,
// maximum and the advice, with the detector of radius R at distance D.
void applyDeadTime(CountRates &r, const CountRateFields &f, double radius, double distance);
// The jump and background from the window's rates below and above the edge
// (each as received), scaled by OCR / ICR of the rate received above it, and
// the counting time from them.
void applyEdgeJump(CountRates &r, const CountRateFields &f, double roiBelow, double roiAbove, double icrAbove);
// The counting time per point with the received rates of `r` scaled by
// `fluxScale` (another flux on the sample), the dead time applied at that
// rate, a noise `relativeNoise` of the jump and a floor `floorFraction` of
// the window's counts; none when unknown or never reached.
std::optional<double> secondsPerPointAtFlux(const CountRates &r, const CountRateFields &f, double fluxScale,
                                            double relativeNoise, double floorFraction);
