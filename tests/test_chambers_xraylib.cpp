// The chambers' gases against xraylib alone: photoabsorption, Compton and
// total cross sections of every gas sampled evenly in log E over 1-150 keV,
// and the worked example (N2, 20 cm, 10 keV, 1 atm, 0 C, 1.25 V at 1 uA/V)
// derived from xraylib's cross sections and the ideal-gas law.
#include "chambers/gasmixture.h"
#include "chambers/ionchamber.h"
#include "document/results.h"
#include "document/sampledocument.h"
#include "fluorescence/detectionpath.h"
#include "refdata/resources.h"
#include "refdata/xraydatabase.h"

#include <xraylib.h>

#include <QtTest>

#include <cmath>

class TestChambersXraylib : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void crossSections_data();
    void crossSections();
    void workedExample();
    void airToTheDetector_data();
    void airToTheDetector();

private:
    XrayDatabase db;
};

namespace {
// Per molecule (cm2) from xraylib's cm2/g of each atom.
struct Reference {
    double photo = 0, compton = 0, total = 0;
};

Reference reference(Gas g, double energyKeV)
{
    Reference r;
    for (const GasAtom &a : gasAtoms(g)) {
        const int z = SymbolToAtomicNumber(a.symbol, nullptr);
        const double perAtom = AtomicWeight(z, nullptr) / 6.02214076e23;
        r.photo += a.count * CS_Photo(z, energyKeV, nullptr) * perAtom;
        r.compton += a.count * CS_Compt(z, energyKeV, nullptr) * perAtom;
        r.total += a.count * CS_Total(z, energyKeV, nullptr) * perAtom;
    }
    return r;
}
} // namespace

void TestChambersXraylib::initTestCase()
{
    initNorvexResources();
    db.load();
}

void TestChambersXraylib::crossSections_data()
{
    QTest::addColumn<int>("gas");
    QTest::addColumn<double>("energyKeV");
    constexpr int kPoints = 24;
    for (Gas g : kGases)
        for (int i = 0; i < kPoints; ++i) {
            const double e = std::exp(std::log(1.0) + (std::log(150.0) - std::log(1.0)) * i / (kPoints - 1));
            QTest::addRow("%s %.3g keV", qPrintable(gasName(g)), e) << int(g) << e;
        }
}

// Photo and total as the shipped fits hold them; Compton integrated from
// S(x), which xraylib tabulates apart from its cross section.
void TestChambersXraylib::crossSections()
{
    QFETCH(int, gas);
    QFETCH(double, energyKeV);
    const GasCoefficients ours = gasCoefficients(db, energyKeV)[size_t(gas)];
    const Reference ref = reference(Gas(gas), energyKeV);
    auto off = [](double a, double b) { return std::fabs(a / b - 1); };
    QVERIFY2(off(ours.photo, ref.photo) < 0.005, qPrintable(QStringLiteral("photo %1 against %2").arg(ours.photo).arg(ref.photo)));
    QVERIFY2(off(ours.total, ref.total) < 0.005, qPrintable(QStringLiteral("total %1 against %2").arg(ours.total).arg(ref.total)));
    QVERIFY2(off(ours.compton, ref.compton) < 0.012,
             qPrintable(QStringLiteral("Compton %1 against %2").arg(ours.compton).arg(ref.compton)));
}

void TestChambersXraylib::workedExample()
{
    // n = P/kT, 2 N per molecule; the photons removed parted by each
    // process's share of CS_Total.
    const double n = 101325 / (1.380649e-23 * 273.15) * 1e-6;
    const double rho = n * 2 * AtomicWeight(7, nullptr) / 6.02214076e23;
    const double total = CS_Total(7, 10, nullptr), photo = CS_Photo(7, 10, nullptr), compton = CS_Compt(7, 10, nullptr);
    const double transmitted = std::exp(-total * rho * 20);
    const double removed = 1 - transmitted;
    const double deposited = removed * (photo * 10 + compton * 10 / (1 + 510.99895 / 10)) / total; // keV per photon
    const double flux = 1.25e-6 * 34.8 / (1.602176634e-19 * 1000 * deposited);
    QVERIFY(std::fabs(transmitted - 0.9076) < 5e-5);

    GasMixture n2;
    QString error;
    QVERIFY(parseGasMixture(QStringLiteral("N2"), n2, error));
    const ChamberAbsorption a = chamberAbsorption(gasCoefficients(db, 10), n2, 20, 1, 273.15);
    const double ours = fluxFromCurrent(1.25e-6, a, 10, gasWEv(Gas::N2));
    QVERIFY2(std::fabs(a.transmitted - transmitted) < 1e-4,
             qPrintable(QStringLiteral("%1 against %2").arg(a.transmitted).arg(transmitted)));
    // The table's N weighs 14.01 against xraylib's 14.0067.
    QVERIFY2(std::fabs(ours / flux - 1) < 0.003, qPrintable(QStringLiteral("%1 against %2").arg(ours).arg(flux)));
}

void TestChambersXraylib::airToTheDetector_data()
{
    QTest::addColumn<int>("z");
    QTest::addColumn<int>("line");
    QTest::addColumn<QString>("temperatureK"); // as typed; empty: the form's
    QTest::addColumn<QString>("pressureAtm");
    // Light lines, where 150 mm of air takes most: at 0 C instead of 295 K
    // K Ka would come out 18 % low, Pb Ma 38 %.
    QTest::newRow("K Ka, the form's air") << 19 << int(KA1_LINE) << QString() << QString();
    QTest::newRow("Ca Ka, the form's air") << 20 << int(KA1_LINE) << QString() << QString();
    QTest::newRow("Pb Ma, the form's air") << 82 << int(MA1_LINE) << QString() << QString();
    QTest::newRow("K Ka, 0 C") << 19 << int(KA1_LINE) << "273.15" << QString();
    QTest::newRow("Ca Ka, 0 C") << 20 << int(KA1_LINE) << "273.15" << QString();
    QTest::newRow("Pb Ma, 0 C") << 82 << int(MA1_LINE) << "273.15" << QString();
    QTest::newRow("K Ka, warm and thin") << 19 << int(KA1_LINE) << "320" << "0.8";
}

// The air between sample and detector is the chambers' air, at their
// temperature and pressure: xraylib's dry air (NIST, by weight) through the
// form's 150 mm, at the ideal-gas density of its molecules.
void TestChambersXraylib::airToTheDetector()
{
    QFETCH(int, z);
    QFETCH(int, line);
    QFETCH(QString, temperatureK);
    QFETCH(QString, pressureAtm);
    SampleDocument doc(db, nullptr);
    QString error;
    if (!temperatureK.isEmpty())
        QVERIFY2(doc.set(QStringLiteral("chamber_temperature_k"), temperatureK, &error), qPrintable(error));
    if (!pressureAtm.isEmpty())
        QVERIFY2(doc.set(QStringLiteral("chamber_pressure_atm"), pressureAtm, &error), qPrintable(error));
    const double t = temperatureK.isEmpty() ? 295 : temperatureK.toDouble();
    const double p = pressureAtm.isEmpty() ? 1 : pressureAtm.toDouble();
    QCOMPARE(doc.inputs().chamberTemperatureK, t);
    QCOMPARE(doc.inputs().chamberPressureAtm, p);
    QCOMPARE(doc.inputs().airMm, 150.0);

    // N2 0.7808, O2 0.2095, Ar 0.0093, CO2 0.0004 by mole: 28.96 g/mol.
    const double molar = 0.7808 * 2 * AtomicWeight(7, nullptr) + 0.2095 * 2 * AtomicWeight(8, nullptr)
        + 0.0093 * AtomicWeight(18, nullptr) + 0.0004 * (AtomicWeight(6, nullptr) + 2 * AtomicWeight(8, nullptr));
    const double rho = p * 101325 * molar / (8.314462618 * t) * 1e-6;
    const double energy = LineEnergy(z, line, nullptr);
    const double expected = std::exp(-CS_Total_CP("Air, Dry (near sea level)", energy, nullptr) * rho * 15);

    const DetectionPath &path = doc.results().fluo.path;
    QVERIFY2(std::fabs(path.airDensity / rho - 1) < 1e-3,
             qPrintable(QStringLiteral("%1 against %2 g/cm3").arg(path.airDensity).arg(rho)));
    // The form's Al filter is 0 mm thick: the path is the air alone.
    const double got = pathTransmission(path, energy);
    QVERIFY2(std::fabs(got / expected - 1) < 5e-3,
             qPrintable(QStringLiteral("%1 against %2 at %3 keV").arg(got).arg(expected).arg(energy)));
    qInfo("%s: %.5g (xraylib %.5g) at %.4f keV", QTest::currentDataTag(), got, expected, energy);
}

QTEST_GUILESS_MAIN(TestChambersXraylib)
#include "test_chambers_xraylib.moc"
