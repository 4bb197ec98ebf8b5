#pragma once

#include <QString>

class QTextStream;
class SampleCalculator;
struct SampleInputs;

// The sample as the form shows it: the texts of its fields.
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

// How the form shows a number the program writes (3 significant digits), one
// the user typed, and the calculation point.
QString formatResult(double v);
QString formatTyped(double v);
QString formatEnergy(double v);

// The form's texts after a sample file was opened.
SampleTexts sampleTexts(const SampleCalculator &calc, const SampleInputs &in);

// A saved spectrum: the 31 header lines, then energy, mu t and the
// fluorescence column per point. Replaces `path` only once completely
// written; false with the reason otherwise.
void writeSpectrumHeader(QTextStream &out, const SampleTexts &t);
bool saveSpectrum(const QString &path, const SampleTexts &t, const double *energies,
                  const double *muT, const double *fluorescence, int points, QString &error);
