// The sample document without a window: densities resolved in one place,
// what needs a missing density left unknown, and every entry point (typing,
// files) ending in the same sample.
#include "absorption/samplefile.h"
#include "document/sampledocument.h"
#include "refdata/denstable.h"
#include "refdata/resources.h"
#include "refdata/xraydatabase.h"

#include "denstables.h"

#include <QtTest>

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
    void refusedInputChangesNothing();
    void numbersAsTheFieldsTakeThem_data();
    void numbersAsTheFieldsTakeThem();
    void muTWithoutBinder_data();
    void muTWithoutBinder();
    void resultsStayFinite();
    void bothWishesMet_data();
    void bothWishesMet();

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
    QTest::newRow("compound in the shipped table") << "Fe2O3" << "shipped" << 5.2;
    QTest::newRow("binder in the shipped table") << "C6H10O5" << "shipped" << 1.5;
    QTest::newRow("hydrate") << QStringLiteral("CuSO4·5H2O") << "shipped" << 2.286;
    QTest::newRow("hydrate with a point") << "CuSO4.5H2O" << "shipped" << 2.286;
    QTest::newRow("hydrate with a blank") << "CuSO4 5H2O" << "shipped" << 2.286;
    QTest::newRow("subscript digits") << QStringLiteral("Fe₂O₃") << "shipped" << 5.2;
    QTest::newRow("element") << "Cu" << "element" << 8.96;
    QTest::newRow("in no table") << "Cs2ZrCl6" << "none" << qQNaN();
    QTest::newRow("invalid formula") << "Qq2" << "none" << qQNaN();
}

void TestDocument::densityOfAFormula()
{
    QFETCH(QString, formula);
    QFETCH(QString, source);
    QFETCH(double, density);
    const DensTable table;
    SampleDocument doc(db, &table);
    set(doc, "target", formula);
    const Results &r = doc.results();
    QCOMPARE(densitySourceName(r.targetDensity.source), source);
    if (std::isnan(density))
        QVERIFY(std::isnan(r.targetDensity.value));
    else
        QCOMPARE(r.targetDensity.value, density);
    QCOMPARE(doc.inputs().targetDensitySource, source);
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
    QTest::newRow("out of range with a unit") << "diameter_mm" << "0 mm" << qQNaN() << "diameter_mm: must be above 0: 0";
    // An excitation energy stays where the cross sections are known.
    QTest::newRow("excitation at the data's ends") << "excitation_kev" << "0.1" << 0.1 << "";
    QTest::newRow("excitation at 500 keV") << "excitation_kev" << "500 keV" << 500.0 << "";
    QTest::newRow("excitation below the data")
        << "excitation_kev" << "0.09" << qQNaN()
        << "excitation_kev: must be from 0.1 to 500 keV, where the cross sections are known: 0.09";
    QTest::newRow("excitation above the data")
        << "excitation_kev" << "600" << qQNaN()
        << "excitation_kev: must be from 0.1 to 500 keV, where the cross sections are known: 600";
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
    QTest::newRow("no amount") << "Cs2ZrCl6" << "" << false << 2.0 << "The sample has no thickness to scale";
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
    QVERIFY(std::fabs(r.sample.tgtWeight / before.tgtWeight / (wanted / own) - 1) < 1e-12);
    QCOMPARE(r.totalMg, r.sample.tgtWeight * 1000);
    QCOMPARE(std::isfinite(r.thickness), targetMg.isEmpty());
    if (targetMg.isEmpty())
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

QTEST_GUILESS_MAIN(TestDocument)
#include "test_document.moc"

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
