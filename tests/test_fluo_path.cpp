// Detection path and line intensity with the shipped data: solid angle, the
// column amounts of air and filters, the transmission, and the intensity of
// one line compared with the model worked out term by term.
#include "tests/compositions.h"
#include "refdata/resources.h"
#include "fluorescence/detectionpath.h"
#include "fluorescence/fluolines.h"

#include "fluotest.h"

#include <QtTest>

#include <cmath>

class TestFluoPath : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void solidAngle();
    void columnAmounts_data();
    void columnAmounts();
    void transmission();
    void lineIntensity_data();
    void lineIntensity();
    void degenerateSampleShowsNothing_data();
    void degenerateSampleShowsNothing();

private:
    double weight(const char *symbol) const
    {
        return db.elementsBySymbol.at(QString::fromLatin1(symbol)).atomicWeight;
    }

    XrayDatabase db;
    Composition air;
    Composition aluminium;
    Composition noFilter;
};

void TestFluoPath::initTestCase()
{
    initNorvexResources();
    db.load();
    air = airOf(db);
    aluminium = composition(db, "Al");
    QVERIFY(aluminium.valid);
    QVERIFY(!noFilter.valid);
}

void TestFluoPath::solidAngle()
{
    // pi R^2 / (4 pi D^2) = 0.25 / 1600.
    QVERIFY(qAbs(solidAngleFraction(0.5, 20) / 1.5625e-4 - 1) < 1e-9);
    QCOMPARE(solidAngleFraction(0, 20), 0.0);
}

void TestFluoPath::columnAmounts_data()
{
    QTest::addColumn<double>("airMm");
    QTest::addColumn<double>("filter1Mm");
    QTest::addColumn<double>("filter2Mm");
    QTest::addColumn<double>("expectedAir");
    QTest::addColumn<double>("expectedFilter1");

    const double airMolarMass = 0.78084 * weight("N") + 0.20948 * weight("O") + 0.00934 * weight("Ar");
    const double air150 = 15 * 0.001293 / airMolarMass;
    // Near the 1.3228e-3 of a classic table; our atomic weights differ slightly.
    QVERIFY(qAbs(air150 / 1.3228e-3 - 1) < 2e-3);
    const double al01 = 2.7 / weight("Al") * 0.01;
    QTest::newRow("150 mm of air, Al of thickness 0") << 150.0 << 0.0 << 0.0 << air150 << 0.0;
    QTest::newRow("0.1 mm Al, no air") << 0.0 << 0.1 << 0.0 << 0.0 << al01;
    // Filter 2 has no valid material: its thickness means nothing.
    QTest::newRow("empty filter 2 with thickness") << 150.0 << 0.1 << 5.0 << air150 << al01;
}

void TestFluoPath::columnAmounts()
{
    QFETCH(double, airMm);
    QFETCH(double, filter1Mm);
    QFETCH(double, filter2Mm);
    QFETCH(double, expectedAir);
    QFETCH(double, expectedFilter1);
    FluoFields f = defaultFields();
    f.airThicknessMm = airMm;
    f.filter1ThicknessMm = filter1Mm;
    f.filter2ThicknessMm = filter2Mm;
    f.filter2Density = 8.9;
    const DetectionPath p = detectionPath(f, air, aluminium, noFilter);
    QVERIFY(qAbs(p.airPerArea - expectedAir) <= 1e-12 * expectedAir);
    QVERIFY(qAbs(p.filter1PerArea - expectedFilter1) <= 1e-12 * expectedFilter1);
    QCOMPARE(p.filter2PerArea, 0.0);
    QVERIFY(qAbs(p.solidAngleFraction / 1.5625e-4 - 1) < 1e-9);
}

void TestFluoPath::transmission()
{
    FluoFields f = defaultFields();
    f.filter1ThicknessMm = 0.1;
    const DetectionPath p = detectionPath(f, air, aluminium, noFilter);
    for (double e : {1.5, 6.4, 15.0}) {
        const double mu = p.airPerArea * air.absorption(e) + p.filter1PerArea * aluminium.absorption(e);
        QVERIFY(mu > 0);
        QVERIFY(qAbs(pathTransmission(p, e) / std::exp(-mu) - 1) < 1e-12);
    }
    // Nothing in the way lets everything through.
    f.airThicknessMm = 0;
    f.filter1ThicknessMm = 0;
    QCOMPARE(pathTransmission(detectionPath(f, air, aluminium, noFilter), 6.4), 1.0);
}

void TestFluoPath::lineIntensity_data()
{
    QTest::addColumn<double>("energy");
    QTest::addColumn<double>("factor");
    QTest::addColumn<int>("edge");
    QTest::addColumn<bool>("binderTerm");
    QTest::addColumn<double>("i0");

    QTest::newRow("Fe Ka1, target") << 6.4039 << 0.58 * 0.35 << 0 << false << 1e10;
    QTest::newRow("same line as if of a binder term") << 6.4039 << 0.58 * 0.35 << 0 << true << 1e10;
    QTest::newRow("ten times the flux") << 6.4039 << 0.58 * 0.35 << 0 << false << 1e11;
    QTest::newRow("Fe L line below the plotted range") << 0.7045 << 0.8 * 0.0063 << 3 << false << 1e10;
}

void TestFluoPath::lineIntensity()
{
    QFETCH(double, energy);
    QFETCH(double, factor);
    QFETCH(int, edge);
    QFETCH(bool, binderTerm);
    QFETCH(double, i0);
    const Composition target = composition(db, "Fe2O3");
    const Composition binder = composition(db, "C6H10O5");
    FluoFields f = defaultFields();
    f.i0Flux = i0;
    f.filter1ThicknessMm = 0.05;
    const FluoSample sample{&target, &binder, 2e-4, 3, 0.08};
    const DetectionPath path = detectionPath(f, air, aluminium, noFilter);
    const FluoSetup setup = makeFluoSetup(f, sample, path);
    const double jump = target.edgeJump(10, 0, edge);
    QVERIFY(jump > 0);

    ModelInputs m;
    m.target = &target;
    m.binder = &binder;
    m.air = &air;
    m.filter1 = &aluminium;
    m.n = 2e-4;
    m.r = 3;
    m.t = 0.08;
    m.e0 = 10;
    m.i0 = i0;
    m.omega = 0.25 / 1600;
    m.airPerArea = path.airPerArea;
    m.filter1PerArea = path.filter1PerArea;
    const double expected = modelIntensity(m, energy, factor, jump, binderTerm);
    const double s = ::lineIntensity(setup, energy, factor, jump, binderTerm);
    QVERIFY2(qAbs(s / expected - 1) < 1e-9, qPrintable(QStringLiteral("%1 vs %2").arg(s).arg(expected)));
    // Below the edge there is nothing to excite.
    QCOMPARE(::lineIntensity(setup, energy, factor, 0.0, binderTerm), 0.0);
}

void TestFluoPath::degenerateSampleShowsNothing_data()
{
    QTest::addColumn<double>("distance");
    QTest::addColumn<double>("thickness");
    QTest::addColumn<double>("tgtPerArea");

    // Each leaves 0/0 or infinity in the model: Omega, N / T or T / A.
    QTest::newRow("distance 0") << 0.0 << 0.08 << 2e-4;
    QTest::newRow("thickness 0") << 20.0 << 0.0 << 2e-4;
    QTest::newRow("thickness 0, no material") << 20.0 << 0.0 << 0.0;
    QTest::newRow("no material, so no absorption") << 20.0 << 0.08 << 0.0;
}

void TestFluoPath::degenerateSampleShowsNothing()
{
    QFETCH(double, distance);
    QFETCH(double, thickness);
    QFETCH(double, tgtPerArea);
    const Composition target = composition(db, "Fe2O3");
    const Composition binder = composition(db, "C6H10O5");
    FluoFields f = defaultFields();
    f.distance = distance;
    f.secondary = true; // nor may the sample's own lines add anything
    const FluoSample sample{&target, &binder, tgtPerArea, 3, thickness};
    const FluoSetup setup = makeFluoSetup(f, sample, detectionPath(f, air, aluminium, noFilter));

    const EnergyGrid grid = linearGrid(0.5, 20);
    Table2Lines t2;
    Spectrum spectrum;
    computeTable2(setup, grid, spectrum, t2);
    QVERIFY(!t2.lines.empty());
    for (const FluoLine &l : t2.lines) {
        QCOMPARE(l.intensity, 0.0);
        QVERIFY(!l.labelled);
    }
    QCOMPARE(t2.maxIntensity, 0.0);
    QCOMPARE(t2.spectrumMax, 0.0);
    for (double v : spectrum)
        QCOMPARE(v, 0.0);
}

QTEST_GUILESS_MAIN(TestFluoPath)
#include "test_fluo_path.moc"
