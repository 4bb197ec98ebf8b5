// The tablet arithmetic without a window: weights, ratios, thickness; a
// film's two layers.
#include "absorption/sample.h"

#include <QtTest>

#include <cmath>

namespace {
// Molar masses of Fe2O3 and BN from classic atomic weights.
constexpr double kMt = 2 * 55.847 + 3 * 15.9994;
constexpr double kMb = 10.811 + 14.0067;

SampleState defaults()
{
    SampleState s;
    s.tgtWeight = 0.010;
    s.cylDiam = 0.7;
    s.tgtBndMolR = 100;
    s.tgtBndWtR = 100;
    s.tgtDens = 1;
    s.bndDens = 2.34;
    s.cylThick = 0.1;
    return s;
}

bool close(double a, double b, double rel = 1e-12)
{
    return std::fabs(a - b) <= rel * std::max(std::fabs(a), std::fabs(b));
}
} // namespace

class TestSample : public QObject {
    Q_OBJECT
private slots:
    void area();
    void ratioConversions_data();
    void ratioConversions();
    void pureTargetTablet();
    void weightsFromRatio_data();
    void weightsFromRatio();
    void invalidBinder();
    void binderOfNoWeightTakesNoRoom();
    void binderForWantedMuT();
    void filmLayers_data();
    void filmLayers();
    void filmBaseFromRatio();
    void filmWithoutBase();
};

void TestSample::area()
{
    QCOMPARE(tabletArea(0.7), 3.1415926535 * 0.7 * 0.7 * 0.25);
    QCOMPARE(tabletArea(0), 0.0);
}

void TestSample::ratioConversions_data()
{
    QTest::addColumn<double>("mol");
    QTest::addColumn<QString>("weightText");
    QTest::newRow("50 mol % Fe2O3 in BN") << 50.0 << "86.55";
    QTest::newRow("all target") << 100.0 << "100.00";
    QTest::newRow("no target") << 0.0 << "0.00";
    QTest::newRow("1 mol %") << 1.0 << "6.10";
}

void TestSample::ratioConversions()
{
    QFETCH(double, mol);
    QFETCH(QString, weightText);
    const double wt = molToWeightPercent(mol, kMt, kMb);
    QCOMPARE(QString::number(wt, 'f', 2), weightText);
    QVERIFY(close(weightToMolPercent(wt, kMt, kMb), mol, 1e-12) || (mol == 0 && wt == 0));
}

void TestSample::pureTargetTablet()
{
    // The default 7 mm tablet, 1 mm thick, density 1: 38.5 mg.
    SampleState s = defaults();
    recomputeWeights(s, kMt, kMb);
    QCOMPARE(s.bndPerTgt, 0.0);
    QCOMPARE(s.bndWeight, 0.0);
    QVERIFY(close(s.tgtWeight, s.tgtDens * s.cylThick * tabletArea(0.7)));
    QCOMPARE(QString::number(s.tgtWeight * 1000, 'g', 3), QStringLiteral("38.5"));
    QVERIFY(close(s.tgtPerArea, s.tgtDens / kMt * s.cylThick));
}

void TestSample::weightsFromRatio_data()
{
    QTest::addColumn<double>("mol");
    QTest::addColumn<double>("bndDens");
    QTest::newRow("half and half") << 50.0 << 2.34;
    QTest::newRow("dilute") << 2.5 << 2.34;
    QTest::newRow("dense binder") << 30.0 << 11.3;
}

void TestSample::weightsFromRatio()
{
    QFETCH(double, mol);
    QFETCH(double, bndDens);
    SampleState s = defaults();
    s.tgtBndMolR = mol;
    s.bndDens = bndDens;
    recomputeWeights(s, kMt, kMb);

    // The binder is r formula units per target unit, and the two volumes fill
    // the tablet exactly.
    const double r = (100 - mol) / mol;
    QVERIFY(close(s.bndPerTgt, r));
    QVERIFY(close(s.bndWeight / kMb, r * s.tgtWeight / kMt));
    QVERIFY(close(s.tgtWeight / s.tgtDens + s.bndWeight / s.bndDens,
                  tabletArea(s.cylDiam) * s.cylThick, 1e-12));

    // Going back from the weights gives the same sample.
    SampleState back = s;
    back.cylThick = 0;
    back.tgtBndMolR = back.tgtBndWtR = back.tgtPerArea = back.bndPerTgt = 0;
    const double volume = recomputeFromWeights(back, kMt, kMb, true);
    QVERIFY(close(back.cylThick, s.cylThick, 1e-12));
    QVERIFY(close(back.tgtBndMolR, mol, 1e-12));
    QVERIFY(close(back.tgtBndWtR, molToWeightPercent(mol, kMt, kMb), 1e-12));
    QVERIFY(close(back.tgtPerArea, s.tgtPerArea, 1e-12));
    QVERIFY(close(back.bndPerTgt, r, 1e-12));
    QVERIFY(close(volume, tabletArea(s.cylDiam) * s.cylThick, 1e-12));
}

void TestSample::invalidBinder()
{
    SampleState s = defaults();
    s.tgtBndMolR = 50;
    recomputeWeights(s, kMt, 0); // an invalid binder has no molar mass
    QCOMPARE(s.bndWeight, 0.0);
    QVERIFY(close(s.tgtWeight, s.tgtDens * s.cylThick * tabletArea(0.7)));

    // Whatever the binder field says, an invalid binder weighs nothing.
    s.bndWeight = 0.5;
    recomputeFromWeights(s, kMt, 0, false);
    QCOMPARE(s.bndPerTgt, 0.0);
    QCOMPARE(s.tgtBndMolR, 100.0);
    QCOMPARE(s.tgtBndWtR, 100.0);
    QVERIFY(close(s.cylThick, s.tgtWeight / s.tgtDens / tabletArea(0.7)));
}

void TestSample::binderOfNoWeightTakesNoRoom()
{
    // A film without a base: the base's density may be 0 or unknown.
    SampleState s = defaults();
    s.bndDens = 0;
    s.bndWeight = 0;
    recomputeFromWeights(s, kMt, kMb, true);
    QVERIFY(std::isfinite(s.cylThick));
    QVERIFY(close(s.cylThick, s.tgtWeight / s.tgtDens / tabletArea(0.7)));
}

void TestSample::binderForWantedMuT()
{
    // N (mu_t + r mu_b) = wanted.
    const double n = 2e-4, muT = 5000, muB = 300;
    const double r = binderForMuT(2.5, n, muT, muB);
    QVERIFY(close(n * (muT + r * muB), 2.5));
    QVERIFY(binderForMuT(0.5, n, muT, muB) < 0); // the target alone gives 1
}

void TestSample::filmLayers_data()
{
    QTest::addColumn<double>("filmCm");
    QTest::addColumn<double>("baseCm");
    QTest::addColumn<double>("baseDens");
    QTest::newRow("200 nm on 0.5 mm") << 2e-5 << 0.05 << 2.33;
    QTest::newRow("1 um on a 25 um foil") << 1e-4 << 0.0025 << 1.42;
    QTest::newRow("no base") << 2e-5 << 0.0 << 2.33;
}

void TestSample::filmLayers()
{
    QFETCH(double, filmCm);
    QFETCH(double, baseCm);
    QFETCH(double, baseDens);
    SampleState s = defaults();
    s.film = true;
    s.tgtDens = 5.24;
    s.bndDens = baseDens;
    s.cylThick = filmCm;
    s.baseThick = baseCm;
    s.tgtBndMolR = 37; // a film's ratio follows its layers
    recomputeWeights(s, kMt, kMb);

    // Each layer at its own density; neither is diluted by the other.
    const double area = tabletArea(0.7);
    QVERIFY(close(s.tgtWeight, 5.24 * filmCm * area));
    QVERIFY(close(s.bndWeight, baseDens * baseCm * area) || (baseCm == 0 && s.bndWeight == 0));
    QCOMPARE(s.cylThick, filmCm);
    QCOMPARE(s.baseThick, baseCm);
    QVERIFY(close(s.tgtPerArea, 5.24 * filmCm / kMt));
    // N (mu_t + r mu_b) is the two layers' mu t: N r is the base's moles per cm2.
    QVERIFY(close(s.tgtPerArea * s.bndPerTgt, baseDens * baseCm / kMb) || (baseCm == 0 && s.bndPerTgt == 0));
    QVERIFY(close(s.tgtBndWtR, s.tgtWeight / (s.tgtWeight + s.bndWeight) * 100));
    const double filmMoles = s.tgtWeight / kMt, baseMoles = s.bndWeight / kMb;
    QVERIFY(close(s.tgtBndMolR, filmMoles / (filmMoles + baseMoles) * 100));

    // A base weight typed keeps the film as it is, and the reverse.
    SampleState heavier = s;
    heavier.bndWeight = 0.010;
    const double volume = recomputeFromWeights(heavier, kMt, kMb, true);
    QVERIFY(close(heavier.cylThick, filmCm));
    QVERIFY(close(heavier.tgtPerArea, s.tgtPerArea));
    QVERIFY(close(heavier.baseThick, 0.010 / baseDens / area));
    QVERIFY(close(volume, area * (heavier.cylThick + heavier.baseThick)));
    SampleState back = heavier;
    back.cylThick = back.baseThick = 0;
    recomputeFromWeights(back, kMt, kMb, true);
    QVERIFY(close(back.cylThick, heavier.cylThick) && close(back.baseThick, heavier.baseThick));
}

void TestSample::filmBaseFromRatio()
{
    SampleState s = defaults();
    s.film = true;
    s.cylThick = 1e-4;
    s.baseThick = 0.05;
    recomputeWeights(s, kMt, kMb);
    const double film = s.tgtWeight;
    // A typed ratio is met by the base, at the film's weight; the ratio stays as typed.
    s.tgtBndMolR = 20;
    s.tgtBndWtR = molToWeightPercent(20, kMt, kMb);
    recomputeBaseFromRatio(s, kMt, kMb);
    QCOMPARE(s.tgtWeight, film);
    QCOMPARE(s.cylThick, 1e-4);
    QVERIFY(close(s.bndWeight / kMb, 4 * film / kMt));
    QVERIFY(close(s.baseThick, s.bndWeight / s.bndDens / tabletArea(0.7)));
    QCOMPARE(s.tgtBndMolR, 20.0);
    QVERIFY(close(s.bndPerTgt, 4));
}

void TestSample::filmWithoutBase()
{
    // An invalid base (mb 0) weighs nothing and takes no room; a base of no
    // weight takes none whatever its density.
    SampleState s = defaults();
    s.film = true;
    s.baseThick = 0.05;
    recomputeWeights(s, kMt, 0);
    QCOMPARE(s.bndWeight, 0.0);
    QCOMPARE(s.bndPerTgt, 0.0);
    QCOMPARE(s.tgtBndMolR, 100.0);
    s.bndDens = 0;
    const double volume = recomputeFromWeights(s, kMt, kMb, true);
    QCOMPARE(volume, tabletArea(0.7) * s.cylThick);
    QCOMPARE(s.baseThick, 0.0);
}

QTEST_GUILESS_MAIN(TestSample)
#include "test_sample.moc"
