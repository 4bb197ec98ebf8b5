#include "chambers/gasmixture.h"
#include "refdata/physicstext.h"

#include <QCoreApplication>
#include <QStringList>

#include <cmath>

namespace {
struct GasDef {
    Gas gas;
    const char *name;
    double wEv;
};

// W for electrons in the pure gas, ICRU Report 31 (1979), "Average energy
// required to produce an ion pair"; air is dry air.
constexpr GasDef kGasDefs[] = {
    {Gas::He, "He", 41.3}, {Gas::N2, "N2", 34.8}, {Gas::Ne, "Ne", 35.4}, {Gas::Ar, "Ar", 26.4},
    {Gas::Kr, "Kr", 24.4}, {Gas::Xe, "Xe", 22.1}, {Gas::Air, "air", 33.8},
};

const GasDef &def(Gas g)
{
    return kGasDefs[int(g)];
}
} // namespace

QString gasName(Gas g)
{
    return QLatin1String(def(g).name);
}

double gasWEv(Gas g)
{
    return def(g).wEv;
}

const std::vector<GasAtom> &gasAtoms(Gas g)
{
    // Dry air by mole fraction: N2 0.7808, O2 0.2095, Ar 0.0093, CO2 0.0004
    // (the detector path's air is the same air by weight).
    static const std::array<std::vector<GasAtom>, kGasCount> atoms{{
        {{"He", 1}},
        {{"N", 2}},
        {{"Ne", 1}},
        {{"Ar", 1}},
        {{"Kr", 1}},
        {{"Xe", 1}},
        {{"N", 2 * 0.7808}, {"O", 2 * 0.2095 + 2 * 0.0004}, {"Ar", 0.0093}, {"C", 0.0004}},
    }};
    return atoms[size_t(int(g))];
}

bool parseGasMixture(const QString &text, GasMixture &out, QString &error)
{
    GasMixture m;
    if (text.trimmed().isEmpty()) {
        out = m;
        return true;
    }
    const QStringList parts = text.split(QLatin1Char(','));
    double sum = 0;
    for (const QString &part : parts) {
        const QStringList nameFraction = part.split(QLatin1Char(':'));
        const QString name = nameFraction[0].trimmed();
        int found = -1;
        for (const GasDef &d : kGasDefs)
            if (name.compare(QLatin1String(d.name), Qt::CaseInsensitive) == 0)
                found = int(d.gas);
        if (found < 0) {
            error = physicsText("unknown gas \"%1\" (He, N2, Ne, Ar, Kr, Xe or air)").arg(name);
            return false;
        }
        double fraction = 1;
        if (nameFraction.size() > 2 || (nameFraction.size() == 1 && parts.size() > 1)) {
            error = physicsText("each gas as GAS:FRACTION, as N2:0.5,He:0.5, not \"%1\"").arg(part.trimmed());
            return false;
        }
        if (nameFraction.size() == 2) {
            bool ok = false;
            fraction = nameFraction[1].trimmed().toDouble(&ok);
            if (!ok || !(fraction > 0 && fraction <= 1)) {
                error = physicsText("the fraction of %1 must be above 0 and at most 1, not \"%2\"")
                            .arg(name, nameFraction[1].trimmed());
                return false;
            }
        }
        for (const GasShare &s : m.shares) {
            if (int(s.gas) == found) {
                error = physicsText("%1 is named twice").arg(gasName(s.gas));
                return false;
            }
        }
        m.shares.push_back({Gas(found), fraction});
        sum += fraction;
    }
    if (std::fabs(sum - 1) > kFractionTolerance) {
        error = physicsText("the gas fractions add up to %1, not 1").arg(sum, 0, 'g', 10);
        return false;
    }
    out = m;
    return true;
}

QString gasMixtureText(const GasMixture &m)
{
    QStringList parts;
    for (const GasShare &s : m.shares)
        parts << gasName(s.gas) + QLatin1Char(':') + QString::number(s.fraction, 'g', 10);
    return parts.join(QLatin1Char(','));
}

double mixtureWEv(const GasMixture &m)
{
    double w = 0;
    for (const GasShare &s : m.shares)
        w += s.fraction * gasWEv(s.gas);
    return w;
}
