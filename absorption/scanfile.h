#pragma once

#include "absorption/numberformat.h"

#include <QString>

class QTextStream;

// A sample's field texts, copied verbatim into a saved spectrum's header so
// the file records exactly what the user saw.
struct SampleTexts {
    QString diameter;
    QString target;
    QString extendedTarget;
    QString targetWeight;
    QString binder;
    QString extendedBinder;
    QString binderWeight;
    QString totalWeight;
    QString volume;
    QString targetDensity;
    QString binderDensity;
    QString thickness;
    QString thicknessUnit; // "mm", without the brackets of the selector
    QString molPercent;
    QString wtPercent;
    QString calcPoint;
    QString edgeStep;
    QString muT;
    QString transmission;
};

// The saved scan: a "#" comment header, then one tab-separated line per
// point (energy, mu t, fluorescence).
void writeSpectrumHeader(QTextStream &out, const SampleTexts &t);
void writeSpectrum(QTextStream &out, const SampleTexts &t, const double *energies, const double *muT,
                   const double *fluorescence, int points);
