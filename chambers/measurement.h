#pragma once

#include <QString>

#include <optional>

// The sample's total mu t x that maximises the edge's signal to noise for
// chambers absorbing a0 (I0) and a1 (It), with `passed0` of the beam leaving
// I0 for the sample: the maximum of x^2 / (1/a0 + e^x / (passed0 a1)), where
// e^x (x - 2) = 2 passed0 a1 / a0. NaN when a chamber absorbs nothing.
double bestMuT(double a0, double a1, double passed0);

// The systematic floor of a fluorescence point, as a fraction of the
// window's counts (detector and beam drifts the I0 normalisation leaves).
constexpr double kFluorescenceFloor = 1e-4;

// One energy point measured in transmission: shot noise of the photons
// absorbed in I0 and It, sigma^2(mu t) = (1/N0 + 1/N1), plus a floor in mu t
// that the I0 normalisation does not remove (beam motion, harmonics, an
// uneven sample).
struct TransmissionPoint {
    double flux = 0;            // photons/s into I0
    double a0 = 0;              // absorbed in I0
    double passed0 = 1;         // leaving I0 towards the sample
    double a1 = 0;              // absorbed in It
    double sampleMuT = 0;
    double edgeStep = 0;
    double floorMuT = 1e-4;
    double wantedNoise = 1e-3;  // relative to the edge step
};
// Seconds per point for the wanted noise; +inf ("never") when the floor
// alone is above it; NaN when it cannot be known (no flux, no edge step).
double transmissionSecondsPerPoint(const TransmissionPoint &p);

enum class MeasurementMode { Unknown, Transmission, Fluorescence, Neither };
// "transmission", "fluorescence", "neither"; empty for Unknown.
QString modeName(MeasurementMode m);

struct ModeAdvice {
    MeasurementMode mode = MeasurementMode::Unknown;
    QString text; // one line, in the window's language
};
// The mode that reaches the wanted noise first, from each mode's seconds per
// point (+inf: never; NaN or absent: not known).
ModeAdvice recommendMode(double transmissionSeconds, std::optional<double> fluorescenceSeconds);
// "12.3 s", "never", "—": seconds per point as the window and the advice show them.
QString secondsText(double seconds);
