#pragma once

#include "fluorescence/detectionpath.h"
#include "fluorescence/fluolines.h"

#include <QString>
#include <QStringList>

class FluoCalculator;
class QTextStream;
struct SampleTexts;

// What "Export Data (CSV)..." writes besides the numbers.
struct DataExportSettings {
    FluoFields fluo;
    QString filter1; // formulas as typed
    QString filter2;
    bool intensityLog = false; // the plot's intensity axis, stated in the header
};

// The settings as "#" lines: the sample as a saved spectrum's header
// records it, then the fluorescence conditions.
QStringList dataExportHeader(const SampleTexts &sample, const DataExportSettings &settings, double airDensity);

// The column names: energy, mu t, Table 1, Table 2 total, one per element of
// Table 2 (in the order of its check boxes).
QStringList dataExportColumns(const Table2Lines &table2, bool integrated);

// A self-describing CSV: the "#" lines, the column names, then one row per
// scan point.
void writeDataCsv(QTextStream &out, const QStringList &header, const EnergyGrid &energies,
                  const EnergyGrid &muT, const Spectrum &table1, const Spectrum &table2,
                  const Table2Lines &table2Lines, bool integrated);

// The files of one sample over one scan, the fluorescence computed for the
// scan's range at writing time, as the window and norvex-calc write them:
// "Save Spectrum" (Table 1 in the third column, whichever table is shown)
// and "Export Data (CSV)..." (both tables).
void writeSpectrum(QTextStream &out, const SampleTexts &texts, const FluoSetup &setup, const FluoCalculator &fluo,
                   const EnergyGrid &energies, const EnergyGrid &muT);
void writeData(QTextStream &out, const SampleTexts &texts, const DataExportSettings &settings, const FluoSetup &setup,
               const FluoCalculator &fluo, const EnergyGrid &energies, const EnergyGrid &muT);
// The same into `path`, replaced only once completely written.
bool writeSpectrumFile(const QString &path, const SampleTexts &texts, const FluoSetup &setup,
                       const FluoCalculator &fluo, const EnergyGrid &energies, const EnergyGrid &muT,
                       QString &error);
bool writeDataFile(const QString &path, const SampleTexts &texts, const DataExportSettings &settings,
                   const FluoSetup &setup, const FluoCalculator &fluo, const EnergyGrid &energies,
                   const EnergyGrid &muT, QString &error);
