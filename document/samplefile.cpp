#include "document/samplefile.h"

#include "absorption/numbertext.h"
#include "refdata/savefile.h"
#include "refdata/xraydatabase.h"
#include "refdata/physicstext.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <array>
#include <initializer_list>
#include <cerrno>
#include <cmath>
#include <limits>

namespace {

enum class Kind { Text, Number, Flag, Unit, Edge, Intensity, Detector, DensitySource, DeadTimeModel };

struct KeyDef {
    const char *key;
    Kind kind;
    QString SampleInputs::*text = nullptr;
    double SampleInputs::*number = nullptr;
    bool SampleInputs::*flag = nullptr;
    ValueRange range = ValueRange::Any;
    const QStringList *units = nullptr; // a number may end in one of these
};

KeyDef text(const char *k, QString SampleInputs::*m, Kind kind = Kind::Text)
{
    return {k, kind, m, nullptr, nullptr};
}
KeyDef number(const char *k, double SampleInputs::*m, ValueRange range = ValueRange::Any,
              const QStringList *units = nullptr)
{
    return {k, Kind::Number, nullptr, m, nullptr, range, units};
}
KeyDef flag(const char *k, bool SampleInputs::*m, Kind kind = Kind::Flag)
{
    return {k, kind, nullptr, nullptr, m};
}

// In the order a user fills the form.
const std::array<KeyDef, 77> &keyDefs()
{
    namespace U = norvex::units;
    static const std::array<KeyDef, 77> defs{{
        text("binder", &SampleInputs::binder),
        text("target", &SampleInputs::target),
        flag("film_on_base", &SampleInputs::filmOnBase),
        number("diameter_mm", &SampleInputs::diameterMm, ValueRange::Length, &U::mm),
        number("target_density", &SampleInputs::targetDensity, ValueRange::Density, &U::density),
        number("binder_density", &SampleInputs::binderDensity, ValueRange::Density, &U::density),
        text("target_density_source", &SampleInputs::targetDensitySource, Kind::DensitySource),
        text("binder_density_source", &SampleInputs::binderDensitySource, Kind::DensitySource),
        text("thickness_unit", &SampleInputs::thicknessUnit, Kind::Unit),
        number("thickness", &SampleInputs::thickness, ValueRange::AboveZero),
        number("mol_percent", &SampleInputs::molPercent, ValueRange::Percent, &U::molPercent),
        number("wt_percent", &SampleInputs::wtPercent, ValueRange::Percent, &U::percent),
        // After the ratios, which it sets for a film, and before the weights,
        // which set it, as the thickness.
        number("base_thickness_mm", &SampleInputs::baseThicknessMm, ValueRange::ZeroOrMore, &U::mm),
        number("target_mg", &SampleInputs::targetMg, ValueRange::AboveZero, &U::mg),
        number("binder_mg", &SampleInputs::binderMg, ValueRange::ZeroOrMore, &U::mg),
        text("element", &SampleInputs::element),
        text("edge", &SampleInputs::edge, Kind::Edge),
        number("calc_point_kev", &SampleInputs::calcPointKeV, ValueRange::Any, &U::keV),
        number("start_kev", &SampleInputs::startKeV, ValueRange::DataEnergy, &U::keV),
        number("end_kev", &SampleInputs::endKeV, ValueRange::DataEnergy, &U::keV),
        number("wanted_edge_step", &SampleInputs::wantedEdgeStep),
        number("wanted_mu_t", &SampleInputs::wantedMuT),
        number("incidence_deg", &SampleInputs::incidenceDeg, ValueRange::Angle),
        number("exit_deg", &SampleInputs::exitDeg, ValueRange::Angle),
        number("excitation_kev", &SampleInputs::excitationKeV, ValueRange::DataEnergy, &U::keV),
        number("distance_cm", &SampleInputs::distanceCm, ValueRange::AboveZero, &U::cm),
        number("detector_radius_cm", &SampleInputs::detectorRadiusCm, ValueRange::AboveZero, &U::cm),
        number("air_mm", &SampleInputs::airMm, ValueRange::ZeroOrMore, &U::mm),
        text("filter1", &SampleInputs::filter1),
        number("filter1_mm", &SampleInputs::filter1Mm, ValueRange::ZeroOrMore, &U::mm),
        number("filter1_density", &SampleInputs::filter1Density, ValueRange::ZeroOrMore, &U::density),
        text("filter2", &SampleInputs::filter2),
        number("filter2_mm", &SampleInputs::filter2Mm, ValueRange::ZeroOrMore, &U::mm),
        number("filter2_density", &SampleInputs::filter2Density, ValueRange::ZeroOrMore, &U::density),
        number("i0", &SampleInputs::i0, ValueRange::ZeroOrMore),
        number("mca_kev", &SampleInputs::mcaKeV, ValueRange::AboveZero, &U::keV),
        number("fwhm_kev", &SampleInputs::fwhmKeV, ValueRange::AboveZero, &U::keV),
        flag("intensity", &SampleInputs::integrated, Kind::Intensity),
        flag("table1", &SampleInputs::table1),
        flag("table2", &SampleInputs::table2),
        flag("intensity_log", &SampleInputs::intensityLog),
        flag("secondary_fluorescence", &SampleInputs::secondary),
        number("scatter_angle_deg", &SampleInputs::scatterAngleDeg),
        flag("scatter_angle_auto", &SampleInputs::scatterAngleAuto),
        number("polarisation", &SampleInputs::polarisation, ValueRange::Fraction),
        text("detector", &SampleInputs::detector, Kind::Detector),
        number("crystal_mm", &SampleInputs::crystalMm, ValueRange::ZeroOrMore, &U::mm),
        number("be_window_um", &SampleInputs::windowUm, ValueRange::ZeroOrMore),
        flag("fwhm_auto", &SampleInputs::fwhmAuto),
        number("noise_fwhm_kev", &SampleInputs::noiseFwhmKeV, ValueRange::ZeroOrMore, &U::keV),
        number("dead_time_us", &SampleInputs::deadTimeUs, ValueRange::ZeroOrMore),
        text("deadtime_model", &SampleInputs::deadTimeModel, Kind::DeadTimeModel),
        number("dead_time_limit_percent", &SampleInputs::deadTimeLimitPercent, ValueRange::Percent, &U::percent),
        flag("pileup", &SampleInputs::pileup),
        number("pileup_time_us", &SampleInputs::pileupTimeUs, ValueRange::ZeroOrMore),
        flag("pileup_time_auto", &SampleInputs::pileupTimeAuto),
        number("filter_contrast", &SampleInputs::filterContrast, ValueRange::Contrast),
        text("chamber_i0_gases", &SampleInputs::chamberI0Gases),
        number("chamber_i0_cm", &SampleInputs::chamberI0Cm, ValueRange::ZeroOrMore, &U::cm),
        text("chamber_it_gases", &SampleInputs::chamberItGases),
        number("chamber_it_cm", &SampleInputs::chamberItCm, ValueRange::ZeroOrMore, &U::cm),
        text("chamber_iref_gases", &SampleInputs::chamberIrefGases),
        number("chamber_iref_cm", &SampleInputs::chamberIrefCm, ValueRange::ZeroOrMore, &U::cm),
        number("chamber_pressure_atm", &SampleInputs::chamberPressureAtm, ValueRange::Pressure),
        number("chamber_temperature_k", &SampleInputs::chamberTemperatureK, ValueRange::Temperature),
        flag("chamber_energy_at_excitation", &SampleInputs::chamberAtExcitation),
        number("chamber_energy_kev", &SampleInputs::chamberEnergyKeV, ValueRange::DataEnergy, &U::keV),
        flag("chamber_energy_auto", &SampleInputs::chamberEnergyAuto),
        number("chamber_flux", &SampleInputs::chamberFlux, ValueRange::ZeroOrMore),
        number("amplifier_volts", &SampleInputs::amplifierVolts, ValueRange::ZeroOrMore),
        number("amplifier_gain", &SampleInputs::amplifierGain, ValueRange::AboveZero),
        text("amplifier_gain_unit", &SampleInputs::amplifierGainUnit),
        flag("flux_from_amplifier", &SampleInputs::fluxFromAmplifier),
        number("wanted_i0_absorbed", &SampleInputs::wantedI0Absorbed, ValueRange::Fraction),
        number("wanted_it_absorbed", &SampleInputs::wantedItAbsorbed, ValueRange::Fraction),
        number("noise_floor_mu_t", &SampleInputs::noiseFloorMuT, ValueRange::ZeroOrMore),
        number("wanted_noise", &SampleInputs::wantedNoise, ValueRange::AboveZero),
    }};
    return defs;
}

const KeyDef *findKey(const QString &key)
{
    for (const KeyDef &d : keyDefs())
        if (key == QLatin1String(d.key))
            return &d;
    return nullptr;
}

// Number keys whose field also takes "auto", and the flag that records it.
struct AutoKey {
    const char *number;
    const char *flag;
    bool SampleInputs::*on;
};
constexpr AutoKey kAutoKeys[] = {{"fwhm_kev", "fwhm_auto", &SampleInputs::fwhmAuto},
                                 {"scatter_angle_deg", "scatter_angle_auto", &SampleInputs::scatterAngleAuto},
                                 {"chamber_energy_kev", "chamber_energy_auto", &SampleInputs::chamberEnergyAuto},
                                 {"pileup_time_us", "pileup_time_auto", &SampleInputs::pileupTimeAuto}};

const AutoKey *findAutoKey(const QString &numberKey)
{
    for (const AutoKey &a : kAutoKeys)
        if (numberKey == QLatin1String(a.number))
            return &a;
    return nullptr;
}


bool checkNumber(const QString &key, double v, QString &error)
{
    if (!std::isfinite(v) || std::fabs(v) > kLargestNumber) {
        error = physicsText("%1: number out of range").arg(key);
        return false;
    }
    return true;
}

// A file holds what the fields take; a computed share may end a rounding
// step past 100 %, and a density of 0 stands for none known.
bool fileValueInRange(const KeyDef &d, double v, QString &error)
{
    const QString key = QLatin1String(d.key);
    const bool density = key == QLatin1String("target_density") || key == QLatin1String("binder_density");
    if (density && v == 0)
        return true;
    // The plot's zoom once reached 0 and 1000 keV: ranges saved so still open.
    const bool plotted = key == QLatin1String("start_kev") || key == QLatin1String("end_kev");
    if (plotted && v >= 0 && v <= 1000)
        return true;
    const ValueRange range = d.range;
    constexpr double kRoundingStep = 1 + 8 * std::numeric_limits<double>::epsilon();
    if (range == ValueRange::Percent && v > 100 && v <= 100 * kRoundingStep)
        return true;
    if (range == ValueRange::Fraction && v > 1 && v <= kRoundingStep)
        return true;
    if (inRange(range, v))
        return true;
    QString rule = physicsText(rangeRule(range)).arg(QString::number(v, 'g', 17));
    rule[0] = rule[0].toLower();
    error = QStringLiteral("%1: %2").arg(key, rule);
    return false;
}

bool setText(SampleInputs &in, const KeyDef &d, const QString &v, QString &error)
{
    const QString key = QLatin1String(d.key);
    switch (d.kind) {
    case Kind::Unit:
        if (thicknessUnitMm(v) == 0) {
            error = physicsText("%1: unknown unit \"%2\" (cm, mm, um or nm)").arg(key, v);
            return false;
        }
        break;
    case Kind::Edge:
        if (edgeIndex(v) < 0) {
            error = physicsText("%1: unknown edge \"%2\"").arg(key, v);
            return false;
        }
        break;
    case Kind::DensitySource: {
        static const QStringList names{QStringLiteral("typed"), QStringLiteral("Dens.dat"), QStringLiteral("shipped"),
                                       QStringLiteral("element"), QStringLiteral("none")};
        if (!names.contains(v)) {
            error = physicsText("%1: one of %2, not \"%3\"").arg(key, names.join(QStringLiteral(", ")), v);
            return false;
        }
        break;
    }
    case Kind::DeadTimeModel:
        if (v != QLatin1String("paralysable") && v != QLatin1String("non-paralysable")) {
            error = physicsText("%1: \"paralysable\" or \"non-paralysable\", not \"%2\"").arg(key, v);
            return false;
        }
        break;
    case Kind::Detector:
        if (v != QLatin1String("Si") && v != QLatin1String("Ge")) {
            error = physicsText("%1: \"Si\" or \"Ge\", not \"%2\"").arg(key, v);
            return false;
        }
        break;
    case Kind::Intensity:
        if (v != QLatin1String("peak") && v != QLatin1String("integrated")) {
            error = physicsText("%1: \"peak\" or \"integrated\", not \"%2\"").arg(key, v);
            return false;
        }
        in.*d.flag = v == QLatin1String("integrated");
        in.given.insert(key);
        return true;
    default:
        break;
    }
    in.*d.text = v;
    in.given.insert(key);
    return true;
}

// The first key the top object gives twice, or empty: QJsonDocument keeps
// the last silently, and which one the writer meant is not ours to guess.
// `json` is known to be valid, its top an object.
QString repeatedKey(const QByteArray &json)
{
    QSet<QString> seen;
    int depth = 0;
    bool keyNext = false;
    for (int i = 0; i < json.size(); ++i) {
        const char c = json[i];
        if (c == '"') {
            const int start = i;
            for (++i; i < json.size() && json[i] != '"'; ++i)
                if (json[i] == '\\')
                    ++i;
            if (depth != 1 || !keyNext)
                continue;
            keyNext = false;
            // Decoded as JSON decodes it, escapes and all.
            const QByteArray quoted = '[' + json.mid(start, i - start + 1) + ']';
            const QString key = QJsonDocument::fromJson(quoted).array().at(0).toString();
            if (seen.contains(key))
                return key;
            seen.insert(key);
        } else if (c == '{' || c == '[') {
            keyNext = ++depth == 1 && c == '{';
        } else if (c == '}' || c == ']') {
            --depth;
        } else if (c == ',' && depth == 1) {
            keyNext = true;
        }
    }
    return QString();
}

} // namespace

ValueRange keyRange(const QString &key)
{
    const KeyDef *d = findKey(key);
    return d ? d->range : ValueRange::Any;
}

const QStringList &keyUnits(const QString &key)
{
    static const QStringList none;
    const KeyDef *d = findKey(key);
    return d && d->units ? *d->units : none;
}

bool inRange(ValueRange range, double v)
{
    switch (range) {
    case ValueRange::AboveZero:
        return v > 0;
    case ValueRange::ZeroOrMore:
        return v >= 0;
    case ValueRange::Percent:
        return v > 0 && v <= 100;
    case ValueRange::Fraction:
        return v >= 0 && v <= 1;
    case ValueRange::DataEnergy:
        return v >= kDataLowKeV && v <= kDataHighKeV;
    case ValueRange::Contrast:
        return v >= 1 && v <= 6;
    case ValueRange::Length:
        return v >= kSmallestLengthMm;
    case ValueRange::Density:
        return v >= kSmallestDensity;
    case ValueRange::Angle:
        return v > 0 && v < 180;
    case ValueRange::Temperature:
        return v >= 1 && v <= 10000;
    case ValueRange::Pressure:
        return v >= 1e-6 && v <= 100;
    default:
        return true;
    }
}

const char *rangeRule(ValueRange range)
{
    switch (range) {
    case ValueRange::AboveZero:
        return QT_TRANSLATE_NOOP("Physics", "Must be above 0: %1");
    case ValueRange::ZeroOrMore:
        return QT_TRANSLATE_NOOP("Physics", "Must be 0 or more: %1");
    case ValueRange::Percent:
        return QT_TRANSLATE_NOOP("Physics", "Must be above 0 and at most 100: %1");
    case ValueRange::Fraction:
        return QT_TRANSLATE_NOOP("Physics", "Must be from 0 to 1: %1");
    case ValueRange::DataEnergy: // kDataLowKeV, kDataHighKeV
        return QT_TRANSLATE_NOOP("Physics", "Must be from 0.1 to 500 keV, where the cross sections are known: %1");
    case ValueRange::Contrast:
        return QT_TRANSLATE_NOOP("Physics", "Must be from 1 to 6: %1");
    case ValueRange::Length: // kSmallestLengthMm
        return QT_TRANSLATE_NOOP("Physics", "Must be at least 0.000001 mm: %1");
    case ValueRange::Density: // kSmallestDensity
        return QT_TRANSLATE_NOOP("Physics", "Must be at least 0.000001 g/cm3: %1");
    case ValueRange::Angle:
        return QT_TRANSLATE_NOOP("Physics", "Must be above 0 and below 180 degrees: %1");
    case ValueRange::Temperature:
        return QT_TRANSLATE_NOOP("Physics", "Must be from 1 to 10000 K: %1");
    case ValueRange::Pressure:
        return QT_TRANSLATE_NOOP("Physics", "Must be from 0.000001 to 100 atm: %1");
    case ValueRange::Any:
        break;
    }
    return "%1";
}

const char *typedNumberRule(ValueRange range, double v)
{
    if (!(std::fabs(v) <= kLargestNumber))
        return QT_TRANSLATE_NOOP("Physics", "Too large: %1");
    return inRange(range, v) ? nullptr : rangeRule(range);
}

QString typedRangeProblem(const QString &key, double v)
{
    const char *why = typedNumberRule(keyRange(key), v);
    if (!why)
        return QString();
    // Mid-sentence after the key: "diameter_mm: must be above 0: 0".
    QString rule = physicsText(why).arg(QString::number(v, 'g', 10));
    rule[0] = rule[0].toLower();
    return QStringLiteral("%1: %2").arg(key, rule);
}

SampleMember sampleMember(const QString &key)
{
    SampleMember m;
    if (const KeyDef *d = findKey(key)) {
        m.number = d->number;
        m.flag = d->flag;
        m.text = d->text;
    }
    if (const AutoKey *a = findAutoKey(key))
        m.autoOn = a->on;
    return m;
}

const QStringList &sampleKeys()
{
    static const QStringList keys = [] {
        QStringList k;
        for (const KeyDef &d : keyDefs())
            k << QLatin1String(d.key);
        return k;
    }();
    return keys;
}

const QStringList &edgeNameList()
{
    return preciseEdgeNames();
}

int edgeIndex(const QString &name)
{
    static const QStringList arabic{
        QStringLiteral("K"),  QStringLiteral("L1"), QStringLiteral("L2"),
        QStringLiteral("L3"), QStringLiteral("M1"), QStringLiteral("M2"),
        QStringLiteral("M3"), QStringLiteral("M4"), QStringLiteral("M5")};
    const int i = edgeNameList().indexOf(name);
    return i >= 0 ? i : arabic.indexOf(name);
}

const QStringList &thicknessUnitNames()
{
    static const QStringList names{QStringLiteral("cm"), QStringLiteral("mm"), QStringLiteral("um"),
                                   QStringLiteral("nm")};
    return names;
}

QStringList thicknessUnitTexts(const QString &unit)
{
    QStringList texts{unit};
    if (unit == QLatin1String("um"))
        texts << QStringLiteral("\u00b5m") << QStringLiteral("\u03bcm");
    return texts;
}

double thicknessUnitMm(const QString &unit)
{
    if (unit == QLatin1String("cm"))
        return 10;
    if (unit == QLatin1String("mm"))
        return 1;
    if (unit == QLatin1String("um"))
        return 0.001;
    if (unit == QLatin1String("nm"))
        return 1e-6;
    return 0;
}

double thicknessCm(double thickness, const QString &unit)
{
    return thickness * thicknessUnitMm(unit) / 10;
}

double thicknessInUnit(double cm, const QString &unit)
{
    const double unitMm = thicknessUnitMm(unit);
    return cm * 10 / (unitMm > 0 ? unitMm : 1);
}

bool setSampleValue(SampleInputs &in, const QString &key, const QString &value, QString &error)
{
    const KeyDef *d = findKey(key);
    if (!d) {
        error = physicsText("unknown input \"%1\"").arg(key);
        return false;
    }
    // The FWHM and scattering angle fields take "auto" as well as a number.
    const AutoKey *autoKey = findAutoKey(key);
    if (autoKey && value.trimmed() == QLatin1String("auto")) {
        in.*autoKey->on = true;
        in.given.insert(QLatin1String(autoKey->flag));
        return true;
    }
    switch (d->kind) {
    case Kind::Number: {
        // As the key's field takes it: "1,5", "15 mg"; a thickness in its unit.
        const QStringList units =
            key == QLatin1String("thickness") ? thicknessUnitTexts(in.thicknessUnit) : keyUnits(key);
        const std::optional<double> number = parseNumber(value, units);
        if (!number) {
            const QString ambiguous = ambiguousNumber(value, units);
            error = ambiguous.isEmpty() ? physicsText("%1: not a number: \"%2\"").arg(key, value)
                                        : QStringLiteral("%1: %2").arg(key, ambiguous);
            return false;
        }
        const double v = *number;
        if (!checkNumber(key, v, error))
            return false;
        error = typedRangeProblem(key, v);
        if (!error.isEmpty())
            return false;
        // The thickness's floor is a length whatever unit it is typed in.
        if (key == QLatin1String("thickness") && v * thicknessUnitMm(in.thicknessUnit) < kSmallestLengthMm) {
            QString rule = physicsText(rangeRule(ValueRange::Length))
                               .arg(QStringLiteral("%1 %2").arg(QString::number(v, 'g', 10), in.thicknessUnit));
            rule[0] = rule[0].toLower();
            error = QStringLiteral("%1: %2").arg(key, rule);
            return false;
        }
        in.*d->number = v;
        in.given.insert(key);
        if (autoKey) {
            in.*autoKey->on = false; // a number replaces "auto"
            in.given.insert(QLatin1String(autoKey->flag));
        }
        return true;
    }
    case Kind::Flag:
        if (value != QLatin1String("true") && value != QLatin1String("false")) {
            error = physicsText("%1: true or false, not \"%2\"").arg(key, value);
            return false;
        }
        in.*d->flag = value == QLatin1String("true");
        in.given.insert(key);
        return true;
    default:
        return setText(in, *d, value, error);
    }
}

namespace {
// The encoding of a text that is not UTF-8 but UTF-16 or UTF-32, by its byte
// order mark or, without one, by the zero bytes around its ASCII characters
// (UTF-8 JSON has none); empty when it is neither. `sure` when marked.
QString wideEncoding(const QByteArray &text, bool &sure)
{
    const auto startsWith = [&text](std::initializer_list<unsigned char> bytes) {
        return text.size() >= int(bytes.size())
            && std::equal(bytes.begin(), bytes.end(), text.constBegin(),
                          [](unsigned char b, char c) { return b == static_cast<unsigned char>(c); });
    };
    sure = true;
    if (startsWith({0xFF, 0xFE, 0, 0}) || startsWith({0, 0, 0xFE, 0xFF}))
        return QStringLiteral("UTF-32");
    if (startsWith({0xFF, 0xFE}) || startsWith({0xFE, 0xFF}))
        return QStringLiteral("UTF-16");
    sure = false;
    if (!text.contains('\0'))
        return QString();
    // Three zero bytes in a row only UTF-32 has, for any ASCII character.
    return text.contains(QByteArray(3, '\0')) ? QStringLiteral("UTF-32") : QStringLiteral("UTF-16");
}
} // namespace

bool parseSample(const QByteArray &json, SampleInputs &in, QString &error)
{
    QJsonParseError parseError;
    const QJsonDocument doc = QJsonDocument::fromJson(json, &parseError);
    if (parseError.error != QJsonParseError::NoError) {
        bool sure = false;
        const QString encoding = wideEncoding(json, sure);
        if (!encoding.isEmpty()) {
            error = (sure ? physicsText("not UTF-8 text (%1): save it as UTF-8")
                          : physicsText("not UTF-8 text (%1?): save it as UTF-8"))
                        .arg(encoding);
            return false;
        }
        error = physicsText("not a sample file: %1 at byte %2")
                    .arg(parseError.errorString())
                    .arg(parseError.offset);
        return false;
    }
    if (!doc.isObject()) {
        error = physicsText("not a sample file: no object at the top");
        return false;
    }
    const QString twice = repeatedKey(json);
    if (!twice.isEmpty()) {
        error = physicsText("%1: given twice").arg(twice);
        return false;
    }
    const QJsonObject o = doc.object();
    const QJsonValue format = o.value(QLatin1String("format"));
    if (!format.isUndefined() && !format.isDouble()) {
        error = physicsText("format: expected a number");
        return false;
    }
    if (format.isDouble() && format.toDouble() != kSampleFormat) {
        error = physicsText("format: version %1 is not one this program reads (%2)")
                    .arg(format.toDouble())
                    .arg(kSampleFormat);
        return false;
    }
    // All or nothing: a fault anywhere leaves `in` as it was.
    SampleInputs out = in;
    for (const KeyDef &d : keyDefs()) {
        const QString key = QLatin1String(d.key);
        const QJsonValue v = o.value(key);
        if (v.isUndefined())
            continue;
        if (d.kind == Kind::Number) {
            if (!v.isDouble()) {
                error = physicsText("%1: expected a number").arg(key);
                return false;
            }
            if (!checkNumber(key, v.toDouble(), error) || !fileValueInRange(d, v.toDouble(), error))
                return false;
            out.*d.number = v.toDouble();
            out.given.insert(key);
        } else if (d.kind == Kind::Flag) {
            if (!v.isBool()) {
                error = physicsText("%1: expected true or false").arg(key);
                return false;
            }
            out.*d.flag = v.toBool();
            out.given.insert(key);
        } else {
            if (!v.isString()) {
                error = physicsText("%1: expected a text").arg(key);
                return false;
            }
            if (!setText(out, d, v.toString(), error))
                return false;
        }
    }
    // Files from before the automatic scattering angle hold the one they used.
    const QString angle = QStringLiteral("scatter_angle_deg"), angleAuto = QStringLiteral("scatter_angle_auto");
    if (o.contains(angle) && !o.contains(angleAuto)) {
        out.scatterAngleAuto = false;
        out.given.insert(angleAuto);
    }
    in = out;
    return true;
}

bool readSampleFile(const QString &path, SampleInputs &in, QString &error)
{
    // Sample files are small; anything much larger is not one.
    constexpr qint64 kMaxSize = 1 << 20;
    // Only a regular file (or a link to one): opening a pipe without a writer
    // would block, a device would never end.
    const QFileInfo info(path);
    if (info.exists() && !info.isFile()) {
        error = physicsText("cannot read %1: %2").arg(path, physicsText("not a regular file"));
        return false;
    }
    if (info.exists() && info.size() > kMaxSize) {
        error = physicsText("%1: not a sample file (too large)").arg(path);
        return false;
    }
    QFile file(path);
    errno = 0;
    if (!file.open(QIODevice::ReadOnly)) {
        error = physicsText("cannot read %1: %2").arg(path, fileErrorText(errno, file.errorString()));
        return false;
    }
    const QByteArray data = file.read(kMaxSize + 1);
    if (data.size() > kMaxSize) {
        error = physicsText("%1: not a sample file (too large)").arg(path);
        return false;
    }
    if (!parseSample(data, in, error)) {
        error = path + QStringLiteral(": ") + error;
        return false;
    }
    return true;
}

QString sampleSaveProblem(const SampleInputs &in)
{
    SampleInputs scratch;
    QString error;
    for (const KeyDef &d : keyDefs()) {
        if (d.kind == Kind::Number) {
            const double v = in.*d.number;
            if (!checkNumber(QLatin1String(d.key), v, error) || !fileValueInRange(d, v, error))
                return error;
        } else if (d.text && !setText(scratch, d, in.*d.text, error)) {
            return error;
        }
    }
    return QString();
}

bool writeSampleFile(const QString &path, const SampleInputs &in, QString &error)
{
    error = sampleSaveProblem(in);
    if (!error.isEmpty())
        return false;
    SaveFile file(path);
    if (file.open(QIODevice::WriteOnly) && file.write(sampleToJson(in)) >= 0 && file.commit())
        return true;
    error = file.failure();
    return false;
}

QByteArray sampleToJson(const SampleInputs &in)
{
    return QJsonDocument(sampleToObject(in)).toJson(QJsonDocument::Indented);
}

QJsonObject sampleToObject(const SampleInputs &in)
{
    QJsonObject o;
    o.insert(QStringLiteral("format"), kSampleFormat);
    for (const KeyDef &d : keyDefs()) {
        const QString key = QLatin1String(d.key);
        switch (d.kind) {
        case Kind::Number:
            o.insert(key, in.*d.number);
            break;
        case Kind::Flag:
            o.insert(key, in.*d.flag);
            break;
        case Kind::Intensity:
            o.insert(key, in.*d.flag ? QStringLiteral("integrated") : QStringLiteral("peak"));
            break;
        default:
            o.insert(key, in.*d.text);
            break;
        }
    }
    return o;
}
