#pragma once

#include "fluorescence/detectionpath.h"
#include "fluorescence/fluolines.h"

#include <QString>
#include <QStringList>

class QTextStream;
struct SampleTexts;

// What "Export Data (CSV)..." writes besides the numbers.
struct DataExportSettings {
    FluoFields fluo;
    QString filter1; // formulas as typed
    QString filter2;
    bool intensityLog = false; // the plot's intensity axis, stated in the header
    // Worked out by the sample document, stated as it has them.
    double scatterAngleDeg = 0;
    double solidAngleFraction = 0;
};

// The fluorescence conditions as "#" lines, which follow the sample's
// header lines (those of a saved spectrum).
QStringList fluorescenceConditions(const DataExportSettings &settings, double airDensity);

// The column names: energy, mu t, Table 1, Table 2 total, one per element of
// Table 2 (in the order of its check boxes), scatter, escape, and the sum
// peaks when pile-up is on.
QStringList dataExportColumns(const Table2Lines &table2, bool integrated);

// A self-describing CSV: the "#" lines of the sample and the conditions, the
// column names, then one row per scan point.
void writeDataCsv(QTextStream &out, const SampleTexts &sample, const QStringList &conditions,
                  const EnergyGrid &energies, const EnergyGrid &muT, const Spectrum &table1, const Spectrum &table2,
                  const Table2Lines &table2Lines, bool integrated);
