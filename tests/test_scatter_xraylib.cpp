// The detector spectrum's scatter peaks, detector efficiency and escape
// fractions against references worked out from xraylib alone, and the
// efficiency and escape as they multiply a line.
#include "document/sampledocument.h"
#include "refdata/denstable.h"
#include "absorption/samplecalculator.h"
#include "document/samplefile.h"
#include "refdata/resources.h"
#include "fluorescence/fluocalculator.h"
#include "refdata/scattering.h"
#include "refdata/xraydatabase.h"
#include "tools/scattercheck.h"

#include <xraylib.h>

#include <QtTest>

#include <cmath>

class TestScatterXraylib : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void againstXraylib_data();
    void againstXraylib();
    void detectorMultipliesLines();
    void scatteringFunctions_data();
    void scatteringFunctions();

private:
    XrayDatabase db;
};

void TestScatterXraylib::initTestCase()
{
    initNorvexResources();
    db.load();
}

void TestScatterXraylib::againstXraylib_data()
{
    QTest::addColumn<double>("ours");
    QTest::addColumn<double>("reference");
    QTest::addColumn<double>("goal");
    for (const refgen::CheckRow &r : refgen::scatterCheck(db))
        QTest::newRow((r.sample + ": " + r.quantity).c_str()) << r.ours << r.reference << r.goal;
}

void TestScatterXraylib::againstXraylib()
{
    QFETCH(double, ours);
    QFETCH(double, reference);
    QFETCH(double, goal);
    QVERIFY(reference > 0);
    QVERIFY2(std::fabs(ours / reference - 1) <= goal,
             qPrintable(QStringLiteral("%1 against %2").arg(ours).arg(reference)));
}

void TestScatterXraylib::detectorMultipliesLines()
{
    // Fe Ka1 of Fe2O3 in BN with the default detector, against the same line
    // with an ideal one: Be and Si absorption and Si K escape, from xraylib.
    SampleInputs in;
    in.target = QStringLiteral("Fe2O3");
    in.targetMg = 10;
    in.binderMg = 100;
    in.given = {QStringLiteral("target"), QStringLiteral("target_mg"), QStringLiteral("binder_mg")};
    const DensTable densities;
    SampleDocument doc(db, &densities);
    doc.load(in);
    const FluoCalculator &fluo = doc.fluorescence();
    const FluoSetup real = doc.results().fluo;
    FluoSetup ideal = real;
    ideal.detector = Detector();
    const QStringList names{"Ka2", "Ka1", "Kb", "La2", "La1", "Lb1", "Lb2"};
    LineIntensities a, b;
    computeLineIntensities(real, names, fluo.kYield, fluo.lYield, true, true, a);
    computeLineIntensities(ideal, names, fluo.kYield, fluo.lYield, true, true, b);
    double ka1 = 0, ka1Ideal = 0;
    for (const FluoLine &l : a.table2)
        if (l.symbol == "Fe" && l.name == "Ka1")
            ka1 = l.intensity;
    for (const FluoLine &l : b.table2)
        if (l.symbol == "Fe" && l.name == "Ka1")
            ka1Ideal = l.intensity;
    const double e = LineEnergy(26, KL3_LINE, nullptr);
    const double efficiency = refgen::referenceEfficiency(14, e);
    const double escape = refgen::referenceEscape(14, KL1_LINE, KL3_LINE, 1.0, e);
    QVERIFY(ka1 > 0 && ka1Ideal > 0);
    QVERIFY2(std::fabs(ka1 / ka1Ideal / (efficiency * (1 - escape)) - 1) < 1e-3,
             qPrintable(QString::number(ka1 / ka1Ideal / (efficiency * (1 - escape)))));
}

void TestScatterXraylib::scatteringFunctions_data()
{
    QTest::addColumn<int>("z");
    for (int z : {1, 4, 6, 7, 8, 14, 26, 28, 32, 47, 56, 64, 82, 92, 98})
        QTest::newRow(qPrintable(QString::number(z))) << z;
}

void TestScatterXraylib::scatteringFunctions()
{
    // F(x) and S(x) as the table interpolates them, against xraylib at 400 x
    // spread evenly in ln x over 0.002 (below the grid's first node) to 30
    // 1/A (180 degrees at 370 keV, its last): within 0.3 % of the value, or
    // of Z / 5 where the value is smaller.
    QFETCH(int, z);
    const ScatteringTable &t = scatteringTable();
    double worstF = 0, worstS = 0;
    for (int i = 0; i < 400; ++i) {
        const double x = 0.002 * std::pow(30 / 0.002, i / 399.0);
        const double f = FF_Rayl(z, x, nullptr), s = SF_Compt(z, x, nullptr);
        worstF = std::max(worstF, std::fabs(t.formFactor(z, x) - f) / std::max(std::fabs(f), 0.2 * z));
        worstS = std::max(worstS, std::fabs(t.incoherent(z, x) - s) / std::max(s, 0.2 * z));
    }
    QVERIFY2(worstF <= 0.003 && worstS <= 0.003,
             qPrintable(QStringLiteral("F %1 %, S %2 %").arg(100 * worstF).arg(100 * worstS)));
    QCOMPARE(t.density(z), ElementDensity(z, nullptr));
}

QTEST_GUILESS_MAIN(TestScatterXraylib)
#include "test_scatter_xraylib.moc"
