#include "document/reportfiles.h"

#include "absorption/scanfile.h"
#include "document/results.h"
#include "fluorescence/dataexport.h"
#include "refdata/savefile.h"

#include <QTextStream>

void writeSpectrum(QTextStream &out, const Results &r)
{
    writeSpectrum(out, r.texts, r.energies.data(), r.muTScan.data(), r.spectrum1.data(), kScanPoints);
}

void writeData(QTextStream &out, const Results &r)
{
    writeDataCsv(out, r.texts, r.fluorescenceConditions, r.energies, r.muTScan, r.spectrum1, r.spectrum2, r.lines2, r.integrated);
}

bool saveSpectrum(const QString &path, const Results &r, QString &error)
{
    return saveText(path, [&r](QTextStream &out) { writeSpectrum(out, r); }, error);
}

bool saveData(const QString &path, const Results &r, QString &error)
{
    return saveText(path, [&r](QTextStream &out) { writeData(out, r); }, error);
}
