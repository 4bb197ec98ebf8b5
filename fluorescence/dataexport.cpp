#include "fluorescence/dataexport.h"

#include "absorption/scanfile.h"

#include <QTextStream>

#include <algorithm>
#include <cmath>

namespace {
// A header cell with a comma or quote in it is quoted, as CSV readers expect.
QString cell(const QString &s)
{
    if (!s.contains(QLatin1Char(',')) && !s.contains(QLatin1Char('"')))
        return s;
    QString q = s;
    q.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + q + QLatin1Char('"');
}
} // namespace

QStringList fluorescenceConditions(const DataExportSettings &s, double airDensity)
{
    const FluoFields &f = s.fluo;
    QStringList lines;
    lines << QStringLiteral("# Excitation Energy    : %1 [keV]").arg(formatTyped(f.excitationEnergy))
          << QStringLiteral("# Distance             : %1 [cm]").arg(formatTyped(f.distance))
          << QStringLiteral("# Detector Radius      : %1 [cm]").arg(formatTyped(f.detRadius))
          << QStringLiteral("# Solid Angle          : %1 [of 4 pi]")
                 .arg(formatTyped(s.solidAngleFraction))
          << QStringLiteral("# Incidence, Exit      : %1, %2 [deg to the surface]")
                 .arg(formatTyped(f.incidenceDeg), formatTyped(f.exitDeg))
          << QStringLiteral("# Air Path             : %1 [mm]").arg(formatTyped(f.airThicknessMm))
          << QStringLiteral("# Air                  : %1, %2 [g/cm3] at %3 [K], %4 [atm]")
                 .arg(airCompositionText(), formatTyped(airDensity), formatTyped(f.airTemperatureK),
                      formatTyped(f.airPressureAtm))
          << QStringLiteral("# Filter 1             : %1, %2 [mm], %3 [g/cm3]")
                 .arg(s.filter1, formatTyped(f.filter1ThicknessMm), formatTyped(f.filter1Density))
          << QStringLiteral("# Filter 2             : %1, %2 [mm], %3 [g/cm3]")
                 .arg(s.filter2, formatTyped(f.filter2ThicknessMm), formatTyped(f.filter2Density))
          << QStringLiteral("# I0                   : %1 [photons/s]").arg(formatTyped(f.i0Flux))
          << QStringLiteral("# MCA Channel          : %1 [keV]").arg(formatTyped(f.mcaResolution))
          << (f.detector.fwhmAuto
                  ? QStringLiteral("# Detector FWHM        : auto, noise %1 [keV]").arg(formatTyped(f.detector.noiseFwhmKeV))
                  : QStringLiteral("# Detector FWHM        : %1 [keV]").arg(formatTyped(f.detResolution)))
          << QStringLiteral("# Detector             : %1, %2 [mm], Be window %3 [um]")
                 .arg(f.detector.material == DetectorMaterial::Ge ? QStringLiteral("Ge") : QStringLiteral("Si"),
                      formatTyped(f.detector.crystalMm), formatTyped(f.detector.windowUm))
          << QStringLiteral("# Scattering Angle     : %1 [deg]%2, polarisation %3")
                 .arg(formatTyped(s.scatterAngleDeg),
                      f.scatterAngleAuto ? QStringLiteral(" (auto: incidence + exit)") : QString(),
                      formatTyped(f.polarisation))
          << QStringLiteral("# Intensity            : %1")
                 .arg(f.integrated ? QStringLiteral("integrated (counts/channel/s)")
                                   : QStringLiteral("peak (photons/s)"))
          << QStringLiteral("# Intensity Scale      : %1")
                 .arg(s.intensityLog ? QStringLiteral("logarithmic") : QStringLiteral("linear"));
    return lines;
}

QStringList dataExportColumns(const Table2Lines &t2, bool integrated)
{
    const QString unit = integrated ? QStringLiteral(" [counts/channel/s]") : QStringLiteral(" [photons/s]");
    QStringList names{QStringLiteral("Energy [keV]"), QStringLiteral("mu t"), QStringLiteral("Table 1") + unit,
                      QStringLiteral("Table 2 total") + unit};
    for (const QString &symbol : t2.elementSymbol)
        names << QStringLiteral("Table 2 %1").arg(symbol) + unit;
    names << QStringLiteral("Table 2 scatter") + unit << QStringLiteral("Table 2 escape") + unit;
    // The total holds the sum peaks; their own curve as the plot draws it.
    if (t2.pileup)
        names << QStringLiteral("Table 2 pile-up") + unit;
    return names;
}

void writeDataCsv(QTextStream &out, const SampleTexts &sample, const QStringList &conditions, const EnergyGrid &energies,
                  const EnergyGrid &muT, const Spectrum &table1, const Spectrum &table2, const Table2Lines &t2,
                  bool integrated)
{
    writeSpectrumHeader(out, sample);
    for (const QString &line : conditions)
        out << line << '\n';
    QStringList names = dataExportColumns(t2, integrated);
    for (QString &n : names)
        n = cell(n);
    out << names.join(QLatin1Char(',')) << '\n';
    // Enough digits that neighbouring energies differ, however narrow the range.
    const double step = std::fabs(energies[1] - energies[0]);
    const double largest = std::max(std::fabs(energies.front()), std::fabs(energies.back()));
    const int digits = step > 0 && largest > 0
        ? std::clamp(int(std::ceil(std::log10(largest / step))) + 2, 6, 17)
        : 6;
    for (int i = 0; i < kScanPoints; ++i) {
        out << QString::number(energies[i], 'g', digits) << ',' << formatTyped(muT[i]) << ',' << formatTyped(table1[i]) << ',' << formatTyped(table2[i]);
        for (const Spectrum &e : t2.elementSpectra)
            out << ',' << formatTyped(e[i]);
        out << ',' << formatTyped(t2.scatterSpectrum[i]) << ',' << formatTyped(t2.escapeSpectrum[i]);
        if (t2.pileup)
            out << ',' << formatTyped(t2.pileupSpectrum[i]);
        out << '\n';
    }
}
