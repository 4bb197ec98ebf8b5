// The sample document without a window: densities resolved in one place,
// what needs a missing density left unknown, and every entry point (typing,
// files) ending in the same sample.
#include "document/reportschema.h"
#include "document/samplefile.h"
#include "document/sampledocument.h"
#include "refdata/denstable.h"
#include "refdata/resources.h"
#include "refdata/xraydatabase.h"

#include "denstables.h"

#include <QJsonObject>
#include <QtTest>

#include <algorithm>
#include <cmath>

class TestDocument : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void densityOfAFormula_data();
    void densityOfAFormula();
    void noDensityLeavesWhatNeedsIt();
    void typedDensityIsForItsFormula();
    void densityBeforeAnyFormula();
    void userTableOverShipped();
    void fileKeepsDensityAndSource();
    void fileWithoutSourceIsTyped();
    void weightsWithoutDensity();
    void weightsNeedNoDensity_data();
    void weightsNeedNoDensity();
    void refusedInputChangesNothing();
    void numbersAsTheFieldsTakeThem_data();
    void numbersAsTheFieldsTakeThem();
    void muTWithoutBinder_data();
    void muTWithoutBinder();
    void resultsStayFinite();
    void bothWishesMet_data();
    void bothWishesMet();
    void filmOnItsBase_data();
    void filmOnItsBase();
    void oldFilmFilesOpenAsBefore_data();
    void oldFilmFilesOpenAsBefore();
    void filmModeKeepsTheWeights();
    void baseLeavesTheFilmsLinesAlone();
    void chamberEnergy_data();
    void chamberEnergy();
    void chamberInputsRefused_data();
    void chamberInputsRefused();
    void edgesOutsideTheDataNeverChosen_data();
    void edgesOutsideTheDataNeverChosen();
    void filterFormulasRefused_data();
    void filterFormulasRefused();
    void wishesTooLargeSaySo();
    void unknownWeightsKeepTheRatio_data();
    void unknownWeightsKeepTheRatio();
    void backwardsRangeIsAProblem();
    void chambersFromTheAmplifier();
    void fluorescenceTimeFollowsTheFlux();
    void suggestedGasesAsTyped();
    void chambersRoundTrip();
    void oldFileGetsDefaultChambers();

private:
    void set(SampleDocument &doc, const char *key, const QString &value)
    {
        QString error;
        QVERIFY2(doc.set(QLatin1String(key), value, &error), qPrintable(error));
    }

    XrayDatabase db;
    QTemporaryDir dir;
    QString home;
};

void TestDocument::initTestCase()
{
    initNorvexResources();
    db.load();
    home = QDir::currentPath();
}

// Every test in an empty working directory: Dens.dat is the test's own.
void TestDocument::init()
{
    QVERIFY(dir.isValid());
    QDir::setCurrent(dir.path());
    QVERIFY(removeDensityTables());
}

void TestDocument::cleanup()
{
    QDir::setCurrent(home);
}

void TestDocument::densityOfAFormula_data()
{
    QTest::addColumn<QString>("formula");
    QTest::addColumn<QString>("source");
    QTest::addColumn<double>("density");
    QTest::addColumn<QString>("typed"); // a density typed after the formula; empty: none
    QTest::addColumn<QString>("form");  // the phase the density is of, where the table names one
    QTest::newRow("compound in the shipped table") << "Fe2O3" << "shipped" << 5.2 << QString() << QString();
    QTest::newRow("binder in the shipped table") << "C6H10O5" << "shipped" << 1.5 << QString() << QString();
    QTest::newRow("hydrate") << QStringLiteral("CuSO4·5H2O") << "shipped" << 2.286 << QString() << QString();
    QTest::newRow("hydrate with a point") << "CuSO4.5H2O" << "shipped" << 2.286 << QString() << QString();
    QTest::newRow("hydrate with a blank") << "CuSO4 5H2O" << "shipped" << 2.286 << QString() << QString();
    QTest::newRow("subscript digits") << QStringLiteral("Fe₂O₃") << "shipped" << 5.2 << QString() << QString();
    QTest::newRow("hydrate with counted water") << "Na2MoO4(H2O)2" << "shipped" << 3.28 << QString() << QString();
    QTest::newRow("hydrate, dot") << QStringLiteral("Na2MoO4·2H2O") << "shipped" << 3.28 << QString() << QString();
    QTest::newRow("its anhydrous salt") << "Na2MoO4" << "shipped" << 3.78 << QString() << QString();
    QTest::newRow("oxide of its own row") << "CuO" << "shipped" << 6.31 << QString() << "tenorite";
    QTest::newRow("silica is quartz") << "SiO2" << "shipped" << 2.648 << QString() << "alpha-quartz";
    QTest::newRow("battery cathode") << "LiFePO4" << "shipped" << 3.6 << QString() << QString();
    QTest::newRow("hexahydrate acid") << "H2PtCl6(H2O)6" << "shipped" << 2.431 << QString() << QString();
    QTest::newRow("water inside a group is no hydrate") << "Cu(H2O)2SO4" << "none" << qQNaN() << QString() << QString();
    QTest::newRow("element") << "Cu" << "element" << 8.96 << QString() << QString();
    QTest::newRow("in no table") << "Cs2ZrCl6" << "none" << qQNaN() << QString() << QString();
    QTest::newRow("invalid formula") << "Qq2" << "none" << qQNaN() << QString() << QString();
    QTest::newRow("typed over the table's") << "SiO2" << "typed" << 2.2 << "2.2" << QString();
}

void TestDocument::densityOfAFormula()
{
    QFETCH(QString, formula);
    QFETCH(QString, source);
    QFETCH(double, density);
    QFETCH(QString, typed);
    QFETCH(QString, form);
    const DensTable table;
    SampleDocument doc(db, &table);
    set(doc, "target", formula);
    if (!typed.isEmpty())
        set(doc, "target_density", typed);
    const Results &r = doc.results();
    QCOMPARE(densitySourceName(r.targetDensity.source), source);
    if (std::isnan(density))
        QVERIFY(std::isnan(r.targetDensity.value));
    else
        QCOMPARE(r.targetDensity.value, density);
    QCOMPARE(doc.inputs().targetDensitySource, source);
    QCOMPARE(r.targetDensity.form, form);
    QCOMPARE(r.binderDensity.form, QString()); // BN has one phase
}

void TestDocument::noDensityLeavesWhatNeedsIt()
{
    const DensTable table;
    SampleDocument doc(db, &table);
    set(doc, "target", QStringLiteral("Fe2O3"));
    const double weight = doc.results().sample.tgtWeight;
    QVERIFY(weight > 0);
    // A 1 mm tablet of a compound without a density has no known mass, so no
    // mu t either: never the last formula's numbers, never 1 g/cm3.
    set(doc, "target", QStringLiteral("Cs2ZrCl6"));
    const Results &r = doc.results();
    QVERIFY(!r.targetDensity.known());
    for (double v : {r.sample.tgtWeight, r.sample.tgtDens, r.muT, r.edgeStep, r.transmission, r.totalMg})
        QVERIFY(std::isnan(v));
    // The sample file keeps finite numbers only.
    const QByteArray json = sampleToJson(doc.inputs());
    QVERIFY(!json.contains("null"));
    QVERIFY(!json.contains("nan"));
}

void TestDocument::typedDensityIsForItsFormula()
{
    const DensTable table;
    SampleDocument doc(db, &table);
    set(doc, "target", QStringLiteral("PtO2"));
    set(doc, "target_density", QStringLiteral("10.2"));
    QCOMPARE(doc.results().targetDensity.value, 10.2);
    QCOMPARE(doc.results().targetDensity.source, DensitySource::Typed);
    set(doc, "target", QStringLiteral("Cs2ZrCl6"));
    QVERIFY(!doc.results().targetDensity.known());
    set(doc, "target", QStringLiteral("Fe2O3"));
    QCOMPARE(doc.results().targetDensity.value, 5.2);
    // Retyping the same formula changes nothing.
    set(doc, "target_density", QStringLiteral("5.24"));
    set(doc, "target", QStringLiteral(" Fe2 O3 "));
    QCOMPARE(doc.results().targetDensity.value, 5.24);
}

// The command line may give the density first: it is for the formula that follows.
void TestDocument::densityBeforeAnyFormula()
{
    const DensTable table;
    SampleDocument doc(db, &table);
    set(doc, "target_density", QStringLiteral("3.1"));
    set(doc, "target", QStringLiteral("Cs2ZrCl6"));
    QCOMPARE(doc.results().targetDensity.value, 3.1);
    QCOMPARE(doc.results().targetDensity.source, DensitySource::Typed);
    QVERIFY(doc.results().sample.tgtWeight > 0);
}

void TestDocument::userTableOverShipped()
{
    QFile f(QStringLiteral("Dens.dat"));
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("Fe2O3\t5.24\tg/cm-3\nCs2ZrCl6\t3.3\tg/cm-3\n");
    f.close();
    const DensTable table;
    SampleDocument doc(db, &table);
    for (auto [formula, density] : {std::pair{"Fe2O3", 5.24}, {"Cs2ZrCl6", 3.3}}) {
        set(doc, "target", QLatin1String(formula));
        QCOMPARE(doc.results().targetDensity.value, density);
        QCOMPARE(densitySourceName(doc.results().targetDensity.source), QStringLiteral("Dens.dat"));
    }
}

// A saved sample opens with the densities it was computed with, and says
// where they came from.
void TestDocument::fileKeepsDensityAndSource()
{
    const DensTable table;
    SampleDocument doc(db, &table);
    set(doc, "target", QStringLiteral("Fe2O3"));
    set(doc, "binder", QStringLiteral("C6H10O5"));
    set(doc, "mol_percent", QStringLiteral("10"));
    const QByteArray json = sampleToJson(doc.inputs());
    QVERIFY(json.contains("\"target_density_source\": \"shipped\""));

    SampleInputs in;
    QString error;
    QVERIFY2(parseSample(json, in, error), qPrintable(error));
    SampleDocument other(db, nullptr); // no tables: the file alone
    other.load(in);
    QCOMPARE(other.results().targetDensity.value, 5.2);
    QCOMPARE(other.results().targetDensity.source, DensitySource::Shipped);
    QCOMPARE(other.results().sample.tgtWeight, doc.results().sample.tgtWeight);
    QCOMPARE(other.results().sample.cylThick, doc.results().sample.cylThick);
    QCOMPARE(sampleToJson(other.inputs()), json);
}

void TestDocument::fileWithoutSourceIsTyped()
{
    const DensTable table;
    SampleInputs in;
    QString error;
    QVERIFY(parseSample("{\"target\": \"Fe2O3\", \"target_density\": 5.0}", in, error));
    SampleDocument doc(db, &table);
    doc.load(in);
    QCOMPARE(doc.results().targetDensity.value, 5.0);
    QCOMPARE(doc.results().targetDensity.source, DensitySource::Typed);
    // A density of 0 is none, and is not replaced by a table's.
    QVERIFY(parseSample("{\"target\": \"Fe2O3\", \"target_density\": 0}", in, error));
    doc.load(in);
    QVERIFY(!doc.results().targetDensity.known());
    QVERIFY(std::isnan(doc.results().muT));
}

// Weights need no density: the mu t is known, the thickness is not; a
// wanted edge step scales the weights at their ratio.
void TestDocument::weightsWithoutDensity()
{
    const DensTable table;
    SampleDocument doc(db, &table);
    set(doc, "target", QStringLiteral("Cs2ZrCl6"));
    set(doc, "binder", QStringLiteral("C6H10O5"));
    set(doc, "target_mg", QStringLiteral("5"));
    set(doc, "binder_mg", QStringLiteral("100"));
    const Results &r = doc.results();
    QCOMPARE(r.sample.tgtWeight, 0.005);
    QCOMPARE(r.sample.bndWeight, 0.1);
    QVERIFY(r.muT > 0 && std::isfinite(r.muT));
    QVERIFY(std::isnan(r.thickness));
    QVERIFY(std::isnan(r.volumeMm3));

    const double ratio = r.sample.tgtBndWtR;
    QCOMPARE(doc.solveEdgeStep(1.0), QString());
    QVERIFY(std::fabs(r.edgeStep - 1) < 1e-9);
    QVERIFY(std::fabs(r.sample.tgtBndWtR / ratio - 1) < 1e-12);

    // Typing the density then gives the thickness, the weights staying.
    const double weight = r.sample.tgtWeight;
    set(doc, "target_density", QStringLiteral("3"));
    QVERIFY(std::isfinite(r.thickness) && r.thickness > 0);
    QCOMPARE(r.sample.tgtWeight, weight);
}

namespace {
// Numbers to 1e-9 of their size, the rest exactly; objects and arrays member
// by member.
bool sameValue(const QJsonValue &a, const QJsonValue &b)
{
    if (a.isDouble() && b.isDouble()) {
        const double x = a.toDouble(), y = b.toDouble();
        return std::fabs(x - y) <= 1e-9 * std::max(std::fabs(x), std::fabs(y));
    }
    if (a.isObject() && b.isObject()) {
        const QJsonObject o = a.toObject(), p = b.toObject();
        if (o.keys() != p.keys())
            return false;
        for (const QString &k : o.keys())
            if (!sameValue(o.value(k), p.value(k)))
                return false;
        return true;
    }
    return a == b;
}

bool sameNumber(double a, double b)
{
    return sameValue(QJsonValue(a), QJsonValue(b));
}
} // namespace

// A tablet set by its weights has its mass per area, which is all mu t, the
// edge step and the fluorescence (secondary too) need: with and without a
// density only the thickness and the volume differ. The formulas are made up,
// so that no table has a density for them.
void TestDocument::weightsNeedNoDensity_data()
{
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("binder");
    QTest::addColumn<QString>("targetMg");
    QTest::addColumn<QString>("binderMg");
    QTest::addColumn<QString>("element");
    QTest::addColumn<QString>("edge");
    QTest::addColumn<bool>("film");
    QTest::newRow("La Ni Co oxide in BN, Co K") << "LaNi0.61Co0.39O3.02" << "BN" << "10" << "100" << "Co" << "K"
                                                << false;
    QTest::newRow("La Ni Co oxide in BN, La L3") << "LaNi0.61Co0.39O3.02" << "BN" << "10" << "100" << "La"
                                                 << "L3" << false;
    QTest::newRow("La oxide in a polymer") << "La1.97O3.04" << "C5H8O2" << "10" << "100" << "La" << "L3" << false;
    QTest::newRow("no binder") << "LaNi0.61Co0.39O3.02" << "" << "20" << "0" << "Co" << "K" << false;
    QTest::newRow("film on its base") << "LaNi0.61Co0.39O3.02" << "BN" << "1" << "100" << "Co" << "K" << true;
}

void TestDocument::weightsNeedNoDensity()
{
    QFETCH(QString, target);
    QFETCH(QString, binder);
    QFETCH(QString, targetMg);
    QFETCH(QString, binderMg);
    QFETCH(QString, element);
    QFETCH(QString, edge);
    QFETCH(bool, film);
    const DensTable table;
    SampleDocument unknown(db, &table);
    SampleDocument typed(db, &table);
    for (SampleDocument *doc : {&unknown, &typed}) {
        set(*doc, "binder", binder);
        set(*doc, "target", target);
        if (doc == &typed) {
            set(*doc, "target_density", QStringLiteral("6.9"));
            // A binder of no table needs one too for the thickness.
            if (!binder.isEmpty() && !doc->results().binderDensity.known())
                set(*doc, "binder_density", QStringLiteral("1.18"));
        }
        set(*doc, "film_on_base", film ? QStringLiteral("true") : QStringLiteral("false"));
        set(*doc, "element", element);
        set(*doc, "edge", edge);
        set(*doc, "excitation_kev", QStringLiteral("9"));
        set(*doc, "secondary_fluorescence", QStringLiteral("true"));
        set(*doc, "table1", QStringLiteral("true"));
        set(*doc, "table2", QStringLiteral("true"));
        set(*doc, "target_mg", targetMg);
        if (!binder.isEmpty())
            set(*doc, "binder_mg", binderMg);
    }
    const Results &u = unknown.results();
    const Results &t = typed.results();
    QVERIFY(!u.targetDensity.known());
    QVERIFY(t.targetDensity.known());
    QVERIFY(std::isnan(u.thickness));
    QVERIFY(std::isnan(u.volumeMm3));
    QVERIFY(std::isfinite(t.thickness) && t.thickness > 0);
    QVERIFY(u.muT > 0 && std::isfinite(u.muT));
    QVERIFY(u.counts.valid);
    QVERIFY(!u.lines2.lines.empty());

    // Every reported value but thickness, volume and the densities. The
    // advice with a binder dilutes as typing a mol % does: at the thickness
    // where a density gives one, else at the target's weight.
    const QStringList needDensity{"source",         "volume_mm3",     "thickness", "target_density",
                                  "target_density_source", "binder_density", "binder_density_source"};
    const QStringList dilution{"fxafs_advice_mol_percent", "fxafs_advice_target_mg"};
    const ReportSample us{QString(), &unknown.inputs(), &u, {}};
    const ReportSample ts{QString(), &typed.inputs(), &t, {}};
    for (const ReportKey &k : reportKeys()) {
        const QString key = QLatin1String(k.key);
        if (needDensity.contains(key) || (!binder.isEmpty() && !film && dilution.contains(key)))
            continue;
        QVERIFY2(sameValue(reportValue(k, us), reportValue(k, ts)),
                 qPrintable(key + QLatin1String(": ") + reportText(k, us) + QLatin1String(" / ")
                            + reportText(k, ts)));
    }
    QVERIFY(u.fxafs.valid);
    QVERIFY(u.fxafs.adviceMolPercent || u.fxafs.adviceTargetMg || u.fxafs.adviceUnlimited);

    // Every line and every point of both spectra.
    QCOMPARE(u.lines1.lines.size(), t.lines1.lines.size());
    QCOMPARE(u.lines2.lines.size(), t.lines2.lines.size());
    for (size_t i = 0; i < u.lines2.lines.size(); ++i)
        QVERIFY2(sameNumber(u.lines2.lines[i].intensity, t.lines2.lines[i].intensity),
                 qPrintable(u.lines2.lines[i].symbol + u.lines2.lines[i].name));
    for (size_t i = 0; i < u.lines1.lines.size(); ++i)
        QVERIFY(sameNumber(u.lines1.lines[i].intensity, t.lines1.lines[i].intensity));
    for (size_t i = 0; i < u.spectrum1.size(); ++i) {
        QVERIFY(sameNumber(u.spectrum1[i], t.spectrum1[i]));
        QVERIFY(sameNumber(u.spectrum2[i], t.spectrum2[i]));
    }

    // The tablet's secondary fluorescence is in those lines: without it some
    // line is weaker.
    if (film)
        return;
    const std::vector<FluoLine> with = u.lines2.lines;
    set(unknown, "secondary_fluorescence", QStringLiteral("false"));
    double least = 1;
    for (size_t i = 0; i < with.size(); ++i)
        if (with[i].kind == PeakKind::Line && with[i].intensity > 0)
            least = std::min(least, u.lines2.lines[i].intensity / with[i].intensity);
    QVERIFY2(least < 0.99, qPrintable(QString::number(least)));
}

void TestDocument::refusedInputChangesNothing()
{
    const DensTable table;
    SampleDocument doc(db, &table);
    set(doc, "target", QStringLiteral("Fe2O3"));
    const QByteArray before = sampleToJson(doc.inputs());
    QString error;
    for (auto [key, value] : {std::pair{"target_density", "0"}, {"thickness", "-1"}, {"mol_percent", "101"},
                              {"thickness_unit", "inch"}, {"target_mg", "abc"}}) {
        QVERIFY(!doc.set(QLatin1String(key), QLatin1String(value), &error));
        QVERIFY(error.contains(QLatin1String(key)));
    }
    QCOMPARE(sampleToJson(doc.inputs()), before);
}

// Typed text is read as the key's field reads it, whoever types it.
void TestDocument::numbersAsTheFieldsTakeThem_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("value"); // NaN: refused
    QTest::addColumn<QString>("error");
    QTest::newRow("decimal comma") << "target_mg" << "1,5" << 1.5 << "";
    QTest::newRow("mass in mg") << "binder_mg" << "150 mg" << 150.0 << "";
    QTest::newRow("diameter in mm") << "diameter_mm" << "13mm" << 13.0 << "";
    QTest::newRow("energy in keV") << "excitation_kev" << "9 keV" << 9.0 << "";
    QTest::newRow("share in mol%") << "mol_percent" << "5 mol%" << 5.0 << "";
    QTest::newRow("density") << "target_density" << "5,2 g/cm3" << 5.2 << "";
    QTest::newRow("thickness in its unit") << "thickness" << "0.5 mm" << 0.5 << "";
    QTest::newRow("thousands or decimals") << "target_mg" << "1,500" << qQNaN() << "target_mg: 1,500: write 1500 or 1.5";
    QTest::newRow("another field's unit") << "diameter_mm" << "13 cm" << qQNaN() << "diameter_mm: not a number: \"13 cm\"";
    QTest::newRow("thickness in another unit") << "thickness" << "5 um" << qQNaN() << "thickness: not a number";
    QTest::newRow("out of range with a unit") << "diameter_mm" << "0 mm" << qQNaN() << "diameter_mm: must be at least 0.000001 mm: 0";
    // An excitation energy stays where the cross sections are known.
    QTest::newRow("excitation at the data's ends") << "excitation_kev" << "0.1" << 0.1 << "";
    QTest::newRow("excitation at 500 keV") << "excitation_kev" << "500 keV" << 500.0 << "";
    QTest::newRow("excitation below the data")
        << "excitation_kev" << "0.09" << qQNaN()
        << "excitation_kev: must be from 0.1 to 500 keV, where the cross sections are known: 0.09";
    QTest::newRow("excitation above the data")
        << "excitation_kev" << "600" << qQNaN()
        << "excitation_kev: must be from 0.1 to 500 keV, where the cross sections are known: 600";
    // The plotted range too: below the data it was a scan of zeros.
    QTest::newRow("start below the data") << "start_kev" << "-3" << qQNaN()
                                          << "start_kev: must be from 0.1 to 500 keV, where the cross sections are known: -3";
    QTest::newRow("end beyond the data") << "end_kev" << "501 keV" << qQNaN()
                                         << "end_kev: must be from 0.1 to 500 keV, where the cross sections are known: 501";
    QTest::newRow("end at the data's end") << "end_kev" << "500" << 500.0 << "";
    // Angles to the surface: the paths are 1 / sin of them.
    QTest::newRow("incidence below 0") << "incidence_deg" << "-1" << qQNaN()
                                       << "incidence_deg: must be above 0 and below 180 degrees: -1";
    QTest::newRow("exit flat") << "exit_deg" << "0" << qQNaN() << "exit_deg: must be above 0 and below 180 degrees: 0";
    QTest::newRow("exit at 180") << "exit_deg" << "180" << qQNaN() << "exit_deg: must be above 0 and below 180";
    QTest::newRow("upright") << "incidence_deg" << "90" << 90.0 << "";
    // Below a physical floor a tablet weighs nothing and absorbs nothing.
    QTest::newRow("diameter below the floor") << "diameter_mm" << "1e-320" << qQNaN()
                                              << "diameter_mm: must be at least 0.000001 mm";
    QTest::newRow("diameter at the floor") << "diameter_mm" << "0.000001" << 1e-6 << "";
    QTest::newRow("binder density below the floor") << "binder_density" << "1e-320" << qQNaN()
                                                    << "binder_density: must be at least 0.000001 g/cm3";
    QTest::newRow("thickness below the floor") << "thickness" << "1e-7" << qQNaN()
                                               << "thickness: must be at least 0.000001 mm: 1e-07 mm";
    // The chambers' gas: near 0 K every chamber absorbed all, reported as none.
    QTest::newRow("gas near 0 K") << "chamber_temperature_k" << "1e-290" << qQNaN()
                                  << "chamber_temperature_k: must be from 1 to 10000 K";
    QTest::newRow("gas too hot") << "chamber_temperature_k" << "20000" << qQNaN()
                                 << "chamber_temperature_k: must be from 1 to 10000 K";
    QTest::newRow("gas at 1 K") << "chamber_temperature_k" << "1" << 1.0 << "";
    QTest::newRow("no gas") << "chamber_pressure_atm" << "0" << qQNaN()
                            << "chamber_pressure_atm: must be from 0.000001 to 100 atm: 0";
    QTest::newRow("gas at 1000 atm") << "chamber_pressure_atm" << "1000" << qQNaN()
                                     << "chamber_pressure_atm: must be from 0.000001 to 100 atm: 1000";
    QTest::newRow("gas at 1e-6 atm") << "chamber_pressure_atm" << "1e-6" << 1e-6 << "";
}

void TestDocument::numbersAsTheFieldsTakeThem()
{
    QFETCH(QString, key);
    QFETCH(QString, text);
    QFETCH(double, value);
    QFETCH(QString, error);
    const DensTable table;
    SampleDocument doc(db, &table);
    set(doc, "target", QStringLiteral("Fe2O3"));
    const QByteArray before = sampleToJson(doc.inputs());
    QString why;
    QCOMPARE(doc.set(key, text, &why), !std::isnan(value));
    if (std::isnan(value)) {
        QVERIFY2(why.startsWith(error), qPrintable(why));
        QCOMPARE(sampleToJson(doc.inputs()), before);
    } else {
        QCOMPARE(sampleToObject(doc.inputs()).value(key).toDouble(), value);
    }
}

// Without a binder a wanted mu t is met by the target's amount: the
// thickness where a density gives one, else the weight.
void TestDocument::muTWithoutBinder_data()
{
    QTest::addColumn<QString>("formula");
    QTest::addColumn<QString>("targetMg"); // typed weight, or empty
    QTest::addColumn<bool>("film");
    QTest::addColumn<double>("wanted");
    QTest::addColumn<QString>("why"); // empty: met
    QTest::newRow("tablet") << "Fe2O3" << "" << false << 2.5 << "";
    QTest::newRow("film") << "Cu" << "" << true << 1.0 << "";
    QTest::newRow("tablet without density, by weight") << "Cs2ZrCl6" << "5" << false << 2.0 << "";
    QTest::newRow("nothing to solve for") << "Fe2O3" << "" << false << 0.0 << "The wanted \u03bct must be above 0";
    // A thickness without a density is no amount; mu/rho and the area give the weight.
    QTest::newRow("no amount, no density") << "Cs2ZrCl6" << "" << false << 2.0 << "";
}

void TestDocument::muTWithoutBinder()
{
    QFETCH(QString, formula);
    QFETCH(QString, targetMg);
    QFETCH(bool, film);
    QFETCH(double, wanted);
    QFETCH(QString, why);
    const DensTable table;
    SampleDocument doc(db, &table);
    set(doc, "binder", QString());
    set(doc, "target", formula);
    set(doc, "film_on_base", film ? QStringLiteral("true") : QStringLiteral("false"));
    if (!targetMg.isEmpty())
        set(doc, "target_mg", targetMg);
    const Results &r = doc.results();
    const SampleState before = r.sample;
    const double own = r.muT;

    QCOMPARE(doc.solveMuT(wanted), why);
    if (!why.isEmpty()) {
        QCOMPARE(r.sample.tgtWeight, before.tgtWeight);
        QCOMPARE(r.sample.cylThick, before.cylThick);
        return;
    }
    QVERIFY2(std::fabs(r.muT / wanted - 1) < 1e-12, qPrintable(QString::number(r.muT, 'g', 17)));
    // mu t is proportional to the amount: the weight follows it, no binder added.
    if (std::isfinite(before.tgtWeight))
        QVERIFY(std::fabs(r.sample.tgtWeight / before.tgtWeight / (wanted / own) - 1) < 1e-12);
    QVERIFY(r.sample.tgtWeight > 0);
    QCOMPARE(r.totalMg, r.sample.tgtWeight * 1000);
    // Only a density gives the thickness.
    QCOMPARE(std::isfinite(r.thickness), targetMg.isEmpty() && r.targetDensity.known());
    if (std::isfinite(r.thickness))
        QVERIFY(std::fabs(r.sample.cylThick / before.cylThick / (wanted / own) - 1) < 1e-12);
}

// Whatever is missing, the scan and spectra a paint reads are finite.
void TestDocument::resultsStayFinite()
{
    const DensTable table;
    SampleDocument doc(db, &table);
    for (const char *formula : {"Cs2ZrCl6", "Fe2O3", "Qq", ""}) {
        set(doc, "target", QLatin1String(formula));
        set(doc, "film_on_base", QStringLiteral("true"));
        const Results &r = doc.results();
        for (const auto *a : {&r.energies, &r.spectrum1, &r.spectrum2})
            for (double v : *a)
                QVERIFY(std::isfinite(v));
        for (const FluoLine &l : r.lines2.lines)
            QVERIFY(std::isfinite(l.intensity));
        set(doc, "film_on_base", QStringLiteral("false"));
    }
}

namespace {
bool close(double a, double b, double rel = 1e-12)
{
    return std::fabs(a - b) <= rel * std::max(std::fabs(a), std::fabs(b));
}
} // namespace

// A 200 nm Pt film on Si, the base given by weight, thickness or ratio: the
// film stays 200 nm, mu t is film plus base, the edge step the film's.
void TestDocument::filmOnItsBase_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");
    QTest::newRow("10 mg base") << "binder_mg" << "10";
    QTest::newRow("0.5 mm base") << "base_thickness_mm" << "0.5";
    QTest::newRow("base by ratio") << "mol_percent" << "20";
    QTest::newRow("no base") << "binder" << "";
}

void TestDocument::filmOnItsBase()
{
    QFETCH(QString, key);
    QFETCH(QString, value);
    const DensTable table;
    SampleDocument doc(db, &table);
    for (auto [k, v] : {std::pair{"binder", "Si"}, {"binder_density", "2.33"}, {"target", "Pt"},
                        {"target_density", "21.45"}, {"film_on_base", "true"}, {"edge", "LIII"},
                        {"thickness_unit", "nm"}, {"thickness", "200"}})
        set(doc, k, QLatin1String(v));
    set(doc, qPrintable(key), value);
    const Results &r = doc.results();
    const SampleState &s = r.sample;
    const SampleCalculator &calc = doc.calculator();

    QVERIFY2(close(r.thickness, 200), qPrintable(QString::number(r.thickness, 'g', 17)));
    QVERIFY(close(s.tgtPerArea, 21.45 * 200e-7 / calc.target.molarMass()));
    const double area = 3.1415926535 * 0.7 * 0.7 / 4;
    const bool base = calc.binder.valid;
    const double baseCm = !base ? 0.0
        : key == QLatin1String("binder_mg")      ? 0.010 / 2.33 / area
        : key == QLatin1String("base_thickness_mm") ? 0.05
                                                 : 4 * s.tgtPerArea * calc.binder.molarMass() / 2.33;
    QVERIFY(base ? close(r.baseThicknessMm, baseCm * 10) : std::isnan(r.baseThicknessMm));
    QVERIFY(close(s.bndWeight, 2.33 * baseCm * area) || (!base && s.bndWeight == 0));
    QVERIFY(close(r.volumeMm3, area * (200e-7 + baseCm) * 1000));

    // Through both layers the absorptions add; the step is the film's alone.
    const double e = calc.calcPointE;
    QCOMPARE(e, db.elementsBySymbol.at("Pt").edgeEnergy[3]);
    auto filmMuT = [&](double energy) { return 21.45 * 200e-7 / calc.target.molarMass() * calc.target.absorption(energy); };
    const double baseMuT = base ? 2.33 * baseCm / calc.binder.molarMass() * calc.binder.absorption(e + 1e-4) : 0.0;
    QVERIFY(close(r.muT, filmMuT(e + 1e-4) + baseMuT, 1e-12));
    QVERIFY(close(r.transmission, std::exp(-r.muT)));
    QVERIFY(close(r.edgeStep, filmMuT(e + 1e-4) - filmMuT(e - 1e-4), 1e-12));

    // A wanted edge step is the film's thickness; the base stays.
    QVERIFY(doc.solveEdgeStep(0.2).isEmpty());
    QVERIFY(close(r.edgeStep, 0.2, 1e-12));
    QVERIFY(close(r.thickness / 200, 0.2 / (filmMuT(e + 1e-4) - filmMuT(e - 1e-4)), 1e-12));
    QVERIFY(base ? close(r.baseThicknessMm, baseCm * 10) : std::isnan(r.baseThicknessMm));
}

// Film files from before the base had a thickness: film and base were one
// mixture by ratio, the film mode a caption. They open to the same weights,
// amounts, ratios, mu t and edge step as that mixture (the same file as a
// tablet), its thickness parted between the layers; saved again, they keep it.
void TestDocument::oldFilmFilesOpenAsBefore_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::newRow("saved, by weights") << QByteArray(
        "{\"format\": 1, \"target\": \"Pt\", \"binder\": \"Si\", \"film_on_base\": true, \"diameter_mm\": 7,"
        " \"target_density\": 21.45, \"binder_density\": 2.33, \"thickness_unit\": \"nm\", \"thickness\": 111721,"
        " \"mol_percent\": 0.2372, \"wt_percent\": 1.624, \"target_mg\": 0.1651, \"binder_mg\": 10, \"edge\": \"LIII\"}");
    QTest::newRow("by ratio and thickness") << QByteArray(
        "{\"target\": \"NiO\", \"binder\": \"C22H10N2O5\", \"film_on_base\": true, \"mol_percent\": 5,"
        " \"thickness_unit\": \"um\", \"thickness\": 40, \"target_density\": 6.67, \"binder_density\": 1.42}");
    QTest::newRow("no base weight") << QByteArray(
        "{\"target\": \"Fe2O3\", \"target_density\": 1, \"film_on_base\": true, \"thickness_unit\": \"um\","
        " \"thickness\": 1}");
    QTest::newRow("no density, by weights") << QByteArray(
        "{\"target\": \"Cs2ZrCl6\", \"film_on_base\": true, \"target_mg\": 2, \"binder_mg\": 30}");
}

void TestDocument::oldFilmFilesOpenAsBefore()
{
    QFETCH(QByteArray, json);
    const DensTable table;
    auto open = [&](SampleDocument &doc, const QByteArray &bytes) {
        SampleInputs in;
        QString error;
        QVERIFY2(parseSample(bytes, in, error), qPrintable(error));
        doc.load(in);
    };
    SampleDocument film(db, &table), before(db, &table);
    open(film, json);
    open(before, QByteArray(json).replace("\"film_on_base\": true", "\"film_on_base\": false"));
    const Results &f = film.results(), &b = before.results();
    QVERIFY(f.sample.film && !b.sample.film);
    auto same = [](double x, double y, double rel = 1e-12) { return std::isnan(x) ? std::isnan(y) : close(x, y, rel); };
    for (auto [x, y] : {std::pair{f.sample.tgtWeight, b.sample.tgtWeight}, {f.sample.bndWeight, b.sample.bndWeight},
                        {f.sample.tgtPerArea, b.sample.tgtPerArea}, {f.sample.bndPerTgt, b.sample.bndPerTgt},
                        {f.sample.tgtBndMolR, b.sample.tgtBndMolR}, {f.sample.tgtBndWtR, b.sample.tgtBndWtR},
                        {f.muT, b.muT}, {f.totalMg, b.totalMg}})
        QVERIFY2(same(x, y), qPrintable(QStringLiteral("%1 vs %2").arg(x, 0, 'g', 17).arg(y, 0, 'g', 17)));
    // The step is the film's: the base's slope across the calculation point,
    // which the mixture's took in, is background.
    const SampleCalculator &calc = before.calculator();
    const double e = calc.calcPointE, offset = SampleCalculator::kEdgeOffset;
    const double slope = b.sample.tgtPerArea * b.sample.bndPerTgt
        * (calc.binder.absorption(e + offset) - calc.binder.absorption(e - offset));
    QVERIFY(same(f.edgeStep, b.edgeStep - slope, 1e-9));
    // The mixture's thickness is the two layers'.
    const double baseCm = film.calculator().binder.valid ? f.sample.baseThick : 0.0;
    QVERIFY(same(f.sample.cylThick + baseCm, b.sample.cylThick));
    QVERIFY(same(f.volumeMm3, b.volumeMm3));

    // Saved now, the base has its thickness, and the file opens as it was saved.
    SampleDocument again(db, &table);
    open(again, sampleToJson(film.inputs()));
    QVERIFY(again.inputs().given.contains(QStringLiteral("base_thickness_mm")));
    QCOMPARE(sampleToJson(again.inputs()), sampleToJson(film.inputs()));
    for (auto [x, y] : {std::pair{again.results().sample.tgtWeight, f.sample.tgtWeight},
                        {again.results().sample.bndWeight, f.sample.bndWeight},
                        {again.results().sample.cylThick, f.sample.cylThick}, {again.results().muT, f.muT}})
        QVERIFY(same(x, y));
}

// Switching between tablet and film keeps what the sample weighs, so its
// mu t; the tablet's thickness is the two layers'.
void TestDocument::filmModeKeepsTheWeights()
{
    const DensTable table;
    SampleDocument doc(db, &table);
    set(doc, "target", QStringLiteral("Fe2O3"));
    set(doc, "mol_percent", QStringLiteral("20"));
    const Results &r = doc.results();
    const SampleState tablet = r.sample;
    const double muT = r.muT;
    set(doc, "film_on_base", QStringLiteral("true"));
    QCOMPARE(r.sample.tgtWeight, tablet.tgtWeight);
    QCOMPARE(r.sample.bndWeight, tablet.bndWeight);
    QVERIFY(close(r.muT, muT));
    QVERIFY(close(r.sample.cylThick, tablet.tgtWeight / r.sample.tgtDens / tabletArea(tablet.cylDiam)));
    QVERIFY(close(r.sample.cylThick + r.sample.baseThick, tablet.cylThick));
    QCOMPARE(doc.inputs().baseThicknessMm, r.baseThicknessMm);
    set(doc, "film_on_base", QStringLiteral("false"));
    QVERIFY(close(r.sample.cylThick, tablet.cylThick));
    QVERIFY(close(r.muT, muT));
    QVERIFY(std::isnan(r.baseThicknessMm));
}

// The base lies behind the film: the film's lines do not cross it, while
// the base's own scattering, through the film, adds to the scatter peaks.
void TestDocument::baseLeavesTheFilmsLinesAlone()
{
    const DensTable table;
    SampleDocument doc(db, &table);
    for (auto [k, v] : {std::pair{"binder", "Si"}, {"target", "Pt"}, {"film_on_base", "true"}, {"excitation_kev", "15"},
                        {"thickness_unit", "nm"}, {"thickness", "200"}, {"table2", "true"}})
        set(doc, k, QLatin1String(v));
    auto intensities = [&doc] {
        QMap<QString, double> byLine;
        for (const FluoLine &l : doc.results().lines2.lines)
            byLine[l.symbol + QLatin1Char(' ') + l.name] = l.intensity;
        return byLine;
    };
    const QMap<QString, double> bare = intensities();
    set(doc, "base_thickness_mm", QStringLiteral("0.5"));
    const QMap<QString, double> onBase = intensities();
    QVERIFY(bare.value(QStringLiteral("Pt La1")) > 0);
    int pt = 0;
    for (auto it = bare.begin(); it != bare.end(); ++it)
        if (it.key().startsWith(QLatin1String("Pt "))) {
            QCOMPARE(onBase.value(it.key()), it.value());
            ++pt;
        }
    QVERIFY(pt > 5);
    QCOMPARE(bare.value(QStringLiteral("Si Ka1")), 0.0);
    QVERIFY(onBase.value(QStringLiteral("Si Ka1")) > 0);
    QVERIFY(onBase.value(QStringLiteral("Elastic ")) > bare.value(QStringLiteral("Elastic ")));
}


// A wanted edge step and a wanted mu t typed one after the other are both
// met, in either order; a later change leaves them as wishes the sample no
// longer meets.
void TestDocument::bothWishesMet_data()
{
    QTest::addColumn<bool>("edgeStepFirst");
    QTest::newRow("mu t, then edge step") << false;
    QTest::newRow("edge step, then mu t") << true;
}

void TestDocument::bothWishesMet()
{
    QFETCH(bool, edgeStepFirst);
    const DensTable table;
    SampleDocument doc(db, &table);
    set(doc, "target", QStringLiteral("Fe2O3"));
    set(doc, "mol_percent", QStringLiteral("5"));
    set(doc, "thickness", QStringLiteral("0.05")); // mm: the target alone is below the wanted mu t
    const Results &r = doc.results();
    QVERIFY(!r.wantedEdgeStepMet && !r.wantedMuTMet); // the defaults are not this sample's
    if (edgeStepFirst) {
        QVERIFY(doc.solveEdgeStep(1).isEmpty());
        QVERIFY(doc.solveMuT(2.5).isEmpty());
    } else {
        QVERIFY(doc.solveMuT(2.5).isEmpty());
        QVERIFY(doc.solveEdgeStep(1).isEmpty());
    }
    // The binder's own slope across the edge moves the step by 1e-4.
    QVERIFY2(std::fabs(r.edgeStep - 1) < 1e-3, qPrintable(QString::number(r.edgeStep)));
    QVERIFY2(std::fabs(r.muT - 2.5) < 1e-9, qPrintable(QString::number(r.muT)));
    QVERIFY(r.wantedEdgeStepMet && r.wantedMuTMet);
    set(doc, "target_mg", QStringLiteral("5"));
    QVERIFY(!r.wantedEdgeStepMet && !r.wantedMuTMet);
}

void TestDocument::chamberEnergy_data()
{
    QTest::addColumn<QStringList>("typed"); // key, value, key, value...
    QTest::addColumn<QString>("energy");    // "calc", "E0" or a number
    QTest::newRow("the calculation point") << QStringList() << "calc";
    QTest::newRow("typed") << QStringList{"chamber_energy_kev", "12.5"} << "12.5";
    QTest::newRow("typed, then auto") << QStringList{"chamber_energy_kev", "12.5", "chamber_energy_kev", "auto"}
                                      << "calc";
    QTest::newRow("fluorescence: E0") << QStringList{"chamber_energy_at_excitation", "true", "excitation_kev", "9"}
                                      << "E0";
    QTest::newRow("a typed energy over E0")
        << QStringList{"chamber_energy_at_excitation", "true", "chamber_energy_kev", "11"} << "11";
}

void TestDocument::chamberEnergy()
{
    QFETCH(QStringList, typed);
    QFETCH(QString, energy);
    const DensTable table;
    SampleDocument doc(db, &table);
    set(doc, "target", QStringLiteral("Fe2O3"));
    for (int i = 0; i + 1 < typed.size(); i += 2)
        set(doc, qPrintable(typed[i]), typed[i + 1]);
    const ChamberResults &c = doc.results().chambers;
    QVERIFY(c.valid);
    const double expected = energy == QLatin1String("calc") ? doc.results().calcPointKeV
        : energy == QLatin1String("E0")                   ? doc.inputs().excitationKeV
                                                          : energy.toDouble();
    QCOMPARE(c.energyKeV, expected);
    QCOMPARE(c.rows[ChamberI0].name, QStringLiteral("I0"));
    QCOMPARE(c.rows[ChamberIref].gases, doc.inputs().chamberIrefGases);
    // No flux typed: nothing reaches a chamber that anyone knows of.
    QVERIFY(std::isnan(c.rows[ChamberIt].outcome.fluxIn));
    QVERIFY(std::isnan(c.transmissionSeconds));
    QVERIFY(std::isfinite(c.bestMuT) && c.bestMuT > 2);
}

void TestDocument::chamberInputsRefused_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("why");
    QTest::newRow("fractions") << "chamber_i0_gases" << "N2:0.5,He:0.4" << "chamber_i0_gases: the gas fractions add up to 0.9";
    QTest::newRow("unknown gas") << "chamber_iref_gases" << "CO2" << "chamber_iref_gases: unknown gas \"CO2\"";
    QTest::newRow("gain unit") << "amplifier_gain_unit" << "V/A" << "amplifier_gain_unit: unknown unit \"V/A\"";
    QTest::newRow("no temperature") << "chamber_temperature_k" << "0" << "chamber_temperature_k: must be from 1 to 10000 K";
    QTest::newRow("absorption above 1") << "wanted_it_absorbed" << "1.2" << "wanted_it_absorbed: must be from 0 to 1";
    QTest::newRow("energy outside the data") << "chamber_energy_kev" << "800" << "chamber_energy_kev: must be from 0.1";
}

void TestDocument::chamberInputsRefused()
{
    QFETCH(QString, key);
    QFETCH(QString, value);
    QFETCH(QString, why);
    const DensTable table;
    SampleDocument doc(db, &table);
    const QByteArray before = sampleToJson(doc.inputs());
    QString error;
    QVERIFY(!doc.set(key, value, &error));
    QVERIFY2(error.startsWith(why), qPrintable(error));
    QCOMPARE(sampleToJson(doc.inputs()), before);
}

// Below 0.1 keV the cross sections are extrapolated into nonsense (H K:
// a step of -22 876): a new target's calculation point goes to the first
// element with the edge in the data, and an edge outside them is never
// chosen, nor is an edge step reported there.
void TestDocument::edgesOutsideTheDataNeverChosen_data()
{
    QTest::addColumn<QString>("formula");
    QTest::addColumn<QString>("element"); // chosen for K; empty: none has it in the data
    QTest::newRow("water") << "H2O" << "O";
    QTest::newRow("lithium fluoride") << "LiF" << "F";
    QTest::newRow("heavy first") << "Fe2O3" << "Fe";
    QTest::newRow("no K edge in the data") << "LiH" << "";
}

void TestDocument::edgesOutsideTheDataNeverChosen()
{
    QFETCH(QString, formula);
    QFETCH(QString, element);
    const DensTable table;
    SampleDocument doc(db, &table);
    set(doc, "target", formula);
    set(doc, "mol_percent", QStringLiteral("5"));
    set(doc, "thickness", QStringLiteral("1"));
    const Results &r = doc.results();
    if (element.isEmpty()) {
        QVERIFY(std::isnan(r.edgeStep) && std::isnan(r.muT) && std::isnan(r.transmission));
        QVERIFY2(r.calcPointProblem.contains(QLatin1String("outside 0.1 to 500 keV")), qPrintable(r.calcPointProblem));
        QVERIFY(r.problems.contains(r.calcPointProblem));
        return;
    }
    QCOMPARE(doc.inputs().element, element);
    QCOMPARE(r.calcPointKeV, edgeEnergyAt(db.elementsBySymbol.at(element), 0));
    QVERIFY2(r.edgeStep > 0, qPrintable(QString::number(r.edgeStep)));
    QVERIFY2(r.problems.isEmpty(), qPrintable(r.problems.join(QLatin1String("; "))));

    // The first element's K edge, chosen on purpose, leaves the point where
    // it was when it lies outside the data, and says so.
    const QString first = doc.calculator().target.terms.front().symbol;
    const double point = r.calcPointKeV;
    set(doc, "element", first);
    QCOMPARE(r.calcPointKeV, point);
    if (doc.calculator().usableEdge(0, 0)) {
        QVERIFY(r.calcPointProblem.isEmpty());
        return;
    }
    QVERIFY(std::isnan(r.edgeStep));
    QVERIFY2(r.calcPointProblem.startsWith(first + QStringLiteral(" K at ")), qPrintable(r.calcPointProblem));
    QVERIFY(r.calcPointProblem.endsWith(QLatin1String("is outside 0.1 to 500 keV, where the cross sections are known")));
    // A point typed below the data has no mu t and no step either.
    set(doc, "element", element);
    set(doc, "calc_point_kev", QStringLiteral("0.05"));
    QVERIFY(std::isnan(r.edgeStep) && std::isnan(r.muT));
    QCOMPARE(r.calcPointProblem,
             QStringLiteral("Calc. point 0.0500 keV is outside 0.1 to 500 keV, where the cross sections are known"));
}

// A filter whose formula is none was taken for no filter: refused as a
// target formula is, typed or opened.
void TestDocument::filterFormulasRefused_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("formula");
    QTest::addColumn<QString>("why"); // empty: taken
    QTest::newRow("unknown element") << "filter1" << "Xx" << "filter1: invalid formula \"Xx\" (Unknown element: Xx)";
    QTest::newRow("case slip") << "filter2" << "fe" << "filter2: invalid formula \"fe\" (fe: did you mean Fe?)";
    QTest::newRow("brackets") << "filter1" << "Al)" << "filter1: invalid formula \"Al)\" (Brackets do not match";
    QTest::newRow("a word") << "filter1" << "thin" << "filter1: invalid formula \"thin\"";
    QTest::newRow("none") << "filter1" << "" << "";
    QTest::newRow("blanks for none") << "filter2" << "  " << "";
    QTest::newRow("compound") << "filter2" << "Al2O3" << "";
}

void TestDocument::filterFormulasRefused()
{
    QFETCH(QString, key);
    QFETCH(QString, formula);
    QFETCH(QString, why);
    const DensTable table;
    SampleDocument doc(db, &table);
    set(doc, "target", QStringLiteral("Fe2O3"));
    set(doc, "filter1_mm", QStringLiteral("0.1"));
    const double rate = doc.results().counts.inputRate;
    const QByteArray before = sampleToJson(doc.inputs());
    QString error;
    QCOMPARE(doc.set(key, formula, &error), why.isEmpty());
    SampleInputs opened;
    (key == QLatin1String("filter1") ? opened.filter1 : opened.filter2) = formula;
    if (why.isEmpty()) {
        QVERIFY(doc.openProblem(opened).isEmpty());
        return;
    }
    QVERIFY2(error.startsWith(why), qPrintable(error));
    QCOMPARE(sampleToJson(doc.inputs()), before);
    QCOMPARE(doc.results().counts.inputRate, rate);
    // A file with it is not opened, naming the key; loaded regardless, it is a problem.
    QVERIFY2(doc.openProblem(opened).startsWith(why), qPrintable(doc.openProblem(opened)));
    doc.load(opened);
    QVERIFY(std::any_of(doc.results().problems.begin(), doc.results().problems.end(),
                        [&why](const QString &p) { return p.startsWith(why); }));
}

// A wish too large for any amount says so, not that the binder does not absorb.
void TestDocument::wishesTooLargeSaySo()
{
    const DensTable table;
    for (const QString &binder : {QStringLiteral("BN"), QString()}) {
        SampleDocument doc(db, &table);
        set(doc, "binder", binder);
        set(doc, "target", QStringLiteral("Fe2O3"));
        const SampleState before = doc.results().sample;
        const QString why = doc.solveMuT(1e308);
        QVERIFY2(why.startsWith(QStringLiteral("The wanted \u03bct 1e+308 is too large")), qPrintable(why));
        QCOMPARE(doc.results().sample.tgtWeight, before.tgtWeight);
        QCOMPARE(doc.results().sample.bndWeight, before.bndWeight);
        const QString step = doc.solveEdgeStep(1e308);
        QVERIFY2(step.startsWith(QStringLiteral("The wanted \u0394\u03bct 1e+308 is too large")), qPrintable(step));
        QCOMPARE(doc.results().sample.cylThick, before.cylThick);
    }
}

// A formula without a density leaves a tablet or film of known thickness
// without weights; the ratio typed stays (it was 0/0 from them), so the
// next formula with a density has its weights again.
void TestDocument::unknownWeightsKeepTheRatio_data()
{
    QTest::addColumn<bool>("film");
    QTest::newRow("tablet") << false;
    QTest::newRow("film") << true;
}

void TestDocument::unknownWeightsKeepTheRatio()
{
    QFETCH(bool, film);
    const DensTable table;
    SampleDocument doc(db, &table);
    set(doc, "target", QStringLiteral("Fe2O3"));
    set(doc, "film_on_base", film ? QStringLiteral("true") : QStringLiteral("false"));
    set(doc, "mol_percent", QStringLiteral("50"));
    const Results &r = doc.results();
    const SampleState known = r.sample;
    // A tablet's mol % is typed and stays (its wt % follows the formula); a
    // film's is what its layers last weighed, and stays a number.
    auto ratioKept = [&] {
        return std::isfinite(r.sample.tgtBndMolR) && std::isfinite(r.sample.tgtBndWtR)
            && (film || r.sample.tgtBndMolR == known.tgtBndMolR);
    };
    set(doc, "target", QStringLiteral("Cs2ZrCl6"));
    QVERIFY(std::isnan(r.sample.tgtWeight));
    QVERIFY(ratioKept());
    set(doc, "diameter_mm", QStringLiteral("7"));
    QVERIFY(ratioKept());
    set(doc, "target", QStringLiteral("Fe2O3"));
    QVERIFY(ratioKept());
    set(doc, "thickness", QStringLiteral("1")); // as at first
    QVERIFY(std::isfinite(r.sample.tgtWeight) && std::isfinite(r.sample.tgtBndWtR));
    QVERIFY2(close(r.sample.tgtWeight, known.tgtWeight, 1e-9), qPrintable(QString::number(r.sample.tgtWeight)));
    QVERIFY(close(r.sample.bndWeight, known.bndWeight, 1e-9));
}

// A range typed end by end may pass through a backwards one: a problem, and
// no scan of it, until it increases again.
void TestDocument::backwardsRangeIsAProblem()
{
    const DensTable table;
    SampleDocument doc(db, &table);
    set(doc, "target", QStringLiteral("Fe2O3"));
    const Results &r = doc.results();
    QVERIFY(r.scanUsable);
    set(doc, "start_kev", QStringLiteral("30"));
    QVERIFY(!r.scanUsable);
    QVERIFY(r.problems.contains(QStringLiteral("The energy range must increase: 30 to 20 keV")));
    set(doc, "end_kev", QStringLiteral("40"));
    QVERIFY(r.scanUsable);
    QVERIFY(r.problems.isEmpty());
    QCOMPARE(r.energies.front(), 30.0);
}

// The amplifier of I0 gives the flux; It sees what I0 and the sample pass,
// and a sample on its edge gets a time per point.
void TestDocument::chambersFromTheAmplifier()
{
    const DensTable table;
    SampleDocument doc(db, &table);
    set(doc, "target", QStringLiteral("Fe2O3"));
    set(doc, "chamber_i0_gases", QStringLiteral("N2"));
    set(doc, "chamber_i0_cm", QStringLiteral("20"));
    set(doc, "chamber_temperature_k", QStringLiteral("273.15"));
    set(doc, "chamber_energy_kev", QStringLiteral("10"));
    set(doc, "amplifier_volts", QStringLiteral("1.25"));
    set(doc, "amplifier_gain", QStringLiteral("1"));
    set(doc, "amplifier_gain_unit", QStringLiteral("uA/V"));
    set(doc, "flux_from_amplifier", QStringLiteral("true"));
    const Results &r = doc.results();
    const ChamberResults &c = r.chambers;
    const ChamberAbsorption &a0 = c.rows[ChamberI0].outcome.absorption;
    QVERIFY(std::fabs(a0.transmitted - 0.9076) < 5e-5);
    QVERIFY(std::fabs(c.incidentFlux / fluxFromCurrent(1.25e-6, a0, 10, 34.8) - 1) < 1e-12);
    QVERIFY(std::fabs(c.rows[ChamberI0].outcome.currentA / 1.25e-6 - 1) < 1e-12);
    const double sampleMuT = doc.calculator().muT(10);
    QVERIFY(std::fabs(c.rows[ChamberIt].outcome.fluxIn / (c.incidentFlux * a0.transmitted * std::exp(-sampleMuT)) - 1)
            < 1e-12);
    // 10 keV is no edge of the sample: the time needs the calculation point's step.
    set(doc, "chamber_energy_kev", QStringLiteral("auto"));
    QVERIFY(std::isfinite(c.transmissionSeconds) && c.transmissionSeconds > 0);
    // Fluorescence at the same beam; the advice names the faster.
    QVERIFY(c.fluorescenceSeconds && *c.fluorescenceSeconds > 0);
    QCOMPARE(c.advice.mode, c.transmissionSeconds <= *c.fluorescenceSeconds ? MeasurementMode::Transmission
                                                                             : MeasurementMode::Fluorescence);
    // A floor above the wanted noise: never.
    set(doc, "noise_floor_mu_t", QString::number(2e-3 * r.edgeStep, 'g', 17));
    QVERIFY(std::isinf(c.transmissionSeconds));
    // Typed flux instead of the amplifier.
    set(doc, "flux_from_amplifier", QStringLiteral("false"));
    set(doc, "chamber_flux", QStringLiteral("1e9"));
    QCOMPARE(c.incidentFlux, 1e9);
}

// The fluorescence time per point at the chambers' flux: without dead time it
// goes as 1 / flux (counts and floor both scale); a paralysable detector
// driven far past its maximum counts less and needs longer, not shorter.
void TestDocument::fluorescenceTimeFollowsTheFlux()
{
    const DensTable table;
    SampleDocument doc(db, &table);
    set(doc, "target", QStringLiteral("Fe2O3"));
    set(doc, "binder", QStringLiteral("BN"));
    set(doc, "mol_percent", QStringLiteral("2"));
    const ChamberResults &c = doc.results().chambers;
    auto seconds = [&](const char *flux) {
        set(doc, "chamber_flux", QString::fromLatin1(flux));
        return c.fluorescenceSeconds ? *c.fluorescenceSeconds : std::nan("");
    };
    set(doc, "dead_time_us", QStringLiteral("0"));
    const double slow = seconds("1e9"), fast = seconds("1e10");
    QVERIFY2(std::fabs(slow / fast - 10) < 1e-9, qPrintable(QString::number(slow / fast, 'g', 17)));
    set(doc, "dead_time_us", QStringLiteral("1"));
    QVERIFY(seconds("1e13") > seconds("1e11"));
    // No flux: not estimated.
    QVERIFY(std::isnan(seconds("0")));
}

void TestDocument::suggestedGasesAsTyped()
{
    const DensTable table;
    SampleDocument doc(db, &table);
    set(doc, "target", QStringLiteral("CuO"));
    set(doc, "wanted_i0_absorbed", QStringLiteral("0.1"));
    doc.suggestChamberGases();
    const ChamberResults &c = doc.results().chambers;
    QVERIFY(std::fabs(c.rows[ChamberI0].outcome.absorption.absorbed() - 0.1) < 0.02);
    QVERIFY(std::fabs(c.rows[ChamberIt].outcome.absorption.absorbed() - 0.7) < 0.02);
    QVERIFY(std::fabs(c.rows[ChamberIref].outcome.absorption.absorbed() - 0.7) < 0.02);
    QVERIFY(doc.inputs().given.contains(QStringLiteral("chamber_it_gases")));
    // Typed back, the suggestion is the same fill.
    SampleDocument typed(db, &table);
    set(typed, "target", QStringLiteral("CuO"));
    set(typed, "chamber_i0_gases", doc.inputs().chamberI0Gases);
    QCOMPARE(typed.results().chambers.rows[ChamberI0].outcome.absorption.absorbed(),
             c.rows[ChamberI0].outcome.absorption.absorbed());
}

void TestDocument::chambersRoundTrip()
{
    const DensTable table;
    SampleDocument doc(db, &table);
    set(doc, "target", QStringLiteral("Fe2O3"));
    for (auto [key, value] : {std::pair{"chamber_i0_gases", "He:0.25,N2:0.75"}, {"chamber_it_gases", "Ar:1"},
                              {"chamber_iref_gases", ""}, {"chamber_i0_cm", "10"}, {"chamber_pressure_atm", "0.8"},
                              {"chamber_temperature_k", "300"}, {"chamber_energy_kev", "7.2"},
                              {"chamber_flux", "3e11"}, {"amplifier_gain_unit", "nA/V"},
                              {"wanted_i0_absorbed", "0.2"}, {"noise_floor_mu_t", "2e-4"}, {"wanted_noise", "5e-4"}})
        set(doc, key, QLatin1String(value));
    SampleInputs in;
    QString error;
    QVERIFY2(parseSample(sampleToJson(doc.inputs()), in, error), qPrintable(error));
    SampleDocument back(db, &table);
    back.load(in);
    QCOMPARE(sampleToJson(back.inputs()), sampleToJson(doc.inputs()));
    const ChamberResults &a = doc.results().chambers, &b = back.results().chambers;
    QCOMPARE(b.energyKeV, 7.2);
    for (int i = 0; i < kChamberCount; ++i) {
        QCOMPARE(b.rows[size_t(i)].gases, a.rows[size_t(i)].gases);
        QCOMPARE(b.rows[size_t(i)].outcome.absorption.absorbed(), a.rows[size_t(i)].outcome.absorption.absorbed());
        QCOMPARE(b.rows[size_t(i)].outcome.fluxIn, a.rows[size_t(i)].outcome.fluxIn);
    }
    QCOMPARE(b.rows[ChamberIref].outcome.absorption.absorbed(), 0.0);
    QCOMPARE(b.bestMuT, a.bestMuT);
}

void TestDocument::oldFileGetsDefaultChambers()
{
    SampleInputs in;
    QString error;
    QVERIFY(parseSample("{\"format\": 1, \"target\": \"Fe2O3\"}", in, error));
    const DensTable table;
    SampleDocument doc(db, &table);
    doc.load(in);
    const SampleInputs defaults;
    QCOMPARE(sampleToObject(doc.inputs()).value("chamber_i0_gases").toString(), defaults.chamberI0Gases);
    QCOMPARE(doc.inputs().chamberPressureAtm, 1.0);
    QCOMPARE(doc.inputs().chamberTemperatureK, 295.0);
    QVERIFY(doc.inputs().chamberEnergyAuto);
    QVERIFY(doc.results().chambers.valid);
    QVERIFY(doc.results().problems.isEmpty());
    // A file's fill that is no mixture is said, and leaves no chamber numbers.
    QVERIFY(parseSample("{\"target\": \"Fe2O3\", \"chamber_it_gases\": \"Ar:2\"}", in, error));
    doc.load(in);
    QVERIFY(!doc.results().chambers.valid);
    QVERIFY(doc.results().problems.join(' ').contains(QStringLiteral("chamber_it_gases:")));
    // So is an amplifier unit that does not exist, and the flux stays unknown.
    in = SampleInputs();
    QVERIFY(parseSample("{\"target\": \"Fe2O3\", \"flux_from_amplifier\": true, \"amplifier_gain_unit\": \"V/A\"}",
                        in, error));
    doc.load(in);
    QVERIFY(doc.results().problems.join(' ').contains(QStringLiteral("amplifier_gain_unit: unknown unit")));
    QVERIFY(std::isnan(doc.results().chambers.incidentFlux));
}

QTEST_GUILESS_MAIN(TestDocument)
#include "test_document.moc"
