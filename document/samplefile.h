#pragma once

#include "absorption/numbertext.h" // kLargestNumber

#include <QJsonObject>
#include <QSet>
#include <QString>
#include <QStringList>

// Every input of the form, as a sample file (JSON, ".norvex") holds it. The
// defaults are the form's; `given` names the keys a file or the command line
// set, which are then applied as if typed.
struct SampleInputs {
    QString target;
    QString binder = QStringLiteral("BN");
    double targetMg = 10;
    double binderMg = 0;
    double diameterMm = 7;
    double thickness = 1;
    QString thicknessUnit = QStringLiteral("mm"); // cm, mm, um or nm
    bool filmOnBase = false;
    // The base under a film, in mm like the file's other lengths whatever
    // unit the film's thickness takes. A film file without it is from when
    // film and base were one mixture: it opens to that mixture's weights,
    // its thickness parted between film and base (see SampleDocument::load).
    double baseThicknessMm = 0;
    double targetDensity = 0;   // g/cm3; 0 while none is known
    double binderDensity = 0;
    // Where each density came from: typed, Dens.dat, shipped, element, none.
    // The form's binder takes its density from the tables, as a typed one
    // would: one value for BN, the shipped table's.
    QString targetDensitySource = QStringLiteral("none");
    QString binderDensitySource = QStringLiteral("none");
    double molPercent = 100;
    double wtPercent = 100;
    double calcPointKeV = 0;
    QString element;            // of the calculation point's edge; empty: the first
    QString edge = QStringLiteral("K");
    double startKeV = 5;
    double endKeV = 20;
    double wantedEdgeStep = 1;
    double wantedMuT = 2.5;
    // Beam and detector against the surface: F-XAFS check and spectrum.
    double incidenceDeg = 45;
    double exitDeg = 45;
    // Fluorescence
    double excitationKeV = 10;
    double distanceCm = 20;
    double detectorRadiusCm = 0.5;
    double airMm = 150;
    QString filter1 = QStringLiteral("Al");
    double filter1Mm = 0;
    double filter1Density = 2.7;
    QString filter2;
    double filter2Mm = 0;
    double filter2Density = 0;
    double i0 = 1e10;
    double mcaKeV = 0.01;
    double fwhmKeV = 0.3;
    bool integrated = true;
    bool table1 = false; // Table 2 alone, as the window starts
    bool table2 = true;
    bool secondary = true; // secondary fluorescence of a tablet
    // The plot's intensity axis; files from before it read as linear.
    bool intensityLog = false;
    // Scattering and the detector
    double scatterAngleDeg = 90;
    // scatter_angle_deg "auto": incidence + exit. A file that gives the angle
    // without this key (written before it existed) means the typed angle.
    bool scatterAngleAuto = true;
    double polarisation = 0.95;
    QString detector = QStringLiteral("Si"); // crystal: Si or Ge
    double crystalMm = 0.45;
    double windowUm = 12.5; // Be
    bool fwhmAuto = false;  // fwhm_kev "auto": Fano statistics and noise
    double noiseFwhmKeV = 0.08;
    // Count rate: dead time, its model (paralysable, non-paralysable), the
    // dead-time fraction the advice aims at, pile-up peaks in Table 2, and
    // the attenuation contrast of the advised filter.
    double deadTimeUs = 1;
    QString deadTimeModel = QStringLiteral("paralysable");
    double deadTimeLimitPercent = 10;
    bool pileup = false;
    // The pile-up time; "auto" (the default) takes the dead time.
    double pileupTimeUs = 1;
    bool pileupTimeAuto = true;
    double filterContrast = 3;
    // Ion chambers around the sample: I0, It, Iref; gases as
    // "N2:0.5,He:0.5", blank for no chamber.
    QString chamberI0Gases = QStringLiteral("N2:1");
    double chamberI0Cm = 15;
    QString chamberItGases = QStringLiteral("N2:0.5,Ar:0.5");
    double chamberItCm = 30;
    QString chamberIrefGases = QStringLiteral("N2:0.5,Ar:0.5");
    double chamberIrefCm = 30;
    double chamberPressureAtm = 1;
    double chamberTemperatureK = 295;
    // chamber_energy_kev "auto": the calculation point, or E0 when the
    // chambers are planned for fluorescence.
    double chamberEnergyKeV = 10;
    bool chamberEnergyAuto = true;
    bool chamberAtExcitation = false;
    // Photons/s into I0 (0: not known), or from I0's amplifier.
    double chamberFlux = 0;
    bool fluxFromAmplifier = false;
    double amplifierVolts = 1;
    double amplifierGain = 1;
    QString amplifierGainUnit = QStringLiteral("uA/V");
    double wantedI0Absorbed = 0.15;
    double wantedItAbsorbed = 0.70;
    double noiseFloorMuT = 1e-4;
    double wantedNoise = 1e-3; // of the edge step

    QSet<QString> given;
};

constexpr int kSampleFormat = 1;

// The keys of a sample file, in the order a user fills the form; applying a
// file types its keys in this order.
const QStringList &sampleKeys();

// Where a key's value lives in SampleInputs, for a view that resolves its
// keys once: a number (with the flag of its "auto" when it takes one), a
// switch or a text; all null for an unknown key.
struct SampleMember {
    double SampleInputs::*number = nullptr;
    bool SampleInputs::*autoOn = nullptr;
    bool SampleInputs::*flag = nullptr;
    QString SampleInputs::*text = nullptr;
};
SampleMember sampleMember(const QString &key);

// Sets one key from text as typed (the window, the command line) or reports
// why it cannot: "not a number", an ambiguous "1,500", a number outside the
// key's range, an unknown key, a unit or edge that does not exist. Numbers
// are read as the key's field reads them (parseNumber with keyUnits).
bool setSampleValue(SampleInputs &in, const QString &key, const QString &text, QString &error);

// Reads a sample document over `in` (unknown keys are ignored, missing keys
// keep what `in` holds); false with a message naming the key or the fault.
bool parseSample(const QByteArray &json, SampleInputs &in, QString &error);
bool readSampleFile(const QString &path, SampleInputs &in, QString &error);
QByteArray sampleToJson(const SampleInputs &in);
// The same as an object: every key with its value.
QJsonObject sampleToObject(const SampleInputs &in);
// Why `in` would not read back as it is: the first value that is not finite,
// beyond what the reader takes or outside its key's range ("i0: number out
// of range"); empty when it would.
QString sampleSaveProblem(const SampleInputs &in);
// Saves `in` unless sampleSaveProblem() names a value; replaces `path` only
// once completely written, never a target that is not a regular file.
bool writeSampleFile(const QString &path, const SampleInputs &in, QString &error);

// The thickness units in the order the form offers them.
const QStringList &thicknessUnitNames();
// How a thickness in `unit` may end: the name, and for um also µm.
QStringList thicknessUnitTexts(const QString &unit);
// Thickness unit name -> millimetres per unit; 0 for an unknown name.
double thicknessUnitMm(const QString &unit);
// Thickness in cm of a value in the named unit, as the window converts it.
double thicknessCm(double thickness, const QString &unit);
// The reverse: a thickness in cm as a value in the named unit; an unknown
// name counts as mm.
double thicknessInUnit(double cm, const QString &unit);

// The shortest decimal x with toState(x) == stored to the last bit, so that a
// saved value opens as exactly the number that was saved (7 mm, not
// 7.000000000000001 from 0.7 cm).
template <typename F>
double shortestInverse(double stored, double approx, F toState);
// Edge name (K, LI..MI, or L1..M1) -> edge index; -1 when unknown.
int edgeIndex(const QString &name);
const QStringList &edgeNameList();

// Values a typed number may take: a diameter of 0 or 101 mol % is a number,
// but no tablet; it would put inf or nan into the sample.
// An excitation energy must lie where the cross sections are known
// (kDataLowKeV to kDataHighKeV): they are never stretched beyond for it.
// A filter's attenuation contrast is 1 to 6 (Contrast).
// Below a physical floor a size or density is a slip that leaves weights and
// mu t at 0 (Length: mm, Density: g/cm3); angles to the surface are in
// (0, 180) (Angle); the chambers' gas holds a temperature of 1 to 10 000 K
// and a pressure of 1e-6 to 100 atm.
enum class ValueRange {
    Any, AboveZero, ZeroOrMore, Percent, Fraction, DataEnergy, Contrast,
    Length, Density, Angle, Temperature, Pressure
};
constexpr double kSmallestLengthMm = 1e-6;
constexpr double kSmallestDensity = 1e-6; // g/cm3
// The range of a key's number: the window's field and norvex-calc both hold
// typed numbers to it. Any for a key without one.
ValueRange keyRange(const QString &key);
// The units a key's number may end in ("15 mg"), shared by the window's
// field and norvex-calc's option; empty for none (and for the thickness,
// whose unit is chosen apart).
const QStringList &keyUnits(const QString &key);
bool inRange(ValueRange range, double v);
// Why a number typed for `key` is one the window's field refuses (a mass,
// density or thickness not above 0, a share outside 0-100 %...), or empty.
// Saved files are not held to it: their computed shares may pass 100 by a
// rounding step.
QString typedRangeProblem(const QString &key, double v);
// What a range asks of a number, "%1" standing for the refused one; the
// window translates it (context "Physics").
const char *rangeRule(ValueRange range);
// Why `v` cannot be typed where `range` holds ("Too large: %1" or the
// range's rule, untranslated), or nullptr.
const char *typedNumberRule(ValueRange range, double v);

#include <QString>

template <typename F>
double shortestInverse(double stored, double approx, F toState)
{
    for (int digits = 1; digits <= 17; ++digits) {
        const double v = QString::number(approx, 'g', digits).toDouble();
        if (toState(v) == stored)
            return v;
    }
    return approx;
}
