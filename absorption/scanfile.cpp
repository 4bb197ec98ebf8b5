#include "absorption/scanfile.h"

#include "absorption/samplecalculator.h"
#include "absorption/samplefile.h"
#include "refdata/savefile.h"

#include <QTextStream>

#include <cmath>

QString formatResult(double v)
{
    return QString::number(v, 'g', 3);
}

QString formatTyped(double v)
{
    return QString::number(v, 'g', 6);
}

QString formatEnergy(double v)
{
    return QString::number(v, 'f', 4);
}

SampleTexts sampleTexts(const SampleCalculator &calc, const SampleInputs &in)
{
    const SampleState &s = calc.sample;
    SampleTexts t;
    t.diameter = formatTyped(s.cylDiam * 10);
    t.target = in.target;
    t.extendedTarget = calc.targetDisplay;
    t.targetWeight = formatResult(s.tgtWeight * 1000);
    t.binder = in.binder;
    t.extendedBinder = calc.binderDisplay;
    t.binderWeight = formatResult(s.bndWeight * 1000);
    t.totalWeight = formatResult(calc.totalWeight() * 1000);
    t.volume = formatResult(calc.volumeCm3() * 1000);
    t.targetDensity = formatTyped(s.tgtDens);
    t.binderDensity = formatTyped(s.bndDens);
    t.thickness = formatResult(thicknessInUnit(s.cylThick, in.thicknessUnit));
    t.thicknessUnit = in.thicknessUnit;
    t.molPercent = formatResult(s.tgtBndMolR);
    t.wtPercent = formatResult(s.tgtBndWtR);
    t.calcPoint = formatEnergy(calc.calcPointE);
    const double muPlus = calc.muTAbove();
    t.edgeStep = formatResult(calc.edgeStep());
    t.muT = formatResult(muPlus);
    t.transmission = formatResult(std::exp(-muPlus));
    return t;
}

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

bool saveSpectrum(const QString &path, const SampleTexts &t, const double *energies,
                  const double *muT, const double *fluorescence, int points, QString &error)
{
    SaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        error = file.failure();
        return false;
    }
    QTextStream out(&file);
    writeSpectrumHeader(out, t);
    for (int i = 0; i < points; ++i)
        out << formatTyped(energies[i]) << '\t' << formatTyped(muT[i]) << '\t' << formatTyped(fluorescence[i])
            << '\n';
    out.flush();
    if (out.status() != QTextStream::Ok || !file.commit()) {
        error = file.failure();
        return false;
    }
    return true;
}
