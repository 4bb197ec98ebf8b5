// The filter advice against xraylib alone: line energies, total attenuation
// (CS_Total) and element densities (ElementDensity) give each advised foil's
// thickness for the contrast and the transmissions of line and elastic peak.
#include "fluorescence/countrate.h"
#include "refdata/resources.h"
#include "refdata/scattering.h"
#include "refdata/xraydatabase.h"

#include <xraylib.h>

#include <QtTest>

#include <cmath>

class TestCountRateXraylib : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void filterAgainstXraylib_data();
    void filterAgainstXraylib();

private:
    XrayDatabase db;
};

void TestCountRateXraylib::initTestCase()
{
    initNorvexResources();
    db.load();
}

void TestCountRateXraylib::filterAgainstXraylib_data()
{
    QTest::addColumn<int>("emitter");
    QTest::addColumn<int>("shell"); // 0 = K (Ka1), 3 = L3 (La1)
    QTest::addColumn<int>("filter");
    QTest::addColumn<double>("contrast");
    QTest::newRow("Ti K, Cs") << 22 << 0 << 55 << 3.0;
    QTest::newRow("Fe K, Mn") << 26 << 0 << 25 << 3.0;
    QTest::newRow("Cu K, Ni, contrast 1") << 29 << 0 << 28 << 1.0;
    QTest::newRow("Zn K, Cu") << 30 << 0 << 29 << 3.0;
    QTest::newRow("As K, Ge, contrast 6") << 33 << 0 << 32 << 6.0;
    QTest::newRow("Sr K, Rb") << 38 << 0 << 37 << 3.0;
    QTest::newRow("Ce L3, La") << 58 << 3 << 57 << 3.0;
}

void TestCountRateXraylib::filterAgainstXraylib()
{
    QFETCH(int, emitter);
    QFETCH(int, shell);
    QFETCH(int, filter);
    QFETCH(double, contrast);
    const double line = LineEnergy(emitter, shell == 0 ? KL3_LINE : L3M5_LINE, nullptr);
    const double e0 = EdgeEnergy(emitter, shell == 0 ? K_SHELL : L3_SHELL, nullptr) + 0.05;
    const double compton = ComptonEnergy(e0, M_PI / 2, nullptr);
    const double rho = ElementDensity(filter, nullptr);
    const double muLine = CS_Total(filter, line, nullptr);
    const double muE0 = CS_Total(filter, e0, nullptr);
    const double t = contrast / ((muE0 - muLine) * rho);
    const FilterSuggestion f = suggestFilter(db, emitter, shell, line, e0, compton, contrast,
                                             [](int z) { return scatteringTable().density(z); });
    QVERIFY(f.valid);
    QCOMPARE(f.z, filter);
    QVERIFY(std::fabs(f.density / rho - 1) < 1e-6);
    // Our cross sections are fits to xraylib's within a few 1e-3.
    auto near = [](double ours, double reference, double goal) {
        return std::fabs(ours / reference - 1) <= goal;
    };
    QVERIFY2(near(f.thicknessUm, t * 1e4, 5e-3), qPrintable(QStringLiteral("%1 um against %2").arg(f.thicknessUm).arg(t * 1e4)));
    QVERIFY2(near(f.lineTransmission, std::exp(-muLine * rho * t), 5e-3), qPrintable(QString::number(f.lineTransmission)));
    QVERIFY2(near(f.elasticTransmission, std::exp(-muE0 * rho * t), 1e-2), qPrintable(QString::number(f.elasticTransmission)));
    QVERIFY2(near(f.comptonTransmission, std::exp(-CS_Total(filter, compton, nullptr) * rho * t), 1e-2),
             qPrintable(QString::number(f.comptonTransmission)));
}

QTEST_GUILESS_MAIN(TestCountRateXraylib)
#include "test_countrate_xraylib.moc"
