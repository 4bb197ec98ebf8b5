#include "document/reportschema.h"

#include "document/jsonwriter.h"
#include "document/samplefile.h"
#include "document/results.h"
#include "fluorescence/detectionpath.h"

#include <QJsonArray>
#include <QJsonObject>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

QString num(double v)
{
    return std::isfinite(v) ? QString::number(v, 'g', 6) : QStringLiteral("-");
}

// JSON has no infinity: a value without meaning is null.
QJsonValue jsonNumber(double v)
{
    return std::isfinite(v) ? QJsonValue(v) : QJsonValue();
}

QJsonValue jsonNumber(const std::optional<double> &v)
{
    return v ? jsonNumber(*v) : QJsonValue();
}

// Seconds per point: a number, "never", or null when not known.
QJsonValue secondsValue(double seconds)
{
    if (std::isinf(seconds))
        return QStringLiteral("never");
    return jsonNumber(seconds);
}

QString caseName(FxafsCase c)
{
    switch (c) {
    case FxafsCase::Thin:
        return QStringLiteral("thin");
    case FxafsCase::ThickDilute:
        return QStringLiteral("thick_dilute");
    case FxafsCase::Damped:
        return QStringLiteral("damped");
    case FxafsCase::None:
        break;
    }
    return QString();
}

const Results &res(const ReportSample &s)
{
    return *s.results;
}

const SampleInputs &in(const ReportSample &s)
{
    return *s.inputs;
}

// Not judged (no edge, no thickness): null rather than a number.
QJsonValue fxafsNumber(const ReportSample &s, double v)
{
    return res(s).fxafs.valid ? jsonNumber(v) : QJsonValue();
}

QJsonValue filterSuggestionPart(const FilterSuggestion &f, int part)
{
    if (!f.valid)
        return QJsonValue();
    switch (part) {
    case 0:
        return QJsonValue(f.element);
    case 1:
        return jsonNumber(f.thicknessUm);
    case 2:
        return jsonNumber(f.lineTransmission);
    case 3:
        return jsonNumber(f.elasticTransmission);
    default:
        return jsonNumber(f.comptonTransmission);
    }
}

QJsonValue filterSuggestion(const ReportSample &s)
{
    const FilterSuggestion &f = res(s).counts.filter;
    if (!f.valid)
        return QJsonValue();
    QJsonObject o;
    for (int i = 0; i < filterSuggestionParts().size(); ++i)
        o.insert(filterSuggestionParts()[i], filterSuggestionPart(f, i));
    return o;
}

} // namespace

const QStringList &filterSuggestionParts()
{
    static const QStringList parts{QStringLiteral("element"), QStringLiteral("thickness_um"),
                                   QStringLiteral("line_transmission"), QStringLiteral("elastic_transmission"),
                                   QStringLiteral("compton_transmission")};
    return parts;
}

bool isFilterSuggestion(const ReportKey &k)
{
    return k.value == filterSuggestion;
}

const std::vector<ReportKey> &reportKeys()
{
    using S = const ReportSample &;
    static const std::vector<ReportKey> keys{
        {"source", "", "Sample", "the sample file; empty for options alone",
         [](S s) { return QJsonValue(s.source); },
         [](S s) { return s.source.isEmpty() ? QStringLiteral("-") : s.source; }, false},
        {"target", "", "Target", "the target's formula as given",
         [](S s) { return QJsonValue(s.inputs ? in(s).target : QString()); }, nullptr, false},
        {"binder", "", "Binder", "the binder's (a film's base's) formula as given",
         [](S s) { return QJsonValue(s.inputs ? in(s).binder : QString()); }, nullptr, false},
        {"target_mg", "mg", "Target [mg]", "the target's weight", [](S s) { return jsonNumber(res(s).targetMg); }},
        {"binder_mg", "mg", "Binder/base [mg]", "the binder's or base's weight",
         [](S s) { return jsonNumber(res(s).binderMg); }},
        {"total_mg", "mg", "Total [mg]", "both together", [](S s) { return jsonNumber(res(s).totalMg); }},
        {"diameter_mm", "mm", "Diameter [mm]", "the tablet's or film's diameter",
         [](S s) { return jsonNumber(in(s).diameterMm); }},
        {"volume_mm3", "mm3", "Volume [mm3]", "the sample's volume", [](S s) { return jsonNumber(res(s).volumeMm3); }},
        {"thickness", "thickness_unit", "Thickness", "the tablet's thickness, a film's own",
         [](S s) { return jsonNumber(res(s).thickness); },
         [](S s) {
             return std::isfinite(res(s).thickness) ? num(res(s).thickness) + QLatin1Char(' ') + res(s).texts.thicknessUnit
                                                    : QStringLiteral("-");
         }},
        {"thickness_unit", "", nullptr, "cm, mm, um or nm", [](S s) { return QJsonValue(res(s).texts.thicknessUnit); }},
        {"base_thickness_mm", "mm", "Base thickness [mm]", "a film's base; null for a tablet",
         [](S s) { return jsonNumber(res(s).baseThicknessMm); }},
        {"target_density", "g/cm3", "Target density [g/cm3]", "the target's density in use",
         [](S s) { return jsonNumber(res(s).targetDensity.value); }},
        {"target_density_source", "", "Target density from", "typed, Dens.dat, shipped, element or none",
         [](S s) { return QJsonValue(densitySourceName(res(s).targetDensity.source)); }},
        {"binder_density", "g/cm3", "Binder density [g/cm3]", "the binder's density in use",
         [](S s) { return jsonNumber(res(s).binderDensity.value); }},
        {"binder_density_source", "", "Binder density from", "as target_density_source",
         [](S s) { return QJsonValue(densitySourceName(res(s).binderDensity.source)); }},
        {"mol_percent", "mol %", "Mol %", "the target's share of target and binder",
         [](S s) { return jsonNumber(res(s).molPercent); }},
        {"wt_percent", "wt %", "Wt %", "the same by weight", [](S s) { return jsonNumber(res(s).wtPercent); }},
        {"calc_point_kev", "keV", "Calc. point [keV]", "the calculation point",
         [](S s) { return jsonNumber(res(s).calcPointKeV); }},
        {"element", "", nullptr, "whose edge the calculation point is; empty: none",
         [](S s) { return QJsonValue(res(s).edgeElement); }},
        {"edge", "", "Edge", "that edge (K, LI, LII, LIII, MI..MV)", [](S s) { return QJsonValue(res(s).edgeName); },
         [](S s) {
             return res(s).edgeElement.isEmpty() ? QStringLiteral("-")
                                                 : res(s).edgeElement + QLatin1Char(' ') + res(s).edgeName;
         }},
        {"edge_step", "", "Edge step", "the edge step at the calculation point",
         [](S s) { return jsonNumber(res(s).edgeStep); }},
        {"mu_t", "", "mu(+)t", "mu t just above it", [](S s) { return jsonNumber(res(s).muT); }},
        {"transmission", "", "Transmission", "exp(-mu t)", [](S s) { return jsonNumber(res(s).transmission); }},
        {"fxafs_thin_x", "", "F-XAFS thin x", "the F-XAFS check's thin x",
         [](S s) { return fxafsNumber(s, res(s).fxafs.thinX); }},
        {"fxafs_thick_a", "", "F-XAFS thick a", "its thick a", [](S s) { return fxafsNumber(s, res(s).fxafs.thickA); }},
        {"fxafs_amplitude", "", "F-XAFS amplitude", "the amplitude factor (1: not damped)",
         [](S s) { return fxafsNumber(s, res(s).fxafs.amplitude); }},
        {"fxafs_case", "", "F-XAFS case", "thin, thick_dilute, damped or empty",
         [](S s) { return QJsonValue(caseName(res(s).fxafs.kind)); },
         [](S s) { return res(s).fxafs.valid ? caseName(res(s).fxafs.kind) : QStringLiteral("-"); }},
        {"fxafs_advice_mol_percent", "mol %", "Advice [mol %]", "the largest share keeping the amplitude at 0.95",
         [](S s) { return jsonNumber(res(s).fxafs.adviceMolPercent); }},
        {"fxafs_advice_target_mg", "mg", "Advice [mg]", "the largest target amount keeping it",
         [](S s) { return jsonNumber(res(s).fxafs.adviceTargetMg); },
         [](S s) {
             const FxafsCheck &f = res(s).fxafs;
             if (f.adviceUnlimited)
                 return QStringLiteral("any");
             return f.adviceTargetMg ? num(*f.adviceTargetMg) : QStringLiteral("-");
         }},
        {"incidence_deg", "deg", "Incidence [deg]", "the beam's angle to the surface",
         [](S s) { return jsonNumber(in(s).incidenceDeg); }},
        {"exit_deg", "deg", "Exit [deg]", "the detector's angle to the surface",
         [](S s) { return jsonNumber(in(s).exitDeg); }},
        {"scatter_angle_deg", "deg", "Scatt. angle [deg]", "the scattering angle in use",
         [](S s) { return jsonNumber(res(s).scatterAngleDeg); }},
        {"scatter_angle_auto", "", nullptr, "true: incidence + exit", [](S s) { return QJsonValue(in(s).scatterAngleAuto); }},
        {"solid_angle_fraction", "of 4 pi", "Solid angle / 4 pi", "the detector's solid angle",
         [](S s) { return jsonNumber(res(s).solidAngleFraction); }},
        {"air", "wt %", "Air", "the air by weight", [](S) { return QJsonValue(airCompositionText()); }},
        {"dead_time_us", "us", "Dead time [us]", "the detector's dead time", [](S s) { return jsonNumber(in(s).deadTimeUs); }},
        {"deadtime_model", "", nullptr, "paralysable or non-paralysable", [](S s) { return QJsonValue(in(s).deadTimeModel); }},
        {"pileup_time_us", "us", nullptr, "the pile-up time in use", [](S s) { return jsonNumber(res(s).pileupTimeUs); }},
        {"input_count_rate", "1/s", "ICR [1/s]", "every photon counted: lines, scatter, escape",
         [](S s) { return jsonNumber(res(s).counts.inputRate); }},
        {"roi_count_rate", "1/s", "ROI rate [1/s]", "those within one FWHM of the chosen edge's strongest line",
         [](S s) { return jsonNumber(res(s).counts.roiRate); }},
        {"output_count_rate", "1/s", "OCR [1/s]", "what the dead time lets through",
         [](S s) { return jsonNumber(res(s).counts.outputRate); }},
        {"dead_time_fraction", "", "Dead time", "the share of time dead",
         [](S s) { return jsonNumber(res(s).counts.deadTimeFraction); },
         [](S s) {
             const CountRates &c = res(s).counts;
             if (!std::isfinite(c.deadTimeFraction))
                 return QStringLiteral("-");
             return num(100 * c.deadTimeFraction) + QStringLiteral(" %")
                 + (c.pastMaximum ? QStringLiteral(" (past maximum)") : QString());
         }},
        {"dead_time_past_maximum", "", nullptr, "true: past the paralysable maximum",
         [](S s) { return QJsonValue(res(s).counts.pastMaximum); }},
        {"distance_for_dead_time_limit_cm", "cm", "Distance for limit [cm]", "the distance that brings the dead time to its limit",
         [](S s) { return jsonNumber(res(s).counts.distanceForLimitCm); }},
        {"i0_share_for_dead_time_limit", "", nullptr, "the share of I0 that does",
         [](S s) { return jsonNumber(res(s).counts.i0ShareForLimit); }},
        {"filter_suggestion", "", "Filter", "the advised filter: element, thickness_um and transmissions", filterSuggestion,
         [](S s) {
             const FilterSuggestion &f = res(s).counts.filter;
             return f.valid ? QStringLiteral("%1 %2 um").arg(f.element, num(f.thicknessUm)) : QStringLiteral("-");
         }},
        {"edge_jump_rate", "1/s", "Edge jump [1/s]", "the counted jump in the window at the edge +- 50 eV",
         [](S s) { return jsonNumber(res(s).counts.edgeJumpRate); }},
        {"roi_background_rate", "1/s", "ROI background [1/s]", "the background counted there",
         [](S s) { return jsonNumber(res(s).counts.roiBackgroundRate); }},
        {"seconds_per_point", "s", "Seconds per point", "counting time for the wanted noise of the jump",
         [](S s) { return jsonNumber(res(s).counts.secondsPerPoint); }},
        {"best_mu_t", "", "Best mu t (chambers)", "the mu t with the best signal to noise for I0 and It",
         [](S s) { return jsonNumber(res(s).chambers.bestMuT); }},
        {"transmission_seconds_per_point", "s", "Transmission [s/point]", "per point for the wanted noise, or never",
         [](S s) { return secondsValue(res(s).chambers.transmissionSeconds); }},
        {"fluorescence_seconds_per_point", "s", "Fluorescence [s/point]", "the same in fluorescence",
         [](S s) {
             const std::optional<double> &t = res(s).chambers.fluorescenceSeconds;
             return t ? secondsValue(*t) : QJsonValue();
         }},
        {"recommended_mode", "", "Recommended mode", "transmission, fluorescence or neither",
         [](S s) {
             const QString mode = modeName(res(s).chambers.advice.mode);
             return mode.isEmpty() ? QJsonValue() : QJsonValue(mode);
         }},
        {"errors", "", "Errors", "what went wrong; empty when nothing did",
         [](S s) { return QJsonValue(QJsonArray::fromStringList(s.errors)); },
         [](S s) { return s.errors.join(QStringLiteral("; ")); }, false},
    };
    return keys;
}

QJsonValue reportValue(const ReportKey &k, const ReportSample &s)
{
    return s.results || !k.needsResults ? k.value(s) : QJsonValue();
}

QString reportText(const ReportKey &k, const ReportSample &s)
{
    if (!s.results && k.needsResults)
        return QString();
    if (k.text)
        return k.text(s);
    const QJsonValue v = k.value(s);
    if (v.isDouble())
        return num(v.toDouble());
    return v.isString() && !v.toString().isEmpty() ? v.toString() : QStringLiteral("-");
}

namespace {

// A chamber's values; numbers of the gas (absorption, current, flux) are
// null while the chambers are not valid.
struct ChamberKey {
    const char *key;
    QJsonValue (*value)(const ChamberRow &, bool valid);
};

QJsonValue known(bool valid, double v)
{
    return valid ? jsonNumber(v) : QJsonValue();
}

// In the order JSON writes them.
const ChamberKey kChamberKeys[] = {
    {"absorbed", [](const ChamberRow &r, bool v) { return known(v, r.outcome.absorption.absorbed()); }},
    {"compton_absorbed", [](const ChamberRow &r, bool v) { return known(v, r.outcome.absorption.compton); }},
    {"current_a", [](const ChamberRow &r, bool v) { return known(v, r.outcome.currentA); }},
    {"flux_in", [](const ChamberRow &r, bool v) { return known(v, r.outcome.fluxIn); }},
    {"gases", [](const ChamberRow &r, bool) { return QJsonValue(r.gases); }},
    {"length_cm", [](const ChamberRow &r, bool) { return jsonNumber(r.lengthCm); }},
    {"name", [](const ChamberRow &r, bool) { return QJsonValue(r.name); }},
    {"photo_absorbed", [](const ChamberRow &r, bool v) { return known(v, r.outcome.absorption.photo); }},
    {"transmitted", [](const ChamberRow &r, bool v) { return known(v, r.outcome.absorption.transmitted); }},
};

void writeChambers(JsonWriter &w, const ChamberResults &c)
{
    w.beginArray();
    for (const ChamberRow &row : c.rows) {
        w.beginObject();
        for (const ChamberKey &k : kChamberKeys) {
            w.key(k.key);
            w.value(k.value(row, c.valid));
        }
        w.end();
    }
    w.end();
}

void writeLines(JsonWriter &w, const Results &r)
{
    w.beginArray();
    auto table = [&w](int number, const std::vector<FluoLine> &lines) {
        for (const FluoLine &l : lines) {
            w.beginObject();
            w.key("element");
            w.text(l.symbol);
            w.key("energy_kev");
            w.number(l.energy);
            w.key("intensity");
            w.number(l.intensity);
            w.key("line");
            w.text(l.name);
            w.key("table");
            w.number(number);
            w.end();
        }
    };
    // Listed only over a usable range, as the tables are.
    if (r.scanUsable) {
        table(1, r.lines1.lines);
        table(2, r.lines2.lines);
    }
    w.end();
}

// The object's members sorted once: a report key's index, or one of these.
enum : int { kChambers = -1, kLines = -2 };

const std::vector<std::pair<const char *, int>> &jsonOrder()
{
    static const std::vector<std::pair<const char *, int>> order = [] {
        std::vector<std::pair<const char *, int>> o{{"chambers", kChambers}, {"lines", kLines}};
        for (int i = 0; i < int(reportKeys().size()); ++i)
            o.push_back({reportKeys()[size_t(i)].key, i});
        std::sort(o.begin(), o.end(), [](const auto &a, const auto &b) { return std::strcmp(a.first, b.first) < 0; });
        return o;
    }();
    return order;
}

} // namespace

void writeReportJson(JsonWriter &w, const ReportSample &s, bool lines)
{
    const std::vector<ReportKey> &keys = reportKeys();
    w.beginObject();
    for (const auto &[key, index] : jsonOrder()) {
        if (index == kChambers || index == kLines) {
            if (!s.results || (index == kLines && !lines))
                continue;
            w.key(key);
            if (index == kChambers)
                writeChambers(w, s.results->chambers);
            else
                writeLines(w, *s.results);
            continue;
        }
        const ReportKey &k = keys[size_t(index)];
        if (!s.results && k.needsResults)
            continue;
        w.key(key);
        w.value(k.value(s));
    }
    w.end();
}
