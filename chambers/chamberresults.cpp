#include "chambers/chamberresults.h"

#include "refdata/crosssections.h" // kDataLowKeV, kDataHighKeV
#include "refdata/numbers.h"

#include <cmath>

using norvex::kNaN;

ChamberResults chamberResults(const ChamberInputs &in, const std::function<const GasTable &(double, unsigned)> &gasesAt,
                              const std::function<std::optional<double>(double)> &fluorescenceSecondsAt)
{
    ChamberResults c;
    const double energy = in.energyKeV;
    std::array<ChamberSetup, kChamberCount> setups{};
    c.valid = energy >= kDataLowKeV && energy <= kDataHighKeV && in.temperatureK > 0;
    for (int i = 0; i < kChamberCount; ++i) {
        ChamberRow &row = c.rows[size_t(i)];
        row.name = chamberName(i);
        row.gases = in.gases[size_t(i)];
        row.lengthCm = in.lengthsCm[size_t(i)];
        QString why;
        setups[size_t(i)].lengthCm = row.lengthCm;
        if (!parseGasMixture(row.gases, setups[size_t(i)].gases, why) && c.problem.isEmpty()) {
            c.problem = in.gasKeys[size_t(i)] + QStringLiteral(": ") + why;
            c.valid = false;
        }
    }
    if (c.problem.isEmpty())
        c.problem = in.gainUnitProblem;
    if (!c.valid) {
        c.advice = recommendMode(kNaN, std::nullopt);
        return c;
    }
    c.energyKeV = energy;
    unsigned used = 0;
    for (const ChamberSetup &s : setups)
        used |= gasBits(s.gases);
    const GasTable &gases = gasesAt(energy, used);
    const double p = in.pressureAtm, t = in.temperatureK;
    if (in.fluxFromAmplifier) {
        const ChamberAbsorption a0 = chamberAbsorption(gases, setups[ChamberI0].gases, setups[ChamberI0].lengthCm, p, t);
        const double current = in.amplifierVolts * in.amplifierGain * gainUnitAPerV(in.amplifierGainUnit);
        if (in.gainUnitProblem.isEmpty())
            c.incidentFlux = fluxFromCurrent(current, a0, energy, mixtureWEv(setups[ChamberI0].gases));
    } else if (in.typedFlux > 0) {
        c.incidentFlux = in.typedFlux;
    }
    const auto outcomes = chamberTrain(gases, setups, p, t, energy, std::exp(-in.sampleMuT), c.incidentFlux);
    for (int i = 0; i < kChamberCount; ++i)
        c.rows[size_t(i)].outcome = outcomes[size_t(i)];
    const ChamberAbsorption &i0 = outcomes[ChamberI0].absorption;
    const ChamberAbsorption &it = outcomes[ChamberIt].absorption;
    c.bestMuT = bestMuT(i0.absorbed(), it.absorbed(), i0.transmitted);
    TransmissionPoint point;
    point.flux = c.incidentFlux;
    point.a0 = i0.absorbed();
    point.passed0 = i0.transmitted;
    point.a1 = it.absorbed();
    point.sampleMuT = in.sampleMuT;
    point.edgeStep = in.edgeStep;
    point.floorMuT = in.noiseFloorMuT;
    point.wantedNoise = in.wantedNoise;
    c.transmissionSeconds = transmissionSecondsPerPoint(point);
    // Fluorescence at the same beam: the flux I0 passes on to the sample.
    if (c.incidentFlux > 0 && fluorescenceSecondsAt)
        c.fluorescenceSeconds = fluorescenceSecondsAt(c.incidentFlux * i0.transmitted);
    c.advice = recommendMode(c.transmissionSeconds, c.fluorescenceSeconds);
    return c;
}
