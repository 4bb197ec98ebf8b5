#pragma once

#include "chambers/ionchamber.h"
#include "chambers/measurement.h"

#include <QString>

#include <array>
#include <functional>
#include <limits>
#include <optional>

// One ion chamber of the row around the sample.
struct ChamberRow {
    QString name;  // I0, It, Iref
    QString gases; // as the inputs hold them
    double lengthCm = 0;
    ChamberOutcome outcome;
};

// The ion chambers at their energy and what they allow a transmission
// measurement; numbers that cannot be known are NaN.
struct ChamberResults {
    bool valid = false;     // an energy in the data's range and every fill a gas mixture
    QString problem;        // why not, for a fill; empty otherwise
    double energyKeV = std::numeric_limits<double>::quiet_NaN();
    std::array<ChamberRow, kChamberCount> rows{};
    double incidentFlux = std::numeric_limits<double>::quiet_NaN(); // into I0; NaN: not known
    double bestMuT = std::numeric_limits<double>::quiet_NaN();
    // Seconds per point for the wanted noise; +inf: never.
    double transmissionSeconds = std::numeric_limits<double>::quiet_NaN();
    // The same for fluorescence; absent while it is not estimated.
    std::optional<double> fluorescenceSeconds;
    ModeAdvice advice;
};

// What the chambers are worked out from, as typed.
struct ChamberInputs {
    double energyKeV = std::numeric_limits<double>::quiet_NaN();
    double pressureAtm = 1;
    double temperatureK = 0;
    std::array<QString, kChamberCount> gases{};   // "N2:0.5,He:0.5" per slot
    std::array<QString, kChamberCount> gasKeys{}; // what a fill's problem calls it
    std::array<double, kChamberCount> lengthsCm{};
    // The flux into I0: from the amplifier's reading of I0's current, or typed.
    bool fluxFromAmplifier = false;
    double amplifierVolts = 0;
    double amplifierGain = 0;
    QString amplifierGainUnit;
    QString gainUnitProblem; // why the unit is none; the flux is then unknown
    double typedFlux = 0;
    // The sample in the beam at the chambers' energy, and the noise wanted.
    double sampleMuT = std::numeric_limits<double>::quiet_NaN();
    double edgeStep = std::numeric_limits<double>::quiet_NaN();
    double noiseFloorMuT = 0;
    double wantedNoise = 0;
};

// The chambers, their flux and the time per point of each mode. `gasesAt`
// gives the cross sections of the gases set in a bit mask at an energy (the
// caller keeps them);
// `fluorescenceSecondsAt` the fluorescence's seconds per point with photons/s
// reaching the sample, absent where it cannot be estimated.
ChamberResults chamberResults(const ChamberInputs &in, const std::function<const GasTable &(double, unsigned)> &gasesAt,
                              const std::function<std::optional<double>(double)> &fluorescenceSecondsAt);
