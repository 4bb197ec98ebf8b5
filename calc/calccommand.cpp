#include "calc/calccommand.h"

#include "absorption/numbertext.h"
#include "absorption/samplefile.h"
#include "app/programinfo.h"
#include "chambers/gasmixture.h"
#include "document/reportfiles.h"
#include "document/reportschema.h"
#include "document/sampledocument.h"
#include "refdata/denstable.h"
#include "refdata/physicstext.h"
#include "refdata/savefile.h"
#include "refdata/xraydatabase.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTextStream>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <optional>
#include <tuple>
#include <vector>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

namespace {

// Options that set one input of the form, and the keys they set.
struct FieldOption {
    const char *option;
    const char *key;
};
constexpr FieldOption kFieldOptions[] = {
    {"--target", "target"},
    {"--binder", "binder"},
    {"--target-mg", "target_mg"},
    {"--binder-mg", "binder_mg"},
    {"--diameter", "diameter_mm"},
    {"--thickness", "thickness"},
    {"--base-thickness", "base_thickness_mm"},
    {"--unit", "thickness_unit"},
    {"--target-density", "target_density"},
    {"--binder-density", "binder_density"},
    {"--mol-percent", "mol_percent"},
    {"--wt-percent", "wt_percent"},
    {"--calc-point", "calc_point_kev"},
    {"--start", "start_kev"},
    {"--end", "end_kev"},
    {"--excitation", "excitation_kev"},
    {"--distance", "distance_cm"},
    {"--detector-radius", "detector_radius_cm"},
    {"--air-mm", "air_mm"},
    {"--i0", "i0"},
    {"--mca", "mca_kev"},
    {"--fwhm", "fwhm_kev"},
    {"--incidence", "incidence_deg"},
    {"--exit", "exit_deg"},
    {"--scatter-angle", "scatter_angle_deg"},
    {"--polarisation", "polarisation"},
    {"--detector", "detector"},
    {"--crystal-mm", "crystal_mm"},
    {"--be-um", "be_window_um"},
    {"--noise-fwhm", "noise_fwhm_kev"},
    {"--dead-time-us", "dead_time_us"},
    {"--deadtime-model", "deadtime_model"},
    {"--dead-time-limit", "dead_time_limit_percent"},
    {"--filter-contrast", "filter_contrast"},
    {"--pileup-time-us", "pileup_time_us"},
    {"--wanted-noise", "wanted_noise"},
    {"--chamber-pressure", "chamber_pressure_atm"},
    {"--chamber-temperature", "chamber_temperature_k"},
    {"--energy", "chamber_energy_kev"},
};

// One typed input: a key of the sample file, or a wanted value to solve for,
// with the option and its value as given, which messages name.
struct Typed {
    QString key;
    QString value;
    QString option;
    QString given;
};

QString num(double v)
{
    return std::isfinite(v) ? QString::number(v, 'g', 6) : QStringLiteral("-");
}

QString shown(const Typed &t)
{
    return t.given.isEmpty() ? t.option : t.option + QLatin1Char(' ') + t.given;
}

// A message about a key ("diameter_mm: must be above 0: 0") as about the
// option that gave it ("--diameter: must be above 0: 0").
QString named(const Typed &t, const QString &error)
{
    const QString prefix = t.key + QStringLiteral(": ");
    return t.option + QStringLiteral(": ") + (error.startsWith(prefix) ? error.mid(prefix.size()) : error);
}

const QString kSolveEdgeStep = QStringLiteral("solve_edge_step");
const QString kSolveMuT = QStringLiteral("solve_mu_t");

struct Job {
    QString file;          // empty: the sample is made of options alone
    std::vector<Typed> typed;
    QString scanPath;
    QString dataPath; // --data: the CSV of "Export Data (CSV)..."
};

struct LineRow {
    int table = 1;
    QString element;
    QString line;
    double energy = 0;
    double intensity = 0;
};

// One sample as it is reported: its values by the report's keys, taken
// from the document once computed, and their table texts.
struct Result {
    QString source;
    SampleInputs in;
    bool computed = false;
    QJsonObject values;
    QStringList texts; // in the order of reportKeys()
    QJsonArray chambers;
    std::vector<LineRow> lines;
    QStringList errors;
    QStringList conflicts; // options of which a later one undid an earlier one
    QByteArray standardOutput; // a file named "-"
};

// Takes the report's values of the sample, nothing computed here.
void takeReport(Result &r, const Results *res)
{
    const ReportSample sample{r.source, &r.in, res, r.errors};
    for (const ReportKey &k : reportKeys()) {
        if (res || !k.needsResults)
            r.values.insert(QLatin1String(k.key), reportValue(k, sample));
        r.texts << reportText(k, sample);
    }
    if (res)
        r.chambers = chambersReport(*res);
}

// Where a file name leads, links followed: an existing file by its own
// path, a new one by its folder's and its name.
QString resolvedPath(const QString &path)
{
    const QFileInfo info(path);
    if (info.exists())
        return info.canonicalFilePath();
    const QString folder = QFileInfo(info.absolutePath()).canonicalFilePath();
    return folder.isEmpty() ? info.absoluteFilePath() : folder + QLatin1Char('/') + info.fileName();
}

// Whether two names are one file: also through a hard link or another mount.
bool sameFile(const QString &a, const QString &b)
{
#ifdef Q_OS_UNIX
    struct stat x {}, y {};
    if (::stat(QFile::encodeName(a).constData(), &x) == 0 && ::stat(QFile::encodeName(b).constData(), &y) == 0)
        return x.st_dev == y.st_dev && x.st_ino == y.st_ino;
#endif
    return resolvedPath(a) == resolvedPath(b);
}

// A file the run reads or writes, as the user named it.
struct NamedFile {
    QString role; // "the sample", "--scan"
    QString path;
};

// Why a file the run writes would replace one it reads (a sample, a density
// table, which a spectrum in its place would fill with nonsense records) or
// another one it writes; empty when none would.
QStringList overwrittenFiles(const std::vector<NamedFile> &read, const std::vector<NamedFile> &written)
{
    QStringList why;
    for (auto out = written.begin(); out != written.end(); ++out) {
        const auto clash = [&out](const NamedFile &f) { return sameFile(out->path, f.path); };
        auto input = std::find_if(read.begin(), read.end(), clash);
        auto output = std::find_if(written.begin(), out, clash);
        if (input == read.end() && output == out)
            continue;
        const QString other = input != read.end() ? input->role + QLatin1Char(' ') + input->path
                                                  : QStringLiteral("the %1 file %2").arg(output->role, output->path);
        why << QStringLiteral("%1 %2 would overwrite %3: write it to another file").arg(out->role, out->path, other);
    }
    return why;
}

bool optionTakesValue(const QString &a)
{
    for (const FieldOption &o : kFieldOptions)
        if (a == QLatin1String(o.option))
            return true;
    return a == QLatin1String("--edge") || a == QLatin1String("--filter1")
        || a == QLatin1String("--filter2") || a == QLatin1String("--scan") || a == QLatin1String("--data")
        || a == QLatin1String("--solve-edge-step") || a == QLatin1String("--solve-mu-t")
        || a == QLatin1String("--chamber") || a == QLatin1String("--flux") || a == QLatin1String("--amplifier-volts")
        || a == QLatin1String("--gain");
}

// "I0=N2:0.5,He:0.5@20": the chamber's fill and length.
bool chamberFromOption(const QString &value, std::vector<Typed> &typed, const QString &option, QString &error)
{
    const int eq = value.indexOf(QLatin1Char('='));
    const int at = value.lastIndexOf(QLatin1Char('@'));
    int slot = -1;
    for (int i = 0; i < kChamberCount && eq > 0; ++i)
        if (value.left(eq).trimmed() == chamberName(i))
            slot = i;
    if (slot < 0 || at < eq) {
        error = QStringLiteral("--chamber: NAME=GAS:FRACTION[,GAS:FRACTION...]@LENGTH_CM with NAME I0, It or Iref, "
                               "as I0=N2:0.5,He:0.5@20, not \"%1\"").arg(value);
        return false;
    }
    const QString gases = value.mid(eq + 1, at - eq - 1);
    GasMixture m;
    QString why;
    if (!parseGasMixture(gases, m, why)) {
        error = QStringLiteral("--chamber: %1").arg(why);
        return false;
    }
    const QString key = QStringLiteral("chamber_%1_").arg(chamberName(slot).toLower());
    typed.push_back({key + QStringLiteral("gases"), gases.trimmed(), option, value});
    typed.push_back({key + QStringLiteral("cm"), value.mid(at + 1), option, value});
    return true;
}

// Turns one option and its value into typed inputs; false for a value that
// cannot be split as the option wants.
bool typedFromOption(const QString &option, const QString &value, std::vector<Typed> &typed,
                     QString &error)
{
    auto add = [&](const QString &key, const QString &v) { typed.push_back({key, v, option, value}); };
    for (const FieldOption &o : kFieldOptions) {
        if (option != QLatin1String(o.option))
            continue;
        // "200 nm" chooses the unit too.
        if (option == QLatin1String("--thickness"))
            for (const QString &unit : thicknessUnitNames())
                for (const QString &text : thicknessUnitTexts(unit))
                    if (value.trimmed().endsWith(text) && parseNumber(value, {text}))
                        add(QStringLiteral("thickness_unit"), unit);
        add(QLatin1String(o.key), value);
        return true;
    }
    if (option == QLatin1String("--edge")) {
        const QStringList parts = value.split(QLatin1Char(':'));
        if (parts.size() != 2 || parts[0].isEmpty()) {
            error = QStringLiteral("--edge: ELEMENT:EDGE, as Fe:K, not \"%1\"").arg(value);
            return false;
        }
        add(QStringLiteral("element"), parts[0]);
        add(QStringLiteral("edge"), parts[1]);
        return true;
    }
    if (option == QLatin1String("--filter1") || option == QLatin1String("--filter2")) {
        const QString f = option.mid(2);
        const QStringList parts = value.split(QLatin1Char(':'));
        if (parts.size() != 3) {
            error = QStringLiteral("%1: FORMULA:MM:DENSITY, not \"%2\"").arg(option, value);
            return false;
        }
        // No formula is no filter, which has no thickness (":0:0" removes one).
        if (parts[0].trimmed().isEmpty() && parseNumber(parts[1], keyUnits(f + QStringLiteral("_mm"))).value_or(1) != 0) {
            error = QStringLiteral("%1: FORMULA:MM:DENSITY needs a formula, not \"%2\"").arg(option, value);
            return false;
        }
        add(f, parts[0]);
        add(f + QStringLiteral("_mm"), parts[1]);
        add(f + QStringLiteral("_density"), parts[2]);
        return true;
    }
    if (option == QLatin1String("--chamber"))
        return chamberFromOption(value, typed, option, error);
    // The flux into I0 typed, or from I0's amplifier.
    if (option == QLatin1String("--flux") || option == QLatin1String("--amplifier-volts")) {
        const bool amplifier = option == QLatin1String("--amplifier-volts");
        add(amplifier ? QStringLiteral("amplifier_volts") : QStringLiteral("chamber_flux"), value);
        add(QStringLiteral("flux_from_amplifier"), amplifier ? QStringLiteral("true") : QStringLiteral("false"));
        return true;
    }
    if (option == QLatin1String("--gain")) {
        add(QStringLiteral("amplifier_gain"), value);
        add(QStringLiteral("amplifier_gain_unit"), QStringLiteral("A/V"));
        return true;
    }
    if (option == QLatin1String("--solve-edge-step")) {
        add(kSolveEdgeStep, value);
        return true;
    }
    if (option == QLatin1String("--solve-mu-t")) {
        add(kSolveMuT, value);
        return true;
    }
    error = QStringLiteral("unknown option %1").arg(option);
    return false;
}

// A wanted value as the window's field reads it ("2,5").
std::optional<double> wantedValue(const Typed &t, QString *why = nullptr)
{
    const std::optional<double> v = parseNumber(t.value);
    if (!v && why) {
        const QString ambiguous = ambiguousNumber(t.value);
        *why = named(t, ambiguous.isEmpty() ? QStringLiteral("not a number: \"%1\"").arg(t.value) : ambiguous);
    }
    // What the window's wanted fields refuse ("Too large: 1e308").
    if (const char *rule = v ? typedNumberRule(ValueRange::Any, *v) : nullptr) {
        if (why) {
            QString text = physicsText(rule).arg(t.value);
            text[0] = text[0].toLower();
            *why = named(t, text);
        }
        return std::nullopt;
    }
    return v;
}

// Why a typed input is refused whatever the sample ("--diameter: must be
// above 0: 0"), or empty. `scratch` holds the inputs typed before it, so a
// thickness is read in the unit given with it.
QString refusal(const Typed &t, SampleInputs &scratch)
{
    QString error;
    if (t.key == kSolveEdgeStep || t.key == kSolveMuT)
        wantedValue(t, &error);
    else if (!setSampleValue(scratch, t.key, t.value, error))
        error = named(t, error);
    return error;
}

// Applies one typed input to the sample as the window would.
bool typeInput(SampleDocument &doc, const Typed &t, QStringList &errors)
{
    if (t.key == kSolveEdgeStep || t.key == kSolveMuT) {
        QString error;
        const std::optional<double> v = wantedValue(t, &error);
        if (!v) {
            errors << error;
            return false;
        }
        // The window's own checks, so both refuse the same wanted values.
        // One that cannot be met leaves the sample as it was, still reported,
        // and the exit status says so.
        const QString why = t.key == kSolveEdgeStep ? doc.solveEdgeStep(*v) : doc.solveMuT(*v);
        if (!why.isEmpty()) {
            errors << named(t, why);
            return false;
        }
        return true;
    }
    QString error;
    if (!doc.set(t.key, t.value, &error)) {
        errors << named(t, error);
        return false;
    }
    return true;
}

// What a typed input left in the sample: its key's value, or for a wanted
// value what the solve set. The edge step is set through the target's
// amount, which solving mu t next keeps (the binder's slope across the edge
// still moves the step a little).
QJsonValue typedOutcome(const Typed &t, const SampleDocument &doc, const QJsonObject &inputs)
{
    if (t.key != kSolveEdgeStep && t.key != kSolveMuT)
        return inputs.value(t.key);
    const Results &r = doc.results();
    const double v = t.key == kSolveEdgeStep ? r.sample.tgtPerArea : r.muT;
    return std::isfinite(v) ? QJsonValue(v) : QJsonValue();
}

bool sameOutcome(const QJsonValue &a, const QJsonValue &b)
{
    // Values that are kept come back to the last bit or within rounding.
    constexpr double kTolerance = 1e-9;
    if (a.isDouble() && b.isDouble())
        return std::fabs(a.toDouble() - b.toDouble()) <= kTolerance * std::max(std::fabs(a.toDouble()), std::fabs(b.toDouble()));
    return a == b;
}

// The outcome as the user gave it: the edge step, not the amount behind it.
QString outcomeText(const Typed &t, const SampleDocument &doc, const QJsonValue &v)
{
    if (t.key == kSolveEdgeStep)
        return num(doc.results().edgeStep);
    if (v.isDouble())
        return num(v.toDouble());
    if (v.isBool())
        return v.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    return v.isString() ? QStringLiteral("\"%1\"").arg(v.toString()) : QStringLiteral("nothing");
}

// Types one group of options in order, as the window would. A later option
// that undoes what an earlier one set (--wt-percent 0.5 then --binder-mg
// 160, or --unit cm after --thickness '5 um') is a conflict: which should
// win is the user's to say. Repeating an option replaces it, as usual.
void typeGroup(SampleDocument &doc, const std::vector<Typed> &group, Result &r, bool &bad)
{
    std::vector<std::pair<const Typed *, QJsonValue>> kept;
    for (const Typed &t : group) {
        if (!typeInput(doc, t, r.errors)) {
            bad = true;
            continue;
        }
        const QJsonObject inputs = sampleToObject(doc.inputs());
        for (auto it = kept.begin(); it != kept.end();) {
            const Typed &earlier = *it->first;
            const QJsonValue now = typedOutcome(earlier, doc, inputs);
            if (earlier.option == t.option || sameOutcome(it->second, now)) {
                ++it;
                continue;
            }
            r.conflicts << QStringLiteral("%1 would change %2 to %3: give only one of them, or %4 after %5")
                               .arg(shown(t), shown(earlier), outcomeText(earlier, doc, now), earlier.option, t.option);
            it = kept.erase(it);
        }
        kept.erase(std::remove_if(kept.begin(), kept.end(), [&t](const auto &k) { return k.first->key == t.key; }),
                   kept.end());
        kept.push_back({&t, typedOutcome(t, doc, inputs)});
    }
}

// Writes one file of the sample's scan, "-" into standard output; false,
// and why, when the range is empty or the file cannot be written.
template <typename Fill>
bool writeScanFile(const Results &r, const char *option, const QString &path, Result &result, Fill fill)
{
    if (!r.scanUsable) {
        result.errors << QStringLiteral("%1 %2: nothing saved, the energy range is empty").arg(QLatin1String(option), path);
        return false;
    }
    if (path == QLatin1String("-")) {
        QTextStream out(&result.standardOutput);
        out.setCodec("UTF-8");
        fill(out);
        return true;
    }
    QString error;
    if (!saveText(path, fill, error)) {
        result.errors << QStringLiteral("%1 %2: %3").arg(QLatin1String(option), path, error);
        return false;
    }
    return true;
}

Result compute(const Job &job, const std::vector<Typed> &common, SampleDocument &doc, bool lines, bool &bad)
{
    Result r;
    r.source = job.file;
    SampleInputs in;
    if (!job.file.isEmpty()) {
        QString error;
        // What the window refuses to open is not computed either.
        if (!doc.readSample(job.file, in, error)) {
            r.in = in;
            r.errors << error;
            bad = true;
            takeReport(r, nullptr);
            return r;
        }
    }
    {
        // The file's keys and every option compute once, as the last is typed.
        const SampleDocument::Batch batch(doc);
        doc.load(in);
        // Options after a file replace those before any, without conflict.
        typeGroup(doc, common, r, bad);
        typeGroup(doc, job.typed, r, bad);
    }

    const Results &res = doc.results();
    if (!res.problems.isEmpty())
        bad = true;
    r.errors << res.problems;
    r.in = doc.inputs();
    r.computed = true;
    if (lines && res.scanUsable) {
        for (const FluoLine &l : res.lines1.lines)
            r.lines.push_back({1, l.symbol, l.name, l.energy, l.intensity});
        for (const FluoLine &l : res.lines2.lines)
            r.lines.push_back({2, l.symbol, l.name, l.energy, l.intensity});
    }
    // Nothing is written for a sample the options do not describe.
    if (!r.conflicts.isEmpty()) {
        takeReport(r, &res);
        return r;
    }
    if (!job.scanPath.isEmpty()
        && !writeScanFile(res, "--scan", job.scanPath, r, [&res](QTextStream &out) { writeSpectrum(out, res); }))
        bad = true;
    if (!job.dataPath.isEmpty()
        && !writeScanFile(res, "--data", job.dataPath, r, [&res](QTextStream &out) { writeData(out, res); }))
        bad = true;
    takeReport(r, &res);
    return r;
}

QJsonObject toJson(const Result &r, bool lines)
{
    QJsonObject o = r.values;
    if (r.computed)
        o.insert(QStringLiteral("chambers"), r.chambers);
    if (r.computed && lines) {
        QJsonArray a;
        for (const LineRow &l : r.lines)
            a.append(QJsonObject{{QStringLiteral("table"), l.table},
                                 {QStringLiteral("element"), l.element},
                                 {QStringLiteral("line"), l.line},
                                 {QStringLiteral("energy_kev"), std::isfinite(l.energy) ? QJsonValue(l.energy) : QJsonValue()},
                                 {QStringLiteral("intensity"), std::isfinite(l.intensity) ? QJsonValue(l.intensity) : QJsonValue()}});
        o.insert(QStringLiteral("lines"), a);
    }
    return o;
}

void writeTable(QTextStream &out, const std::vector<Result> &results, bool lines)
{
    const std::vector<ReportKey> &keys = reportKeys();
    // One column per sample, one row per quantity with a title.
    int labelWidth = 0;
    for (const ReportKey &k : keys)
        if (k.title)
            labelWidth = std::max(labelWidth, int(qstrlen(k.title)));
    std::vector<int> widths;
    for (const Result &r : results) {
        int w = 0;
        for (int row = 0; row < int(keys.size()); ++row)
            if (keys[size_t(row)].title)
                w = std::max(w, int(r.texts[row].size()));
        widths.push_back(w);
    }
    for (int row = 0; row < int(keys.size()); ++row) {
        if (!keys[size_t(row)].title)
            continue;
        out << QString::fromLatin1(keys[size_t(row)].title).leftJustified(labelWidth);
        for (size_t s = 0; s < results.size(); ++s)
            out << "  " << results[s].texts[row].leftJustified(widths[s]);
        out << '\n';
    }
    if (!lines)
        return;
    for (const Result &r : results) {
        out << "\nLines of " << (r.source.isEmpty() ? r.in.target : r.source) << '\n';
        out << QStringLiteral("%1  %2  %3  %4  %5\n")
                   .arg(QStringLiteral("Table"), QStringLiteral("Element").leftJustified(7),
                        QStringLiteral("Line").leftJustified(6), QStringLiteral("Energy [keV]").rightJustified(12),
                        QStringLiteral("Intensity [photons/s]").rightJustified(22));
        for (const LineRow &l : r.lines)
            out << QStringLiteral("%1  %2  %3  %4  %5\n")
                       .arg(QString::number(l.table).leftJustified(5), l.element.leftJustified(7),
                            l.line.leftJustified(6), QString::number(l.energy, 'f', 4).rightJustified(12),
                            QString::number(l.intensity, 'g', 6).rightJustified(22));
    }
}

QString csvField(const QString &s)
{
    if (!s.contains(QLatin1Char(',')) && !s.contains(QLatin1Char('"')) && !s.contains(QLatin1Char('\n')))
        return s;
    QString q = s;
    q.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + q + QLatin1Char('"');
}

QString csvValue(const QJsonValue &v)
{
    if (v.isDouble())
        return QString::number(v.toDouble(), 'g', 17);
    if (v.isBool())
        return v.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    if (v.isArray()) {
        QStringList parts;
        for (const QJsonValue &e : v.toArray())
            parts << e.toString();
        return csvField(parts.join(QStringLiteral("; ")));
    }
    return csvField(v.toString());
}

void writeCsv(QTextStream &out, const std::vector<Result> &results, bool lines)
{
    QStringList columns;
    for (const ReportKey &k : reportKeys()) {
        if (!isFilterSuggestion(k)) {
            columns << QLatin1String(k.key);
            continue;
        }
        for (const QString &part : filterSuggestionParts())
            columns << QLatin1String(k.key) + QLatin1Char('_') + part;
    }
    out << columns.join(QLatin1Char(',')) << '\n';
    for (const Result &r : results) {
        QStringList row;
        for (const ReportKey &k : reportKeys()) {
            const QJsonValue v = r.values.value(QLatin1String(k.key));
            if (!isFilterSuggestion(k)) {
                row << csvValue(v);
                continue;
            }
            for (const QString &part : filterSuggestionParts())
                row << csvValue(v.toObject().value(part));
        }
        out << row.join(QLatin1Char(',')) << '\n';
    }
    if (!lines)
        return;
    out << "\nsource,table,element,line,energy_kev,intensity\n";
    for (const Result &r : results)
        for (const LineRow &l : r.lines)
            out << csvField(r.source) << ',' << l.table << ',' << l.element << ',' << l.line << ','
                << QString::number(l.energy, 'g', 17) << ',' << QString::number(l.intensity, 'g', 17)
                << '\n';
}

} // namespace

QString calcUsage()
{
    const QString keys = reportKeyList();
    return QStringLiteral(
               "Usage: norvex-calc [OPTION...] [SAMPLE.norvex [OPTION...]]...\n"
               "Computes samples as the Norvex window does, without a display.\n"
               "Each sample file (as the window's \"Save Sample...\" writes it) is one sample.\n"
               "Options after a sample file override its values for that sample; options before\n"
               "the first file apply to every sample. Without a file, the options alone make one\n"
               "sample.\n"
               "\n"
               "Sample inputs:\n"
               "Each option is typed into its field, in the order given, as in the window.\n"
               "  --target FORMULA      the target (Fe2O3, CuSO4.5H2O)\n"
               "  --binder FORMULA      the binder of a tablet or the base of a film ('' for none)\n"
               "  --target-mg MG        the target's weight\n"
               "  --binder-mg MG        the binder's weight\n"
               "  --diameter MM         the tablet's diameter\n"
               "  --thickness X         the thickness, in the unit of --unit\n"
               "  --unit mm|cm|um|nm    the thickness unit\n"
               "  --film                a film on a base instead of a tablet\n"
               "  --base-thickness MM   the base under a film (the binder); --thickness is then\n"
               "                        the film's own\n"
               "  --target-density D    the target's density (g/cm3)\n"
               "  --binder-density D    the binder's density (g/cm3)\n"
               "  --mol-percent X       the target's share of target and binder, mol %\n"
               "  --wt-percent X        the same in wt %\n"
               "  --edge EL:EDGE        the edge of the calculation point, as Fe:K (K, LI, LII,\n"
               "                        LIII, MI..MV)\n"
               "  --calc-point KEV      the calculation point\n"
               "  --start KEV           the energy range's start\n"
               "  --end KEV             the energy range's end\n"
               "  --incidence DEG       the beam's angle to the surface, 45 (F-XAFS check, lines\n"
               "                        and scatter)\n"
               "  --exit DEG            the detector's angle to the surface, 45 (the same)\n"
               "\n"
               "Fluorescence and detector:\n"
               "  --excitation KEV      the incident energy E0\n"
               "  --distance CM         sample to detector\n"
               "  --detector-radius CM  the detector's radius\n"
               "  --air-mm MM           air between sample and detector\n"
               "  --filter1 FORMULA:MM:DENSITY\n"
               "                        the first filter before the detector (:0:0: none)\n"
               "  --filter2 FORMULA:MM:DENSITY\n"
               "                        the second filter\n"
               "  --i0 N                incident photons per second\n"
               "  --mca KEV             the width of a channel\n"
               "  --fwhm KEV|auto       the detector's resolution; auto: from the crystal's\n"
               "                        statistics and --noise-fwhm\n"
               "  --peak, --integrated  photons/s of each peak, or counts per channel per second\n"
               "  --log-intensity       the plot's intensity axis logarithmic (the --data header\n"
               "                        says which)\n"
               "  --secondary, --no-secondary\n"
               "                        secondary fluorescence of a tablet (on unless the sample\n"
               "                        says otherwise)\n"
               "  --scatter-angle DEG|auto\n"
               "                        the detector's scattering angle, in the orbit plane;\n"
               "                        auto: incidence + exit\n"
               "  --polarisation P      the beam's linear polarisation in the orbit plane, 0..1\n"
               "  --detector Si|Ge      the detector crystal\n"
               "  --crystal-mm MM       the crystal's thickness\n"
               "  --be-um UM            the Be window's thickness\n"
               "  --noise-fwhm KEV      the electronic noise (with --fwhm auto)\n"
               "\n"
               "Count rate:\n"
               "  --dead-time-us US     the detector's dead time, 1 (also the pile-up time)\n"
               "  --deadtime-model paralysable|non-paralysable\n"
               "                        OCR = ICR exp(-ICR tau) (the default) or ICR / (1 + ICR tau)\n"
               "  --dead-time-limit PCT\n"
               "                        the dead-time fraction the distance advice aims at, 10\n"
               "  --pileup, --no-pileup\n"
               "                        sum peaks of piled-up photons in Table 2 (off unless the\n"
               "                        sample says otherwise)\n"
               "  --pileup-time-us US|auto\n"
               "                        the pile-up time of those peaks; auto (the default): the\n"
               "                        dead time\n"
               "  --wanted-noise N      the noise per point, relative to the edge jump, that the\n"
               "                        counting times aim at, 1e-3\n"
               "  --filter-contrast C   [mu(E0) - mu(line)] rho t of the advised filter, 1 to 6, 3\n"
               "Ion chambers (I0 before the sample, It after it, Iref after It):\n"
               "  --chamber NAME=GAS:FRACTION[,GAS:FRACTION...]@LENGTH_CM\n"
               "                        one chamber's gases by mole fraction and its length; NAME\n"
               "                        is I0, It or Iref, GAS one of He, N2, Ne, Ar, Kr, Xe, air\n"
               "                        (I0=N2:0.5,He:0.5@20); repeat it for each chamber\n"
               "  --chamber-pressure ATM\n"
               "                        the gases' pressure, 1\n"
               "  --chamber-temperature K\n"
               "                        the gases' temperature, 295\n"
               "  --energy KEV|auto     the beam's energy in the chambers; auto: the calculation\n"
               "                        point\n"
               "  --flux N              photons per second into I0\n"
               "  --amplifier-volts V   instead of --flux: the output of I0's current amplifier,\n"
               "  --gain A_PER_V        at this sensitivity (1e-6 for 1 uA/V)\n"
               "\n"
               "Solving and files:\n"
               "  --solve-edge-step X   the thickness for edge step X (as \"wanted edge step\")\n"
               "  --solve-mu-t Y        the binder for mu t Y (as \"wanted mu t\"); without a binder\n"
               "                        (--binder ''), the target amount: tablet weight or film\n"
               "                        thickness\n"
               "  --scan FILE           write the spectrum file as \"Save Spectrum\" does\n"
               "  --data FILE           write the CSV as \"Export Data (CSV)...\" does\n"
               "FILE \"-\" writes that file to standard output instead of the results. A FILE\n"
               "that is a sample of the run, a density table (Dens.dat) or the other FILE is\n"
               "refused: nothing the run reads is overwritten.\n"
               "\n"
               "Numbers:\n"
               "Numbers are read as the fields read them: a decimal comma (1,5) and the option's\n"
               "unit (--diameter '13 mm', --excitation '9 keV', --mol-percent '5 %',\n"
               "--target-density '5.2 g/cm3'; --thickness '200 nm' also sets the unit). \"1,500\"\n"
               "is refused as ambiguous: write 1500 or 1.5.\n"
               "Options apply in order, each keeping what the window keeps when it is typed (a\n"
               "weight keeps the other weight, a ratio or density keeps the thickness). An option\n"
               "that would undo an earlier one (--wt-percent 0.5 --binder-mg 160, or --wt-percent\n"
               "before --target) is refused, naming both: give one, or reorder them. Repeating an\n"
               "option replaces it.\n"
               "\n"
               "Output:\n"
               "  (default)             an aligned table, one column per sample\n"
               "  --csv                 one row per sample\n"
               "  --json                an array of one object per sample\n"
               "  --lines               also the fluorescence lines of both tables, with Table 2's\n"
               "                        scatter (Elastic, Compton) and escape peaks\n"
               "Each gives the densities used and where each came from (typed, Dens.dat here or\n"
               "in your data folder, shipped, element, or none: then what needs it is empty), and\n"
               "the F-XAFS check: thin x, thick a, amplitude factor, case and the largest target\n"
               "amount keeping the amplitude at 0.95 (mol %, mg); the angles, the scattering angle\n"
               "in use, the detector's solid angle and the air by weight. A quantity that cannot\n"
               "be known is null in JSON, empty in CSV and - in the table.\n"
               "\n"
               "Output keys:\n"
               "The JSON keys and CSV columns, each with what it is and its unit:\n")
        + keys
        + QStringLiteral(
            "The count rates (photons/s at the detector) take Table 2's lines, scatter and\n"
            "escape peaks: input_count_rate all of them, roi_count_rate those within one FWHM\n"
            "of the strongest line of the chosen edge; output_count_rate and\n"
            "dead_time_fraction follow from the dead time. The distance (or the share of I0,\n"
            "i0_share_for_dead_time_limit) brings the dead time to its limit. filter_suggestion\n"
            "is an object (element, thickness_um and the transmissions of the line, the elastic\n"
            "and the Compton peak; CSV: filter_suggestion_element...). edge_jump_rate and\n"
            "roi_background_rate are counted rates in the window at the edge +- 50 eV, and\n"
            "seconds_per_point the counting time for --wanted-noise of the jump.\n"
            "JSON adds \"chambers\": for I0, It and Iref, objects with name, gases, length_cm,\n"
            "absorbed (photo_absorbed + compton_absorbed), transmitted (after coherent\n"
            "scattering too), and with a flux the photons/s reaching the chamber (flux_in) and\n"
            "its current (current_a). best_mu_t is the sample's mu t that gives the edge the\n"
            "best signal to noise for I0 and It. With a flux, transmission_seconds_per_point is\n"
            "the counting time per point for the wanted noise (\"never\" when the noise floor\n"
            "is above it); fluorescence_seconds_per_point the same from the count rates at\n"
            "the flux I0 passes on (null without them);\n"
            "recommended_mode is transmission, fluorescence or neither.\n"
            "fxafs_case is thin, thick_dilute, damped or empty. With --lines, JSON adds \"lines\":\n"
            "objects with table (1 or 2), element, line, energy_kev and intensity (photons/s at\n"
            "the detector); CSV adds a second table with these columns after source. With\n"
            "--pileup the sum peaks are there too, element \"Pile-up\", line naming the pair.\n"
            "\n"
            "Exit status:\n"
            "  0                     every sample computed; nothing on standard error\n"
            "  2                     the reasons on standard error: an unknown option, a value\n"
            "                        no sample takes or options that undo each other stop the run\n"
            "                        before any result; a sample that cannot be read or\n"
            "                        computed, or a wanted value it cannot meet, is still\n"
            "                        reported with its errors, as are the others\n"
            "\n"
            "Examples:\n"
            "  norvex-calc sample.norvex\n"
            "                        the sample as an aligned table\n"
            "  norvex-calc --target Fe2O3 --binder BN --mol-percent 5 --unit mm --thickness 1\n"
            "                        a sample from options alone\n"
            "  norvex-calc --csv *.norvex > batch.csv\n"
            "                        one CSV row per sample\n"
            "  norvex-calc --json --lines a.norvex --target-mg 20 b.norvex\n"
            "                        two samples, the second with 20 mg of target\n"
            "  norvex-calc fe.norvex --solve-edge-step 1 --solve-mu-t 2.5 --scan fe.dat\n"
            "                        edge step 1 and mu t 2.5, and the spectrum file\n"
            "  norvex-calc --json fe.norvex --chamber I0=N2:1@20 --chamber It=Ar:0.25,N2:0.75@30\n"
            "              --amplifier-volts 1.25 --gain 1e-6\n"
            "                        the chambers, the flux read from I0 and the time per point\n"
            "\n"
            "Other options:\n"
            "  -h, --help            print this help and exit\n"
            "  --version             print the version and the xraylib release of the reference\n"
            "                        data, then exit\n");
}

int runCalcCommand(const QStringList &args, const XrayDatabase &db, QTextStream &out, QTextStream &err)
{
    enum class Format { Table, Csv, Json } format = Format::Table;
    bool lines = false;
    bool bad = false;
    std::vector<Typed> common;
    QString commonScan;
    QString commonData;
    std::vector<Job> jobs;
    // Faults of the command line itself: any stops the run before a result.
    QStringList usage;
    SampleInputs scratch; // what the options of the current group typed

    for (int i = 0; i < args.size(); ++i) {
        const QString a = args[i];
        std::vector<Typed> &typed = jobs.empty() ? common : jobs.back().typed;
        const size_t before = typed.size();
        if (a == QLatin1String("--help") || a == QLatin1String("-h")) {
            out << calcUsage();
            return 0;
        } else if (a == QLatin1String("--version")) {
            out << versionText(QStringLiteral("norvex-calc"));
            return 0;
        } else if (a == QLatin1String("--json")) {
            format = Format::Json;
        } else if (a == QLatin1String("--csv")) {
            format = Format::Csv;
        } else if (a == QLatin1String("--lines")) {
            lines = true;
        } else if (a == QLatin1String("--film")) {
            typed.push_back({QStringLiteral("film_on_base"), QStringLiteral("true"), a, {}});
        } else if (a == QLatin1String("--secondary") || a == QLatin1String("--no-secondary")) {
            typed.push_back({QStringLiteral("secondary_fluorescence"),
                             a == QLatin1String("--secondary") ? QStringLiteral("true") : QStringLiteral("false"), a, {}});
        } else if (a == QLatin1String("--pileup") || a == QLatin1String("--no-pileup")) {
            typed.push_back({QStringLiteral("pileup"),
                             a == QLatin1String("--pileup") ? QStringLiteral("true") : QStringLiteral("false"), a, {}});
        } else if (a == QLatin1String("--log-intensity")) {
            typed.push_back({QStringLiteral("intensity_log"), QStringLiteral("true"), a, {}});
        } else if (a == QLatin1String("--peak") || a == QLatin1String("--integrated")) {
            typed.push_back({QStringLiteral("intensity"), a.mid(2), a, {}});
        } else if (a.startsWith(QLatin1String("--"))) {
            if (!optionTakesValue(a)) {
                usage << QStringLiteral("unknown option %1").arg(a);
                continue;
            }
            if (i + 1 >= args.size()) {
                usage << QStringLiteral("%1 needs a value").arg(a);
                continue;
            }
            const QString value = args[++i];
            if ((a == QLatin1String("--scan") || a == QLatin1String("--data")) && value.isEmpty()) {
                usage << QStringLiteral("%1 needs a file name").arg(a);
                continue;
            }
            if (a == QLatin1String("--scan")) {
                (jobs.empty() ? commonScan : jobs.back().scanPath) = value;
                continue;
            }
            if (a == QLatin1String("--data")) {
                (jobs.empty() ? commonData : jobs.back().dataPath) = value;
                continue;
            }
            QString error;
            if (!typedFromOption(a, value, typed, error))
                usage << error;
        } else if (a.isEmpty()) {
            // An unset variable in a script, most likely: no sample to guess.
            usage << QStringLiteral("a sample file name is empty");
        } else {
            jobs.push_back({a, {}, {}, {}}); // `typed` is no longer the group's
            scratch = SampleInputs();
            continue;
        }
        // A value no sample takes ("--diameter 0", "--target-mg 1,500").
        for (size_t t = before; t < typed.size(); ++t) {
            const QString why = refusal(typed[t], scratch);
            if (!why.isEmpty())
                usage << why;
        }
    }
    if (jobs.empty())
        jobs.push_back({});
    // Two ways to one flux: which is meant is the user's to say.
    auto bothFluxes = [](const std::vector<Typed> &group) {
        auto given = [&group](const char *option) {
            return std::any_of(group.begin(), group.end(), [option](const Typed &t) { return t.option == QLatin1String(option); });
        };
        return given("--flux") && given("--amplifier-volts");
    };
    bool twoFluxes = bothFluxes(common);
    for (const Job &job : jobs)
        twoFluxes |= bothFluxes(job.typed);
    if (twoFluxes)
        usage << QStringLiteral("--flux and --amplifier-volts both give the flux into I0: give one of them");
    // A file named before any sample is for the only sample.
    for (auto [common, member, option] : {std::make_tuple(&commonScan, &Job::scanPath, "--scan"),
                                          std::make_tuple(&commonData, &Job::dataPath, "--data")}) {
        if (common->isEmpty())
            continue;
        if (jobs.size() > 1)
            usage << QStringLiteral("%1 names one file: put it after the sample it is for").arg(QLatin1String(option));
        else if ((jobs[0].*member).isEmpty())
            jobs[0].*member = *common;
    }

    // Standard output carries one file, or the results.
    int toStdout = 0;
    for (const Job &job : jobs)
        toStdout += (job.scanPath == QLatin1String("-")) + (job.dataPath == QLatin1String("-"));
    if (toStdout > 1)
        usage << QStringLiteral("only one file can go to standard output (\"-\")");
    std::vector<NamedFile> read, written;
    for (const Job &job : jobs) {
        if (!job.file.isEmpty())
            read.push_back({QStringLiteral("the sample"), job.file});
        for (auto [path, option] : {std::make_pair(&job.scanPath, "--scan"), std::make_pair(&job.dataPath, "--data")})
            if (!path->isEmpty() && *path != QLatin1String("-"))
                written.push_back({QLatin1String(option), *path});
    }
    read.push_back({QStringLiteral("the density table"), QStringLiteral("Dens.dat")});
    if (const QString perUser = DensTable::userTablePath(); !perUser.isEmpty())
        read.push_back({QStringLiteral("the density table"), QDir::toNativeSeparators(perUser)});
    usage << overwrittenFiles(read, written);
    if (!usage.isEmpty()) {
        for (const QString &u : usage)
            err << "norvex-calc: " << u << '\n';
        return 2;
    }

    std::vector<Result> results;
    // The density tables as the window reads them: the working directory's
    // Dens.dat over the per-user one over the shipped one.
    const DensTable densities;
    SampleDocument doc(db, &densities);
    bool conflicts = false;
    for (const Job &job : jobs) {
        bool jobBad = false;
        results.push_back(compute(job, common, doc, lines, jobBad));
        const Result &r = results.back();
        // A file that could not be read names itself already.
        const QString where = r.source.isEmpty() ? QString() : r.source + QStringLiteral(": ");
        if (jobBad)
            for (const QString &e : r.errors)
                err << "norvex-calc: " << (r.computed || !e.contains(r.source) ? where : QString()) << e << '\n';
        for (const QString &c : r.conflicts)
            err << "norvex-calc: " << where << c << '\n';
        bad |= jobBad;
        conflicts |= !r.conflicts.isEmpty();
    }
    if (conflicts)
        return 2; // options that say two things describe no sample to report

    if (toStdout > 0) {
        for (const Result &r : results)
            out << QString::fromUtf8(r.standardOutput);
        return bad ? 2 : 0;
    }
    switch (format) {
    case Format::Json: {
        QJsonArray a;
        for (const Result &r : results)
            a.append(toJson(r, lines));
        out << QJsonDocument(a).toJson(QJsonDocument::Indented);
        break;
    }
    case Format::Csv:
        writeCsv(out, results, lines);
        break;
    case Format::Table:
        writeTable(out, results, lines);
        break;
    }
    return bad ? 2 : 0;
}
