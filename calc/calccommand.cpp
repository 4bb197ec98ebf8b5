#include "calc/calccommand.h"

#include "calc/calcoptions.h"

#include "absorption/numbertext.h"
#include "document/samplefile.h"
#include "app/programinfo.h"
#include "chambers/gasmixture.h"
#include "document/jsonwriter.h"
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
#include <QJsonObject>
#include <QTextCodec>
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

// The keys of wanted values, which the options solve for (calcoptions.cpp).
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

// One sample as it is reported: the document's results while they are its
// own, and for CSV and the table its values and their texts, in the order
// of reportKeys().
struct Result {
    QString source;
    SampleInputs in;
    bool computed = false;
    const Results *results = nullptr; // until the next sample is computed
    std::vector<QJsonValue> values;
    QStringList texts;
    std::vector<LineRow> lines;
    QStringList errors;
    QStringList conflicts; // options of which a later one undid an earlier one
    QByteArray standardOutput; // a file named "-"
};

ReportSample reportSample(const Result &r)
{
    return {r.source, &r.in, r.results, r.errors};
}

// Keeps the report's values of the sample, nothing computed here, for the
// table their texts, and its lines.
void takeReport(Result &r, bool table, bool lines)
{
    const ReportSample sample = reportSample(r);
    for (const ReportKey &k : reportKeys()) {
        r.values.push_back(reportValue(k, sample));
        if (table)
            r.texts << reportText(k, sample);
    }
    if (lines && r.results && r.results->scanUsable) {
        for (const FluoLine &l : r.results->lines1.lines)
            r.lines.push_back({1, l.symbol, l.name, l.energy, l.intensity});
        for (const FluoLine &l : r.results->lines2.lines)
            r.lines.push_back({2, l.symbol, l.name, l.energy, l.intensity});
    }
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
bool typedFromOption(const CalcOption &o, const QString &value, std::vector<Typed> &typed, QString &error)
{
    const QString option = QLatin1String(o.option);
    const QString key = QLatin1String(o.key);
    auto add = [&](const QString &k, const QString &v) { typed.push_back({k, v, option, value}); };
    switch (o.does) {
    case OptionDoes::Set:
        // "200 nm" chooses the unit too.
        if (key == QLatin1String("thickness"))
            for (const QString &unit : thicknessUnitNames())
                for (const QString &text : thicknessUnitTexts(unit))
                    if (value.trimmed().endsWith(text) && parseNumber(value, {text}))
                        add(QStringLiteral("thickness_unit"), unit);
        add(key, value);
        return true;
    case OptionDoes::Edge: {
        const QStringList parts = value.split(QLatin1Char(':'));
        if (parts.size() != 2 || parts[0].isEmpty()) {
            error = QStringLiteral("--edge: ELEMENT:EDGE, as Fe:K, not \"%1\"").arg(value);
            return false;
        }
        add(QStringLiteral("element"), parts[0]);
        add(QStringLiteral("edge"), parts[1]);
        return true;
    }
    case OptionDoes::Filter: {
        const QStringList parts = value.split(QLatin1Char(':'));
        if (parts.size() != 3) {
            error = QStringLiteral("%1: FORMULA:MM:DENSITY, not \"%2\"").arg(option, value);
            return false;
        }
        // No formula is no filter, which has no thickness (":0:0" removes one).
        if (parts[0].trimmed().isEmpty() && parseNumber(parts[1], keyUnits(key + QStringLiteral("_mm"))).value_or(1) != 0) {
            error = QStringLiteral("%1: FORMULA:MM:DENSITY needs a formula, not \"%2\"").arg(option, value);
            return false;
        }
        add(key, parts[0]);
        add(key + QStringLiteral("_mm"), parts[1]);
        add(key + QStringLiteral("_density"), parts[2]);
        return true;
    }
    case OptionDoes::Chamber:
        return chamberFromOption(value, typed, option, error);
    case OptionDoes::Flux:
        // The flux into I0 typed, or from I0's amplifier.
        add(key, value);
        add(QStringLiteral("flux_from_amplifier"),
            key == QLatin1String("amplifier_volts") ? QStringLiteral("true") : QStringLiteral("false"));
        return true;
    case OptionDoes::Gain:
        add(key, value);
        add(QStringLiteral("amplifier_gain_unit"), QStringLiteral("A/V"));
        return true;
    case OptionDoes::Solve:
        add(key, value);
        return true;
    default:
        break;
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
template <typename Inputs>
QJsonValue typedOutcome(const Typed &t, const SampleDocument &doc, Inputs inputs)
{
    if (t.key != kSolveEdgeStep && t.key != kSolveMuT)
        return inputs().value(t.key);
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
        // The inputs as a file holds them, made only for an input's key.
        std::optional<QJsonObject> object;
        auto inputs = [&]() -> const QJsonObject & {
            if (!object)
                object = sampleToObject(doc.inputs());
            return *object;
        };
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

Result compute(const Job &job, const std::vector<Typed> &common, SampleDocument &doc, bool &bad)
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
    // A run that fails says too what a missing density leaves out: the rest
    // is worked out from the weights.
    if (bad) {
        const QString leftOut = physicsText("No density known for %1: the thickness and the volume are left out");
        if (res.targetValid && !res.targetDensity.known())
            r.errors << leftOut.arg(doc.inputs().target);
        if (res.binderValid && !res.binderDensity.known())
            r.errors << leftOut.arg(doc.inputs().binder);
    }
    r.in = doc.inputs();
    r.computed = true;
    r.results = &res;
    // Nothing is written for a sample the options do not describe.
    if (!r.conflicts.isEmpty())
        return r;
    if (!job.scanPath.isEmpty()
        && !writeScanFile(res, "--scan", job.scanPath, r, [&res](QTextStream &out) { writeSpectrum(out, res); }))
        bad = true;
    if (!job.dataPath.isEmpty()
        && !writeScanFile(res, "--data", job.dataPath, r, [&res](QTextStream &out) { writeData(out, res); }))
        bad = true;
    return r;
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
        for (size_t i = 0; i < reportKeys().size(); ++i) {
            const ReportKey &k = reportKeys()[i];
            const QJsonValue &v = r.values[i];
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

// Text already in UTF-8 straight to a stream's device that takes it as
// is, without turning it into UTF-16 and back.
void writeUtf8(QTextStream &out, const QByteArray &text)
{
    if (out.device() && out.codec() && out.codec()->mibEnum() == 106) {
        out.flush();
        out.device()->write(text);
    } else {
        out << QString::fromUtf8(text);
    }
}

} // namespace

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
        const CalcOption *o = findCalcOption(a);
        if (o && !o->value) {
            switch (o->does) {
            case OptionDoes::Help:
                out << calcUsage();
                return 0;
            case OptionDoes::Version:
                out << versionText(QStringLiteral("norvex-calc"));
                return 0;
            case OptionDoes::Json:
                format = Format::Json;
                break;
            case OptionDoes::Csv:
                format = Format::Csv;
                break;
            case OptionDoes::Lines:
                lines = true;
                break;
            default:
                typed.push_back({QLatin1String(o->key), QLatin1String(o->fixed), a, {}});
                break;
            }
        } else if (o || a.startsWith(QLatin1String("--"))) {
            if (!o) {
                usage << QStringLiteral("unknown option %1").arg(a);
                continue;
            }
            if (i + 1 >= args.size()) {
                usage << QStringLiteral("%1 needs a value").arg(a);
                continue;
            }
            const QString value = args[++i];
            const bool scan = o->does == OptionDoes::Scan;
            if (scan || o->does == OptionDoes::Data) {
                if (value.isEmpty())
                    usage << QStringLiteral("%1 needs a file name").arg(a);
                else if (jobs.empty())
                    (scan ? commonScan : commonData) = value;
                else
                    (scan ? jobs.back().scanPath : jobs.back().dataPath) = value;
                continue;
            }
            QString error;
            if (!typedFromOption(*o, value, typed, error))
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
    // JSON is written as each sample is computed, into one buffer.
    QByteArray json;
    JsonWriter writer(json);
    if (format == Format::Json)
        writer.beginArray();
    // The density tables as the window reads them: the working directory's
    // Dens.dat over the per-user one over the shipped one.
    const DensTable densities;
    SampleDocument doc(db, &densities);
    bool conflicts = false;
    for (const Job &job : jobs) {
        bool jobBad = false;
        results.push_back(compute(job, common, doc, jobBad));
        Result &r = results.back();
        if (format == Format::Json)
            writeReportJson(writer, reportSample(r), r.computed && lines);
        else
            takeReport(r, format == Format::Table, lines);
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
    case Format::Json:
        writer.end();
        writeUtf8(out, json);
        break;
    case Format::Csv:
        writeCsv(out, results, lines);
        break;
    case Format::Table:
        writeTable(out, results, lines);
        break;
    }
    return bad ? 2 : 0;
}
