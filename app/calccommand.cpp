#include "app/calccommand.h"

#include "absorption/samplecalculator.h"
#include "absorption/samplefile.h"
#include "absorption/scan.h"
#include "absorption/scanfile.h"
#include "fluorescence/dataexport.h"
#include "fluorescence/fluocalculator.h"
#include "fluorescence/fxafscheck.h"
#include "refdata/xraydatabase.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTextStream>

#include <cmath>
#include <memory>
#include <optional>
#include <tuple>
#include <vector>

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
};

// One typed input: a key of the sample file, or a wanted value to solve for.
struct Typed {
    QString key;
    QString value;
};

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

struct Result {
    QString source;
    SampleInputs in;
    bool computed = false;
    QString element;
    QString edge;
    double targetMg = 0, binderMg = 0, totalMg = 0, volumeMm3 = 0, thickness = 0;
    double molPercent = 0, wtPercent = 0, calcPoint = 0, edgeStep = 0, muT = 0, transmission = 0;
    FxafsCheck fxafs;
    std::vector<LineRow> lines;
    QStringList errors;
};

bool optionTakesValue(const QString &a)
{
    for (const FieldOption &o : kFieldOptions)
        if (a == QLatin1String(o.option))
            return true;
    return a == QLatin1String("--edge") || a == QLatin1String("--filter1")
        || a == QLatin1String("--filter2") || a == QLatin1String("--scan") || a == QLatin1String("--data")
        || a == QLatin1String("--solve-edge-step") || a == QLatin1String("--solve-mu-t");
}

// Turns one option and its value into typed inputs; false for a value that
// cannot be split as the option wants.
bool typedFromOption(const QString &option, const QString &value, std::vector<Typed> &typed,
                     QString &error)
{
    for (const FieldOption &o : kFieldOptions) {
        if (option == QLatin1String(o.option)) {
            typed.push_back({QLatin1String(o.key), value});
            return true;
        }
    }
    if (option == QLatin1String("--edge")) {
        const QStringList parts = value.split(QLatin1Char(':'));
        if (parts.size() != 2 || parts[0].isEmpty()) {
            error = QStringLiteral("--edge: ELEMENT:EDGE, as Fe:K, not \"%1\"").arg(value);
            return false;
        }
        typed.push_back({QStringLiteral("element"), parts[0]});
        typed.push_back({QStringLiteral("edge"), parts[1]});
        return true;
    }
    if (option == QLatin1String("--filter1") || option == QLatin1String("--filter2")) {
        const QString f = option.mid(2);
        const QStringList parts = value.split(QLatin1Char(':'));
        if (parts.size() != 3) {
            error = QStringLiteral("%1: FORMULA:MM:DENSITY, not \"%2\"").arg(option, value);
            return false;
        }
        typed.push_back({f, parts[0]});
        typed.push_back({f + QStringLiteral("_mm"), parts[1]});
        typed.push_back({f + QStringLiteral("_density"), parts[2]});
        return true;
    }
    if (option == QLatin1String("--solve-edge-step")) {
        typed.push_back({kSolveEdgeStep, value});
        return true;
    }
    if (option == QLatin1String("--solve-mu-t")) {
        typed.push_back({kSolveMuT, value});
        return true;
    }
    error = QStringLiteral("unknown option %1").arg(option);
    return false;
}

// Applies one typed input to the sample as the window would.
bool typeInput(SampleCalculator &calc, FluoCalculator &fluo, SampleInputs &in, const Typed &t,
               QStringList &errors)
{
    if (t.key == kSolveEdgeStep || t.key == kSolveMuT) {
        bool ok = false;
        const double v = t.value.toDouble(&ok);
        if (!ok || !std::isfinite(v)) {
            errors << QStringLiteral("%1: not a number: \"%2\"").arg(t.key, t.value);
            return false;
        }
        // The window's own checks, so both refuse the same wanted values.
        if (t.key == kSolveEdgeStep) {
            in.wantedEdgeStep = v;
            const QString why = calc.wantedEdgeStepProblem(v);
            if (!calc.applyWantedEdgeStep(v))
                errors << QStringLiteral("solve_edge_step: %1").arg(why);
        } else {
            in.wantedMuT = v;
            const QString why = calc.wantedMuTProblem(v);
            if (!calc.applyWantedMuT(v))
                errors << QStringLiteral("solve_mu_t: %1").arg(why);
        }
        return true; // a wanted value that cannot be met is a result, not bad input
    }
    QString error;
    if (!setSampleValue(in, t.key, t.value, error)) {
        errors << error;
        return false;
    }
    // Refused as the window's field refuses it.
    const QString refused = typedRangeProblem(t.key, t.value.trimmed().toDouble());
    if (!refused.isEmpty()) {
        errors << refused;
        return false;
    }
    typeSampleKey(calc, in, t.key);
    if (t.key == QLatin1String("filter1"))
        fluo.setFilter(1, in.filter1);
    else if (t.key == QLatin1String("filter2"))
        fluo.setFilter(2, in.filter2);
    return true;
}

// A sample's scan, made once for its lines and its files.
struct SampleScan {
    std::unique_ptr<EnergyGrid> grid = std::make_unique<EnergyGrid>();
    std::unique_ptr<Spectrum> muT = std::make_unique<Spectrum>();
    bool usable = false;
};

void scanFor(const SampleCalculator &calc, const SampleInputs &in, SampleScan &scan)
{
    const ScanRange range = scanRange(in.startKeV, in.endKeV);
    scan.usable = range.usable;
    if (!range.usable)
        return;
    double lo = 0, hi = 0;
    scanSample(range, calc.target, calc.binder, calc.sample.tgtPerArea, calc.sample.bndPerTgt,
               scan.grid->data(), scan.muT->data(), lo, hi);
}

void computeLines(const SampleCalculator &calc, const FluoCalculator &fluo, const SampleInputs &in,
                  const SampleScan &scan, Result &r)
{
    if (!scan.usable)
        return;
    auto spectrum = std::make_unique<Spectrum>();
    const FluoSetup setup = fluo.setup(fluoFields(in), calc);
    Table1Lines t1;
    Table2Lines t2;
    // Only the lines are listed: both tables may fill the same spectrum.
    computeTables(setup, fluo.lineNames, fluo.kYield, fluo.lYield, *scan.grid, *spectrum, t1, *spectrum, t2);
    for (const FluoLine &l : t1.lines)
        r.lines.push_back({1, l.symbol, l.name, l.energy, l.intensity});
    for (const FluoLine &l : t2.lines)
        r.lines.push_back({2, l.symbol, l.name, l.energy, l.intensity});
}

// Writes one file of the sample's scan through `write`; false, and why, when
// the range is empty or the file cannot be written.
template <typename Write>
bool writeScanFile(const SampleScan &scan, const char *option, const QString &path, QStringList &errors,
                   Write write)
{
    if (!scan.usable) {
        errors << QStringLiteral("%1 %2: nothing saved, the energy range is empty").arg(QLatin1String(option), path);
        return false;
    }
    QString error;
    if (!write(error)) {
        errors << QStringLiteral("%1 %2: %3").arg(QLatin1String(option), path, error);
        return false;
    }
    return true;
}

Result compute(const Job &job, const std::vector<Typed> &common, const XrayDatabase &db,
               const FluoCalculator &fluoBase, bool lines, bool &bad)
{
    Result r;
    r.source = job.file;
    if (!job.file.isEmpty()) {
        QString error;
        if (!readSampleFile(job.file, r.in, error)) {
            r.errors << error;
            bad = true;
            return r;
        }
    }
    SampleCalculator calc(db);
    FluoCalculator fluo = fluoBase; // the yield curves are read once per run
    applySample(calc, r.in);
    fluo.setFilter(1, r.in.filter1);
    fluo.setFilter(2, r.in.filter2);
    std::vector<Typed> typed = common;
    typed.insert(typed.end(), job.typed.begin(), job.typed.end());
    for (const Typed &t : typed)
        if (!typeInput(calc, fluo, r.in, t, r.errors))
            bad = true;

    const QStringList problems = sampleProblems(calc, r.in);
    if (!problems.isEmpty())
        bad = true;
    r.errors << problems;
    r.computed = true;
    const SampleState &s = calc.sample;
    r.targetMg = s.tgtWeight * 1000;
    r.binderMg = s.bndWeight * 1000;
    r.totalMg = calc.totalWeight() * 1000;
    r.volumeMm3 = calc.volumeCm3() * 1000;
    r.thickness = thicknessInUnit(s.cylThick, r.in.thicknessUnit);
    r.molPercent = s.tgtBndMolR;
    r.wtPercent = s.tgtBndWtR;
    r.calcPoint = calc.calcPointE;
    r.muT = calc.muTAbove();
    r.edgeStep = calc.edgeStep();
    r.transmission = std::exp(-r.muT);
    // The element and edge whose edge is the calculation point, if any.
    for (const CompositionTerm &t : calc.target.terms) {
        for (int k = 0; k < kPreciseEdgeCount; ++k) {
            const double e = edgeEnergyAt(*t.element, k);
            if (e > 0 && e == calc.calcPointE) {
                r.element = t.symbol;
                r.edge = edgeNameList().value(k);
            }
        }
        if (!r.element.isEmpty())
            break;
    }
    // The window's chosen element: the named one, else the first.
    int chosen = 0;
    for (size_t i = 0; i < calc.target.terms.size(); ++i)
        if (calc.target.terms[i].symbol == r.in.element)
            chosen = int(i);
    r.fxafs = checkFxafs(calc, chosen, fxafsGeometry(r.in), scanRange(r.in.startKeV, r.in.endKeV));
    if (!lines && job.scanPath.isEmpty() && job.dataPath.isEmpty())
        return r;
    SampleScan scan;
    scanFor(calc, r.in, scan);
    if (lines)
        computeLines(calc, fluo, r.in, scan, r);
    const SampleTexts texts = sampleTexts(calc, r.in);
    if (!job.scanPath.isEmpty()
        && !writeScanFile(scan, "--scan", job.scanPath, r.errors, [&](QString &error) {
               return writeSpectrumFile(job.scanPath, texts, fluo.setup(fluoFields(r.in), calc), fluo, *scan.grid,
                                        *scan.muT, error);
           }))
        bad = true;
    if (!job.dataPath.isEmpty()
        && !writeScanFile(scan, "--data", job.dataPath, r.errors, [&](QString &error) {
               const DataExportSettings settings{fluoFields(r.in), r.in.filter1, r.in.filter2};
               return writeDataFile(job.dataPath, texts, settings, fluo.setup(settings.fluo, calc), fluo,
                                    *scan.grid, *scan.muT, error);
           }))
        bad = true;
    return r;
}

QJsonValue jsonNumber(double v)
{
    // JSON has no infinity: a value without meaning is null.
    return std::isfinite(v) ? QJsonValue(v) : QJsonValue();
}

QJsonValue jsonNumber(const std::optional<double> &v)
{
    return v ? jsonNumber(*v) : QJsonValue();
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

QJsonObject toJson(const Result &r, bool lines)
{
    QJsonObject o;
    o.insert(QStringLiteral("source"), r.source);
    o.insert(QStringLiteral("target"), r.in.target);
    o.insert(QStringLiteral("binder"), r.in.binder);
    if (r.computed) {
        o.insert(QStringLiteral("target_mg"), jsonNumber(r.targetMg));
        o.insert(QStringLiteral("binder_mg"), jsonNumber(r.binderMg));
        o.insert(QStringLiteral("total_mg"), jsonNumber(r.totalMg));
        o.insert(QStringLiteral("diameter_mm"), jsonNumber(r.in.diameterMm));
        o.insert(QStringLiteral("volume_mm3"), jsonNumber(r.volumeMm3));
        o.insert(QStringLiteral("thickness"), jsonNumber(r.thickness));
        o.insert(QStringLiteral("thickness_unit"), r.in.thicknessUnit);
        o.insert(QStringLiteral("mol_percent"), jsonNumber(r.molPercent));
        o.insert(QStringLiteral("wt_percent"), jsonNumber(r.wtPercent));
        o.insert(QStringLiteral("calc_point_kev"), jsonNumber(r.calcPoint));
        o.insert(QStringLiteral("element"), r.element);
        o.insert(QStringLiteral("edge"), r.edge);
        o.insert(QStringLiteral("edge_step"), jsonNumber(r.edgeStep));
        o.insert(QStringLiteral("mu_t"), jsonNumber(r.muT));
        o.insert(QStringLiteral("transmission"), jsonNumber(r.transmission));
        // Not judged (no edge, no thickness): null rather than a number.
        const FxafsCheck &f = r.fxafs;
        o.insert(QStringLiteral("fxafs_thin_x"), f.valid ? jsonNumber(f.thinX) : QJsonValue());
        o.insert(QStringLiteral("fxafs_thick_a"), f.valid ? jsonNumber(f.thickA) : QJsonValue());
        o.insert(QStringLiteral("fxafs_amplitude"), f.valid ? jsonNumber(f.amplitude) : QJsonValue());
        o.insert(QStringLiteral("fxafs_case"), caseName(f.kind));
        o.insert(QStringLiteral("fxafs_advice_mol_percent"), jsonNumber(f.adviceMolPercent));
        o.insert(QStringLiteral("fxafs_advice_target_mg"), jsonNumber(f.adviceTargetMg));
        if (lines) {
            QJsonArray a;
            for (const LineRow &l : r.lines)
                a.append(QJsonObject{{QStringLiteral("table"), l.table},
                                     {QStringLiteral("element"), l.element},
                                     {QStringLiteral("line"), l.line},
                                     {QStringLiteral("energy_kev"), jsonNumber(l.energy)},
                                     {QStringLiteral("intensity"), jsonNumber(l.intensity)}});
            o.insert(QStringLiteral("lines"), a);
        }
    }
    o.insert(QStringLiteral("errors"), QJsonArray::fromStringList(r.errors));
    return o;
}

struct Column {
    const char *title;
    QString (*text)(const Result &);
};

QString num(double v)
{
    return QString::number(v, 'g', 6);
}

const Column kColumns[] = {
    {"Sample", [](const Result &r) { return r.source.isEmpty() ? QStringLiteral("-") : r.source; }},
    {"Target", [](const Result &r) { return r.in.target; }},
    {"Binder", [](const Result &r) { return r.in.binder; }},
    {"Target [mg]", [](const Result &r) { return num(r.targetMg); }},
    {"Binder [mg]", [](const Result &r) { return num(r.binderMg); }},
    {"Total [mg]", [](const Result &r) { return num(r.totalMg); }},
    {"Diameter [mm]", [](const Result &r) { return num(r.in.diameterMm); }},
    {"Volume [mm3]", [](const Result &r) { return num(r.volumeMm3); }},
    {"Thickness", [](const Result &r) { return num(r.thickness) + QLatin1Char(' ') + r.in.thicknessUnit; }},
    {"Mol %", [](const Result &r) { return num(r.molPercent); }},
    {"Wt %", [](const Result &r) { return num(r.wtPercent); }},
    {"Calc. point [keV]", [](const Result &r) { return num(r.calcPoint); }},
    {"Edge", [](const Result &r) { return r.element.isEmpty() ? QStringLiteral("-") : r.element + QLatin1Char(' ') + r.edge; }},
    {"Edge step", [](const Result &r) { return num(r.edgeStep); }},
    {"mu(+)t", [](const Result &r) { return num(r.muT); }},
    {"Transmission", [](const Result &r) { return num(r.transmission); }},
    {"F-XAFS thin x", [](const Result &r) { return r.fxafs.valid ? num(r.fxafs.thinX) : QStringLiteral("-"); }},
    {"F-XAFS thick a", [](const Result &r) { return r.fxafs.valid ? num(r.fxafs.thickA) : QStringLiteral("-"); }},
    {"F-XAFS amplitude", [](const Result &r) { return r.fxafs.valid ? num(r.fxafs.amplitude) : QStringLiteral("-"); }},
    {"F-XAFS case", [](const Result &r) { return r.fxafs.valid ? caseName(r.fxafs.kind) : QStringLiteral("-"); }},
    {"Advice [mol %]", [](const Result &r) { return r.fxafs.adviceMolPercent ? num(*r.fxafs.adviceMolPercent) : QStringLiteral("-"); }},
    {"Advice [mg]", [](const Result &r) {
         if (r.fxafs.adviceUnlimited)
             return QStringLiteral("any");
         return r.fxafs.adviceTargetMg ? num(*r.fxafs.adviceTargetMg) : QStringLiteral("-");
     }},
    {"Errors", [](const Result &r) { return r.errors.join(QStringLiteral("; ")); }},
};

void writeTable(QTextStream &out, const std::vector<Result> &results, bool lines)
{
    // One column per sample, one row per quantity.
    std::vector<std::vector<QString>> cells;
    int labelWidth = 0;
    for (const Column &c : kColumns)
        labelWidth = std::max(labelWidth, int(qstrlen(c.title)));
    std::vector<int> widths;
    for (const Result &r : results) {
        int w = 0;
        std::vector<QString> col;
        for (size_t row = 0; row < std::size(kColumns); ++row) {
            // An unread file shows its name and why.
            const bool shown = r.computed || row == 0 || row + 1 == std::size(kColumns);
            col.push_back(shown ? kColumns[row].text(r) : QString());
            w = std::max(w, int(col.back().size()));
        }
        cells.push_back(col);
        widths.push_back(w);
    }
    for (size_t row = 0; row < std::size(kColumns); ++row) {
        out << QString::fromLatin1(kColumns[row].title).leftJustified(labelWidth);
        for (size_t s = 0; s < results.size(); ++s)
            out << "  " << cells[s][row].leftJustified(widths[s]);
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

void writeCsv(QTextStream &out, const std::vector<Result> &results, bool lines)
{
    const QStringList keys{QStringLiteral("source"), QStringLiteral("target"), QStringLiteral("binder"),
                           QStringLiteral("target_mg"), QStringLiteral("binder_mg"), QStringLiteral("total_mg"),
                           QStringLiteral("diameter_mm"), QStringLiteral("volume_mm3"), QStringLiteral("thickness"),
                           QStringLiteral("thickness_unit"), QStringLiteral("mol_percent"),
                           QStringLiteral("wt_percent"), QStringLiteral("calc_point_kev"), QStringLiteral("element"),
                           QStringLiteral("edge"), QStringLiteral("edge_step"), QStringLiteral("mu_t"),
                           QStringLiteral("transmission"), QStringLiteral("fxafs_thin_x"),
                           QStringLiteral("fxafs_thick_a"), QStringLiteral("fxafs_amplitude"),
                           QStringLiteral("fxafs_case"), QStringLiteral("fxafs_advice_mol_percent"),
                           QStringLiteral("fxafs_advice_target_mg"), QStringLiteral("errors")};
    out << keys.join(QLatin1Char(',')) << '\n';
    for (const Result &r : results) {
        const QJsonObject o = toJson(r, false);
        QStringList row;
        for (const QString &k : keys) {
            const QJsonValue v = o.value(k);
            if (v.isDouble())
                row << QString::number(v.toDouble(), 'g', 17);
            else if (v.isArray())
                row << csvField(r.errors.join(QStringLiteral("; ")));
            else
                row << csvField(v.toString());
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
    return QStringLiteral(
        "Usage: norvex-calc [OPTION...] [SAMPLE.norvex [OPTION...]]...\n"
        "Computes samples as the Norvex window does, without a display.\n"
        "Options after a sample file override its values for that sample; options before the\n"
        "first file apply to every sample. Without a file, the options alone make one sample.\n"
        "Sample inputs (each as if typed into its field, in the order given):\n"
        "  --target F  --binder F  --target-mg MG  --binder-mg MG  --diameter MM\n"
        "  --thickness X  --unit mm|cm|um|nm  --film  --target-density D  --binder-density D\n"
        "  --mol-percent X  --wt-percent X  --edge EL:EDGE (Fe:K)  --calc-point KEV\n"
        "  --start KEV  --end KEV  --excitation KEV  --distance CM  --detector-radius CM\n"
        "  --air-mm MM  --filter1 FORMULA:MM:DENSITY  --filter2 ...  --i0 N  --mca KEV\n"
        "  --fwhm KEV|auto  --peak | --integrated  --incidence DEG  --exit DEG (F-XAFS angles)\n"
        "  --scatter-angle DEG  --polarisation P (0..1)  --detector Si|Ge  --crystal-mm MM\n"
        "  --be-um UM  --noise-fwhm KEV (with --fwhm auto)\n"
        "  --secondary | --no-secondary (secondary fluorescence of a tablet, on unless\n"
        "  the sample says otherwise)\n"
        "  --solve-edge-step X   the thickness for edge step X (as \"wanted edge step\")\n"
        "  --solve-mu-t Y        the binder for mu t Y (as \"wanted mu t\")\n"
        "  --scan FILE           write the spectrum file as \"Save Spectrum\" does\n"
        "  --data FILE           write the CSV as \"Export Data (CSV)...\" does\n"
        "Output: an aligned table (default), --csv (one row per sample) or --json;\n"
        "  each with the F-XAFS check: thin x, thick a, amplitude factor, case and the\n"
        "  largest target amount keeping the amplitude at 0.95 (mol %, mg).\n"
        "  --lines also lists the fluorescence lines of both tables, with Table 2's scatter\n"
        "  (Elastic, Compton) and escape peaks.\n"
        "Exit status 0, or 2 when any input was bad (the other samples are still computed).\n");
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
    auto report = [&](const QString &message) {
        err << "norvex-calc: " << message << '\n';
        bad = true;
    };

    for (int i = 0; i < args.size(); ++i) {
        const QString a = args[i];
        std::vector<Typed> &typed = jobs.empty() ? common : jobs.back().typed;
        if (a == QLatin1String("--help") || a == QLatin1String("-h")) {
            out << calcUsage();
            return 0;
        } else if (a == QLatin1String("--json")) {
            format = Format::Json;
        } else if (a == QLatin1String("--csv")) {
            format = Format::Csv;
        } else if (a == QLatin1String("--lines")) {
            lines = true;
        } else if (a == QLatin1String("--film")) {
            typed.push_back({QStringLiteral("film_on_base"), QStringLiteral("true")});
        } else if (a == QLatin1String("--secondary") || a == QLatin1String("--no-secondary")) {
            typed.push_back({QStringLiteral("secondary_fluorescence"),
                             a == QLatin1String("--secondary") ? QStringLiteral("true") : QStringLiteral("false")});
        } else if (a == QLatin1String("--peak") || a == QLatin1String("--integrated")) {
            typed.push_back({QStringLiteral("intensity"), a.mid(2)});
        } else if (a.startsWith(QLatin1String("--"))) {
            if (!optionTakesValue(a)) {
                report(QStringLiteral("unknown option %1").arg(a));
                continue;
            }
            if (i + 1 >= args.size()) {
                report(QStringLiteral("%1 needs a value").arg(a));
                continue;
            }
            const QString value = args[++i];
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
                report(error);
        } else {
            jobs.push_back({a, {}, {}, {}});
        }
    }
    if (jobs.empty())
        jobs.push_back({});
    // A file named before any sample is for the only sample.
    for (auto [common, member, option] : {std::make_tuple(&commonScan, &Job::scanPath, "--scan"),
                                          std::make_tuple(&commonData, &Job::dataPath, "--data")}) {
        if (common->isEmpty())
            continue;
        if (jobs.size() > 1)
            report(QStringLiteral("%1 names one file: put it after the sample it is for").arg(QLatin1String(option)));
        else if ((jobs[0].*member).isEmpty())
            jobs[0].*member = *common;
    }

    std::vector<Result> results;
    const FluoCalculator fluo(db);
    for (const Job &job : jobs) {
        bool jobBad = false;
        results.push_back(compute(job, common, db, fluo, lines, jobBad));
        if (jobBad) {
            const Result &r = results.back();
            const QString where = r.source.isEmpty() ? QString() : r.source + QStringLiteral(": ");
            for (const QString &e : r.errors)
                err << "norvex-calc: " << where << e << '\n';
            bad = true;
        }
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
