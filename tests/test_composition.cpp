// Materials: molar mass, absorption by edge region, and edge jumps, checked
// against values worked out here from the fixture rows' own numbers.
#include "tests/compositions.h"
#include "absorption/composition.h"

#include "fixturedb.h"

#include <QtTest>

#include <cmath>

namespace {

// Element rows: symbol, Z, weight, then for K, LI, LII, LIII, MI the edge
// (keV), its wavelength (not read), C and D of the region above it.
const QByteArrayList kRows = {
    "Fe,26,55.847,7.11326288,1.743,126,27.2,0.849,14.6,9.95,0.433,0.722,17.17,=,=,0.709,17.49,=,=,=,=,=,=",
    "H,1,1.00794,=,=,0.0127,0.00000466,=,=,=,=,=,=,=,=,=,=,=,=,=,=,=,=",
    "Pb,82,207.2,88.054,0.1408,=,=,15.864,0.7815,570,333,15.203,0.815,484,244,13.03,0.9503,287,104,"
    "3.8507,3.2176,94.1,20",
    "O,8,15.9994,0.532,23.3,3.5,0.02,0.0285,435,0.1,0.0001,=,=,=,=,=,=,=,=,=,=,=,=",
    "Si,14,28.0855,1.839,6.74,60,6,0.1497,82.8,1,0.01,0.0996,124,=,=,0.0992,125,=,=,=,=,=,=",
};

double lambda(double e)
{
    return 12.3984172 / e;
}

// C lambda^3 - D lambda^4 with the numbers of a fixture row.
double mu(double c, double d, double e)
{
    const double l = lambda(e);
    return c * l * l * l - d * l * l * l * l;
}

} // namespace

class TestComposition : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void molarMass_data();
    void molarMass();
    void absorptionByRegion_data();
    void absorptionByRegion();
    void ironAtEightKeV();
    void edgeJump_data();
    void edgeJump();
    void outOfRangeIndices();
    void buildAndAddTerm();
    void termsSurviveDatabaseGrowth();

private:
    XrayDatabase db;
};

void TestComposition::initTestCase()
{
    QVERIFY(loadFixture(db, kRows));
}

void TestComposition::molarMass_data()
{
    QTest::addColumn<QString>("formula");
    QTest::addColumn<double>("expected");
    QTest::newRow("Fe2O3") << "Fe2O3" << 2 * 55.847 + 3 * 15.9994;
    QTest::newRow("weight groups sum to their weights") << "[Fe2O3]30[SiO2]70" << 100.0;
    QTest::newRow("error gives nothing") << "Fe(" << 0.0;
}

void TestComposition::molarMass()
{
    QFETCH(QString, formula);
    QFETCH(double, expected);
    Composition c;
    c.buildFromFormula(formula, db);
    QVERIFY(std::fabs(c.molarMass() - expected) < 1e-9 * std::max(1.0, expected));
}

void TestComposition::absorptionByRegion_data()
{
    QTest::addColumn<QString>("formula");
    QTest::addColumn<double>("energy");
    QTest::addColumn<double>("expected");

    const double fe = 55.847, pb = 207.2;
    QTest::newRow("Fe above K") << "Fe" << 8.0 << fe * mu(126, 27.2, 8.0);
    QTest::newRow("Fe exactly at K is below it") << "Fe" << 7.11326288 << fe * mu(9.95, 0.433, 7.11326288);
    QTest::newRow("Fe above LI") << "Fe" << 2.0 << fe * mu(9.95, 0.433, 2.0);
    QTest::newRow("Fe region without coefficients, no fall-through") << "Fe" << 0.8 << 0.0;
    QTest::newRow("Fe below LIII: absent MI edge, no coefficients") << "Fe" << 0.5 << 0.0;
    QTest::newRow("H without K edge uses K coefficients") << "H" << 10.0
                                                         << 1.00794 * mu(0.0127, 0.00000466, 10.0);
    QTest::newRow("H at a very low energy") << "H" << 0.01 << 1.00794 * mu(0.0127, 0.00000466, 0.01);
    QTest::newRow("Pb below all five edges") << "Pb" << 3.0 << 0.0;
    QTest::newRow("Pb above MI") << "Pb" << 5.0 << pb * mu(94.1, 20, 5.0);
    QTest::newRow("Pb exactly at LIII") << "Pb" << 13.03 << pb * mu(94.1, 20, 13.03);
    QTest::newRow("Pb above LIII") << "Pb" << 14.0 << pb * mu(287, 104, 14.0);
    QTest::newRow("Pb above LII") << "Pb" << 15.5 << pb * mu(484, 244, 15.5);
    QTest::newRow("Pb above LI") << "Pb" << 20.0 << pb * mu(570, 333, 20.0);
    QTest::newRow("Pb above K: no coefficients") << "Pb" << 90.0 << 0.0;
    QTest::newRow("Fe2O3 sums its terms") << "Fe2O3" << 8.0
                                         << 2 * fe * mu(126, 27.2, 8.0) + 3 * 15.9994 * mu(3.5, 0.02, 8.0);
    QTest::newRow("formula with an error") << "Fe2O3)" << 8.0 << 0.0;
    QTest::newRow("zero energy") << "H" << 0.0 << 0.0;
    QTest::newRow("negative energy") << "H" << -1.0 << 0.0;
}

void TestComposition::absorptionByRegion()
{
    QFETCH(QString, formula);
    QFETCH(double, energy);
    QFETCH(double, expected);
    Composition c;
    c.buildFromFormula(formula, db);
    const double got = c.absorption(energy);
    QVERIFY2(std::isfinite(got), qPrintable(QString::number(got)));
    QVERIFY2(std::fabs(got - expected) <= 1e-12 * std::fabs(expected),
             qPrintable(QStringLiteral("%1 vs %2").arg(got, 0, 'g', 17).arg(expected, 0, 'g', 17)));
    double sum = 0;
    for (int i = 0; i < int(c.terms.size()); ++i)
        sum += c.elementAbsorption(energy, i);
    QVERIFY(std::fabs(sum - got) <= 1e-12 * std::fabs(got));
}

void TestComposition::ironAtEightKeV()
{
    // A classic check: lambda about 1.55 angstrom, about 312 cm2/g, and one
    // mole of iron about 17 400 cm2.
    const Composition fe = composition(db, "Fe");
    QVERIFY(std::fabs(lambda(8.0) - 1.55) < 0.005);
    QVERIFY(std::fabs(fe.absorption(8.0) / 55.847 - 312) < 2);
    QVERIFY(std::fabs(fe.absorption(8.0) - 17400) < 100);
}

void TestComposition::edgeJump_data()
{
    QTest::addColumn<QString>("formula");
    QTest::addColumn<double>("energy");
    QTest::addColumn<int>("term");
    QTest::addColumn<int>("edge");
    QTest::addColumn<double>("expected");

    const double fe = 55.847, pb = 207.2;
    QTest::newRow("Fe K above the edge") << "Fe" << 8.0 << 0 << 0
                                         << fe * (mu(126, 27.2, 8.0) - mu(9.95, 0.433, 8.0));
    QTest::newRow("Fe K exactly at the edge") << "Fe" << 7.11326288 << 0 << 0 << 0.0;
    QTest::newRow("Fe K below the edge") << "Fe" << 7.0 << 0 << 0 << 0.0;
    QTest::newRow("Fe LI: next region has no coefficients") << "Fe" << 1.0 << 0 << 1
                                                            << fe * mu(9.95, 0.433, 1.0);
    QTest::newRow("Fe LII: no coefficients either side") << "Fe" << 0.8 << 0 << 2 << 0.0;
    QTest::newRow("Pb LI") << "Pb" << 16.0 << 0 << 1 << pb * (mu(570, 333, 16.0) - mu(484, 244, 16.0));
    QTest::newRow("Pb LIII") << "Pb" << 14.0 << 0 << 3 << pb * (mu(287, 104, 14.0) - mu(94.1, 20, 14.0));
    QTest::newRow("Pb LIII well above LII still subtracts MI") << "Pb" << 20.0 << 0 << 3
                                                               << pb * (mu(287, 104, 20.0) - mu(94.1, 20, 20.0));
    QTest::newRow("Pb MI never subtracts") << "Pb" << 5.0 << 0 << 4 << pb * mu(94.1, 20, 5.0);
    QTest::newRow("Pb K: no coefficients above, LI subtracted") << "Pb" << 90.0 << 0 << 0
                                                                << -pb * mu(570, 333, 90.0);
    QTest::newRow("second term of Fe2O3") << "Fe2O3" << 8.0 << 1 << 0
                                          << 3 * 15.9994 * (mu(3.5, 0.02, 8.0) - mu(0.1, 0.0001, 8.0));
    QTest::newRow("edge index 5") << "Fe" << 8.0 << 0 << 5 << 0.0;
    QTest::newRow("negative edge index") << "Fe" << 8.0 << 0 << -1 << 0.0;
    QTest::newRow("term beyond the list") << "Fe" << 8.0 << 1 << 0 << 0.0;
    QTest::newRow("negative term") << "Fe" << 8.0 << -1 << 0 << 0.0;
}

void TestComposition::edgeJump()
{
    QFETCH(QString, formula);
    QFETCH(double, energy);
    QFETCH(int, term);
    QFETCH(int, edge);
    QFETCH(double, expected);
    Composition c;
    c.buildFromFormula(formula, db);
    const double got = c.edgeJump(energy, term, edge);
    QVERIFY2(std::fabs(got - expected) <= 1e-12 * std::fabs(expected),
             qPrintable(QStringLiteral("%1 vs %2").arg(got, 0, 'g', 17).arg(expected, 0, 'g', 17)));
}

void TestComposition::outOfRangeIndices()
{
    const Composition fe = composition(db, "Fe");
    QCOMPARE(fe.elementAbsorption(8.0, 1), 0.0);
    QCOMPARE(fe.elementAbsorption(8.0, -1), 0.0);
    const Composition none;
    QCOMPARE(none.absorption(8.0), 0.0);
    QCOMPARE(none.molarMass(), 0.0);
}

void TestComposition::buildAndAddTerm()
{
    Composition c;
    QCOMPARE(c.valid, false);
    QCOMPARE(c.buildFromFormula(QStringLiteral("Fe2O3"), db), QStringLiteral("Fe2 O3 "));
    QVERIFY(c.valid);
    QCOMPARE(int(c.terms.size()), 2);
    QCOMPARE(c.terms[0].element, &db.elementsBySymbol.at(QStringLiteral("Fe")));

    // An error empties the composition; the message is what the parser said.
    QCOMPARE(c.buildFromFormula(QStringLiteral("Fe(O"), db), QStringLiteral("Brackets do not match: 1 \"(\" not closed"));
    QVERIFY(!c.valid);
    QVERIFY(c.terms.empty());
    QCOMPARE(c.buildFromFormula(QStringLiteral("Fe0"), db), QStringLiteral("No amount above 0"));
    QVERIFY(!c.valid);

    // Built term by term, the flag stays for the builder to set.
    Composition air;
    air.addTerm(QStringLiteral("O"), db.elementsBySymbol.at(QStringLiteral("O")), 0.20948);
    QVERIFY(!air.valid);
    QCOMPARE(air.molarMass(), 0.20948 * 15.9994);
}

void TestComposition::termsSurviveDatabaseGrowth()
{
    const Composition fe2o3 = composition(db, "Fe2O3");
    const double before = fe2o3.absorption(8.0);
    // Lookups of absent keys add records; stored ones must not move.
    for (int i = 0; i < 5000; ++i)
        db.elementsBySymbol[QStringLiteral("Q%1").arg(i)];
    QCOMPARE(fe2o3.absorption(8.0), before);
}

QTEST_GUILESS_MAIN(TestComposition)
#include "test_composition.moc"
