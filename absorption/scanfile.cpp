#include "absorption/scanfile.h"

#include <QTextStream>

#include <cmath>

void writeSpectrumHeader(QTextStream &out, const SampleTexts &t)
{
    const QString lines[] = {
        QStringLiteral("#"),
        QStringLiteral("###########################"),
        QStringLiteral("#"),
        QStringLiteral("# Tablet Diameter      : %1").arg(t.diameter),
        QStringLiteral("# -"),
        QStringLiteral("# Target               : %1").arg(t.target),
        QStringLiteral("# Extended Target Cmp. : %1").arg(t.extendedTarget),
        QStringLiteral("# Target Weight        : %1 [mg]").arg(t.targetWeight),
        QStringLiteral("# Binder               : %1").arg(t.binder),
        QStringLiteral("# Extended Binder Cmp. : %1").arg(t.extendedBinder),
        QStringLiteral("# Binder Weight        : %1 [mg]").arg(t.binderWeight),
        QStringLiteral("# -"),
        QStringLiteral("# Total Weight         : %1 [mg]").arg(t.totalWeight),
        QStringLiteral("# ---"),
        QStringLiteral("# Target Density       : %1 [g/cm3]").arg(t.targetDensity),
        QStringLiteral("# Binder Density       : %1 [g/cm3]").arg(t.binderDensity),
        QStringLiteral("# -"),
        QStringLiteral("# Tablet Thickness     : %1 [%2]").arg(t.thickness, t.thicknessUnit),
        QStringLiteral("# ---"),
        QStringLiteral("# Mol %                : %1").arg(t.molPercent),
        QStringLiteral("# Weight %             : %1").arg(t.wtPercent),
        QStringLiteral("# ---------"),
        QStringLiteral("# ---------"),
        QStringLiteral("# Calculate Point      : %1 [keV]").arg(t.calcPoint),
        QStringLiteral("# ---"),
        QStringLiteral("# dut                  : %1").arg(t.edgeStep),
        QStringLiteral("# mu(+)t               : %1").arg(t.muT),
        QStringLiteral("# Transmission         : %1").arg(t.transmission),
        QStringLiteral("#"),
        QStringLiteral("###########################"),
        QStringLiteral("#"),
    };
    for (const QString &line : lines)
        out << line << '\n';
}

void writeSpectrum(QTextStream &out, const SampleTexts &t, const double *energies, const double *muT,
                   const double *fluorescence, int points)
{
    writeSpectrumHeader(out, t);
    for (int i = 0; i < points; ++i)
        out << formatTyped(energies[i]) << '\t' << formatTyped(muT[i]) << '\t' << formatTyped(fluorescence[i])
            << '\n';
}
