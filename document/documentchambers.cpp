// The ion chambers as the sample's inputs set them; chambers/ works them out.
#include "document/sampledocument.h"

#include "document/documenthelpers.h"
#include "document/inputfields.h"
#include "chambers/chamberresults.h"
#include "refdata/numbers.h"
#include "refdata/physicstext.h"

#include <limits>

using norvex::kNaN;

namespace {

// The chambers' gas fills by slot, and their lengths.
constexpr std::array<std::pair<const char *, QString SampleInputs::*>, kChamberCount> kChamberGasKeys{{
    {"chamber_i0_gases", &SampleInputs::chamberI0Gases},
    {"chamber_it_gases", &SampleInputs::chamberItGases},
    {"chamber_iref_gases", &SampleInputs::chamberIrefGases},
}};
constexpr std::array<double SampleInputs::*, kChamberCount> kChamberLengths{
    {&SampleInputs::chamberI0Cm, &SampleInputs::chamberItCm, &SampleInputs::chamberIrefCm}};
} // namespace

namespace sampledoc {

// Why a chamber's text input cannot be taken (a fill that is no mixture, an
// amplifier unit that does not exist); empty when it can.
QString chamberTextProblem(const QString &key, const QString &text)
{
    for (const auto &[gasKey, member] : kChamberGasKeys) {
        Q_UNUSED(member)
        GasMixture m;
        QString why;
        if (key == QLatin1String(gasKey) && !parseGasMixture(text, m, why))
            return key + QStringLiteral(": ") + why;
    }
    if (key == QLatin1String("amplifier_gain_unit") && gainUnitAPerV(text) == 0)
        return physicsText("%1: unknown unit \"%2\" (fA/V, pA/V, nA/V, uA/V, mA/V or A/V)")
            .arg(key, text);
    return QString();
}
} // namespace sampledoc

using sampledoc::chamberTextProblem;

void SampleDocument::suggestChamberGases()
{
    const ChamberResults &c = results().chambers;
    if (!c.valid)
        return;
    const GasTable &gases = gasesAt(c.energyKeV);
    for (int i = 0; i < kChamberCount; ++i) {
        const double wanted = i == ChamberI0 ? in.wantedI0Absorbed : in.wantedItAbsorbed;
        const GasMixture m = suggestGas(gases, in.*kChamberLengths[size_t(i)], in.chamberPressureAtm,
                                        in.chamberTemperatureK, wanted);
        in.*kChamberGasKeys[size_t(i)].second = gasMixtureText(m);
        in.given.insert(QLatin1String(kChamberGasKeys[size_t(i)].first));
    }
    compute();
}

// Worked out again only for another energy: most changes leave it.
const GasTable &SampleDocument::gasesAt(double energyKeV, unsigned wanted)
{
    if (energyKeV != gasEnergy) {
        gasEnergy = energyKeV;
        gasesKnown = 0;
    }
    if (const unsigned missing = wanted & ~gasesKnown) {
        const GasTable more = gasCoefficients(*db, energyKeV, missing);
        for (int g = 0; g < kGasCount; ++g)
            if (missing & (1u << g))
                gasTable[size_t(g)] = more[size_t(g)];
        gasesKnown |= missing;
    }
    return gasTable;
}

void SampleDocument::computeChambers()
{
    Results &r = *res;
    ChamberInputs c;
    c.energyKeV = !in.chamberEnergyAuto ? in.chamberEnergyKeV
        : in.chamberAtExcitation        ? in.excitationKeV
                                        : calc.calcPointE;
    c.pressureAtm = in.chamberPressureAtm;
    c.temperatureK = in.chamberTemperatureK;
    for (int i = 0; i < kChamberCount; ++i) {
        c.gases[size_t(i)] = in.*kChamberGasKeys[size_t(i)].second;
        c.gasKeys[size_t(i)] = QLatin1String(kChamberGasKeys[size_t(i)].first);
        c.lengthsCm[size_t(i)] = in.*kChamberLengths[size_t(i)];
    }
    c.fluxFromAmplifier = in.fluxFromAmplifier;
    c.amplifierVolts = in.amplifierVolts;
    c.amplifierGain = in.amplifierGain;
    c.amplifierGainUnit = in.amplifierGainUnit;
    // A file's amplifier unit that does not exist leaves the flux unknown.
    c.gainUnitProblem = chamberTextProblem(QStringLiteral("amplifier_gain_unit"), in.amplifierGainUnit);
    c.typedFlux = in.chamberFlux;
    // The sample's mu t just above the calculation point where the
    // chambers work there, else at their energy.
    c.sampleMuT = !calc.target.valid ? kNaN : c.energyKeV == calc.calcPointE ? r.muT : calc.muT(c.energyKeV);
    c.edgeStep = r.edgeStep;
    c.noiseFloorMuT = in.noiseFloorMuT;
    c.wantedNoise = in.wantedNoise;
    // Against the flux the count rates were worked out for; a known jump
    // that never reaches the noise is "never", not unknown.
    const auto fluorescenceSecondsAt = [&](double fluxOnSample) -> std::optional<double> {
        if (!(in.i0 > 0 && r.counts.jumpReceived > 0))
            return std::nullopt;
        const std::optional<double> seconds = secondsPerPointAtFlux(r.counts, countRateFields(in), fluxOnSample / in.i0,
                                                                    in.wantedNoise, kFluorescenceFloor);
        return seconds ? *seconds : std::numeric_limits<double>::infinity();
    };
    r.chambers = chamberResults(c, [this](double e, unsigned gases) -> const GasTable & { return gasesAt(e, gases); }, fluorescenceSecondsAt);
    if (!r.chambers.problem.isEmpty())
        r.problems << r.chambers.problem;
}
