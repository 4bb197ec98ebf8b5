// The tablet arithmetic without a window: weights, ratios, thickness.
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

QTEST_GUILESS_MAIN(TestSample)
#include "test_sample.moc"
