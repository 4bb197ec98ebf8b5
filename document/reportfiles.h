#pragma once

#include <QString>

class QTextStream;
struct Results;

// The files of one sample's scan, read from its results alone, so that the
// window's and norvex-calc's are the same bytes: "Save Spectrum" (Table 1 in
// the third column, whichever table is shown) and "Export Data (CSV)..."
// (both tables).
void writeSpectrum(QTextStream &out, const Results &r);
void writeData(QTextStream &out, const Results &r);
// The same into `path`, replaced only once completely written.
bool saveSpectrum(const QString &path, const Results &r, QString &error);
bool saveData(const QString &path, const Results &r, QString &error);
