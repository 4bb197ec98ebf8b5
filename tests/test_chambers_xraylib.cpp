// The chambers' gases against xraylib alone: photoabsorption, Compton and
// total cross sections of every gas sampled evenly in log E over 1-150 keV,
// and the worked example (N2, 20 cm, 10 keV, 1 atm, 0 C, 1.25 V at 1 uA/V)
// derived from xraylib's cross sections and the ideal-gas law.
#include "chambers/gasmixture.h"
#include "chambers/ionchamber.h"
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

QTEST_GUILESS_MAIN(TestChambersXraylib)
#include "test_chambers_xraylib.moc"
