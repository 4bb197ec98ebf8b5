// Detection path and line intensity with the shipped data: solid angle, the
// column amounts of air and filters, the air and its transmission, the
// intensity of one line compared with the model worked out term by term, and
// how beam and detector angles change it.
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
    void solidAngle_data();
    void solidAngle();
    void columnAmounts_data();
    void columnAmounts();
    void transmission();
    void dryAir();
    void airTransmission_data();
    void airTransmission();
    void angles_data();
    void angles();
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

void TestFluoPath::solidAngle_data()
{
    // A disc on its axis: (1 - D / sqrt(D^2 + R^2)) / 2, worked out by hand;
    // R^2 / (4 D^2) holds only for a small disc far away.
    QTest::addColumn<double>("radius");
    QTest::addColumn<double>("distance");
    QTest::addColumn<double>("expected");
    QTest::newRow("0.5 cm at 20 cm: 5e-4 below R^2 / 4 D^2") << 0.5 << 20.0 << 0.5 * (1 - 20 / std::sqrt(400.25));
    QTest::newRow("R/D 0.4: 12 % below R^2 / 4 D^2") << 0.4 << 1.0 << 0.5 * (1 - 1 / std::sqrt(1.16));
    QTest::newRow("R/D 0.5: 16 % below") << 1.0 << 2.0 << 0.5 * (1 - 2 / std::sqrt(5.0));
    QTest::newRow("R/D 1: an eighth of a sphere less") << 1.0 << 1.0 << 0.5 * (1 - std::sqrt(0.5));
    QTest::newRow("D << R: just below half the sphere") << 1.0 << 0.1 << 0.5 * (1 - 0.1 / std::sqrt(1.01));
    QTest::newRow("touching: half") << 1.0 << 1e-12 << 0.5;
    QTest::newRow("no detector") << 0.0 << 20.0 << 0.0;
    QTest::newRow("distance 0 (refused as an input)") << 0.5 << 0.0 << 0.0;
    QTest::newRow("behind the sample") << 0.5 << -1.0 << 0.0;
}

void TestFluoPath::solidAngle()
{
    QFETCH(double, radius);
    QFETCH(double, distance);
    QFETCH(double, expected);
    const double got = solidAngleFraction(radius, distance);
    QVERIFY2(qAbs(got - expected) <= 1e-9 * expected, qPrintable(QString::number(got, 'g', 17)));
    QVERIFY(got >= 0 && got <= 0.5);
}

void TestFluoPath::columnAmounts_data()
{
    QTest::addColumn<double>("airMm");
    QTest::addColumn<double>("filter1Mm");
    QTest::addColumn<double>("filter2Mm");
    QTest::addColumn<double>("expectedAir");
    QTest::addColumn<double>("expectedFilter1");

    // 15 cm at 1.293 mg/cm3 is 19.395 mg/cm2 of air, in moles of its formula.
    const double air150 = 15 * 0.001293 / air.molarMass();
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
    QCOMPARE(p.solidAngleFraction, solidAngleFraction(0.5, 20));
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

void TestFluoPath::dryAir()
{
    // By weight, as NIST's "Air, Dry (near sea level)": N 75.5 %, O 23.2 %,
    // Ar 1.28 %, C 0.0124 %. Taking the molecule shares N2 78.1 %, O2 20.9 %,
    // Ar 0.93 % as atoms would make it 2.5 % argon.
    const std::pair<const char *, double> expected[] = {{"N", 0.755267}, {"O", 0.231781}, {"Ar", 0.012827},
                                                        {"C", 0.000124}};
    QCOMPARE(air.terms.size(), std::size(expected));
    QVERIFY(air.valid);
    for (const auto &[symbol, share] : expected) {
        double got = -1;
        for (const CompositionTerm &t : air.terms)
            if (t.symbol == QLatin1String(symbol))
                got = t.amount * weight(symbol) / air.molarMass();
        QVERIFY2(qAbs(got - share) <= 1e-5 * share, symbol);
    }
    QCOMPARE(airCompositionText(), QStringLiteral("N 75.5 O 23.2 Ar 1.28 C 0.0124 wt%"));
}

void TestFluoPath::airTransmission_data()
{
    // xraylib 4.1 CS_Total (cm2/g) of the NIST weight fractions above at each
    // line, through 150 mm at 1.293 mg/cm3: exp(-mu/rho 0.019395). The atom
    // mixture would let through 23 % less K Ka, 12 % less Ti Ka, 5 % less Fe Ka.
    QTest::addColumn<double>("energy");
    QTest::addColumn<double>("massAttenuation");
    QTest::newRow("Si Ka") << 1.7400 << 785.038;
    QTest::newRow("K Ka") << 3.3138 << 134.603;
    QTest::newRow("Ca Ka") << 3.6917 << 98.419;
    QTest::newRow("Ti Ka") << 4.5109 << 54.6542;
    QTest::newRow("Cr Ka") << 5.4147 << 31.7772;
    QTest::newRow("Fe Ka") << 6.4039 << 19.2709;
    QTest::newRow("Cu Ka") << 8.0478 << 9.74418;
    QTest::newRow("Mo Ka") << 17.479 << 1.08018;
}

void TestFluoPath::airTransmission()
{
    QFETCH(double, energy);
    QFETCH(double, massAttenuation);
    FluoFields f = defaultFields();
    const DetectionPath p = detectionPath(f, air, aluminium, noFilter);
    const double expected = std::exp(-massAttenuation * 0.001293 * 15);
    const double got = pathTransmission(p, energy);
    // Our absorption tables follow xraylib to a few 0.1 %; through mu t 15
    // at Si Ka that is some per cent of the little that passes.
    const double tolerance = 2e-3 * std::max(1.0, -std::log(expected));
    QVERIFY2(qAbs(got / expected - 1) < tolerance, qPrintable(QStringLiteral("%1 vs %2").arg(got).arg(expected)));
}

void TestFluoPath::angles_data()
{
    // Beam and detector at phi and theta to the surface, against both along
    // the normal: a thin layer gains 1 / sin phi of path, less what the
    // slanted paths absorb; a thick one sees mu(E0) + mu(E) sin phi / sin theta.
    QTest::addColumn<bool>("thin");
    QTest::addColumn<double>("incidence");
    QTest::addColumn<double>("exit");
    QTest::addColumn<double>("reference"); // PyMca's ratio, where we have one
    QTest::newRow("200 nm Ni, 45/45 (PyMca 1.40)") << true << 45.0 << 45.0 << 1.40;
    QTest::newRow("200 nm Ni, 10/80 (PyMca 5.3)") << true << 10.0 << 80.0 << 5.3;
    QTest::newRow("200 nm Ni, 80/10") << true << 80.0 << 10.0 << 0.0;
    QTest::newRow("200 nm Ni, 90/90") << true << 90.0 << 90.0 << 1.0;
    QTest::newRow("1 mm Fe2O3 tablet, 45/45") << false << 45.0 << 45.0 << 0.0;
    QTest::newRow("1 mm Fe2O3 tablet, 10/80") << false << 10.0 << 80.0 << 0.0;
    QTest::newRow("1 mm Fe2O3 tablet, 80/10") << false << 80.0 << 10.0 << 0.0;
    QTest::newRow("beam along the surface: nothing") << false << 0.0 << 45.0 << 0.0;
    QTest::newRow("detector behind the surface: nothing") << true << 45.0 << -10.0 << 0.0;
}

void TestFluoPath::angles()
{
    QFETCH(bool, thin);
    QFETCH(double, incidence);
    QFETCH(double, exit);
    QFETCH(double, reference);
    // Ni Ka1 of 200 nm Ni (8.9 g/cm3) at 10 keV, or Fe Ka1 of 10 mg Fe2O3 in
    // 100 mg cellulose pressed to 7 mm x 1 mm.
    const Composition target = composition(db, thin ? "Ni" : "Fe2O3");
    const Composition binder = composition(db, "C6H10O5");
    const double n = thin ? 8.9 * 2e-5 / weight("Ni") : 0.010 / target.molarMass() / (M_PI * 0.35 * 0.35);
    const double r = thin ? 0 : (0.1 / binder.molarMass()) / (0.010 / target.molarMass());
    const double t = thin ? 2e-5 : 0.1;
    const double line = thin ? 7.478 : 6.4039;
    const FluoSample sample{&target, &binder, n, r, t};
    auto intensity = [&](double in, double out) {
        FluoFields f = defaultFields();
        f.incidenceDeg = in;
        f.exitDeg = out;
        const FluoSetup s = makeFluoSetup(f, sample, detectionPath(f, air, aluminium, noFilter));
        return ::lineIntensity(s, line, 0.3, target.edgeJump(10, 0, 0), false);
    };
    const double normal = intensity(90, 90);
    QVERIFY(normal > 0);
    const double got = intensity(incidence, exit) / normal;
    const double sinIn = std::sin(incidence * M_PI / 180), sinOut = std::sin(exit * M_PI / 180);
    auto muT = [&](double e) { return n * (target.absorption(e) + r * binder.absorption(e)); };
    double expected = 0;
    if (sinIn > 1e-9 && sinOut > 1e-9) {
        const double a = muT(10) / sinIn + muT(line) / sinOut, a90 = muT(10) + muT(line);
        expected = (1 - std::exp(-a)) / (a * sinIn) / ((1 - std::exp(-a90)) / a90);
    }
    QVERIFY2(qAbs(got - expected) <= 1e-9 * expected, qPrintable(QStringLiteral("%1 vs %2").arg(got).arg(expected)));
    if (reference > 0)
        QVERIFY2(qAbs(got / reference - 1) < 0.02, qPrintable(QString::number(got)));
    // The tablet (mu t 9 along the normal) is thick: the ratio is
    // (mu0 + mu) / (mu0 + mu sin phi / sin theta) to within exp(-9).
    if (!thin && expected > 0)
        QVERIFY(qAbs(got * (muT(10) + muT(line) * sinIn / sinOut) / (muT(10) + muT(line)) - 1) < 1e-3);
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
    m.omega = discFraction(0.5, 20);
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
