// Ion chambers: gas fills as typed, absorption limits worked by hand, the
// current and flux of the worked example, the best mu t against a plain
// numerical maximisation, the gas suggestion and the transmission time model.
#include "chambers/chamberresults.h"
#include "chambers/gasmixture.h"
#include "chambers/ionchamber.h"
#include "chambers/measurement.h"
#include "refdata/resources.h"
#include "refdata/xraydatabase.h"

#include <QtTest>

#include <cmath>
#include <limits>

class TestChambers : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void mixtures_data();
    void mixtures();
    void idealGasDensity();
    void gasesWorkedOutAlone();
    void emptyChamberAbsorbsNothing_data();
    void emptyChamberAbsorbsNothing();
    void longXenonAbsorbsAll();
    void workedExample();
    void resultsFromPlainInputs();
    void badFillNamesItsKey();
    void gainUnits();
    void bestMuTMaximisesSignalToNoise_data();
    void bestMuTMaximisesSignalToNoise();
    void suggestionHitsTheWantedAbsorption_data();
    void suggestionHitsTheWantedAbsorption();
    void secondsPerPoint();
    void recommendation_data();
    void recommendation();

private:
    XrayDatabase db;
};

void TestChambers::initTestCase()
{
    initNorvexResources();
    db.load();
}

void TestChambers::mixtures_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("written"); // empty: refused
    QTest::addColumn<QString>("why");     // part of the reason
    QTest::newRow("two gases") << "N2:0.5,He:0.5" << "N2:0.5,He:0.5" << "";
    QTest::newRow("one gas alone") << "Ar" << "Ar:1" << "";
    QTest::newRow("blanks and case") << " n2 : 0.25 , AIR:0.75 " << "N2:0.25,air:0.75" << "";
    QTest::newRow("sum within 1e-6") << "Kr:0.3333333,Xe:0.6666666" << "Kr:0.3333333,Xe:0.6666666" << "";
    QTest::newRow("no gas") << "" << "" << "";
    QTest::newRow("sum short of 1") << "N2:0.5,He:0.4" << "" << "add up to 0.9";
    QTest::newRow("sum past 1") << "N2:0.6,He:0.5" << "" << "add up to 1.1";
    QTest::newRow("unknown gas") << "O2:1" << "" << "unknown gas \"O2\"";
    QTest::newRow("gas twice") << "N2:0.5,N2:0.5" << "" << "N2 is named twice";
    QTest::newRow("fraction not a number") << "N2:half,He:0.5" << "" << "not \"half\"";
    QTest::newRow("fraction above 1") << "N2:1.5" << "" << "at most 1";
    QTest::newRow("zero fraction") << "N2:0,He:1" << "" << "above 0";
    QTest::newRow("gas without fraction in a mixture") << "N2,He:0.5" << "" << "GAS:FRACTION";
}

void TestChambers::mixtures()
{
    QFETCH(QString, text);
    QFETCH(QString, written);
    QFETCH(QString, why);
    GasMixture m;
    QString error;
    const bool ok = parseGasMixture(text, m, error);
    QCOMPARE(ok, why.isEmpty());
    if (ok)
        QCOMPARE(gasMixtureText(m), written);
    else
        QVERIFY2(error.contains(why), qPrintable(error));
}

// n = P / kT; N2 at 0 C and 1 atm is 28.0134 g/mol in the ideal molar
// volume 22.413969 L.
void TestChambers::idealGasDensity()
{
    const GasTable gases = gasCoefficients(db, 10);
    // Loschmidt's constant, CODATA 2018
    QVERIFY(std::fabs(numberDensity(1, 273.15) / 2.686780111e19 - 1) < 1e-9);
    GasMixture n2;
    QString error;
    QVERIFY(parseGasMixture(QStringLiteral("N2"), n2, error));
    const double m = gases[size_t(int(Gas::N2))].molarMass;
    QVERIFY(std::fabs(m - 28.0134) < 0.01); // the table's N weighs 14.01
    QVERIFY(std::fabs(massDensity(gases, n2, 1, 273.15) / (m / 22413.969) - 1) < 1e-7);
    // Dry air by mole fraction weighs 28.96 g/mol.
    QVERIFY(std::fabs(gases[size_t(int(Gas::Air))].molarMass - 28.96) < 0.02);
    // Half the pressure or twice the temperature: half the density.
    QVERIFY(std::fabs(massDensity(gases, n2, 0.5, 273.15) / massDensity(gases, n2, 1, 546.3) - 1) < 1e-12);
}

// A chamber's gases are worked out alone, to the bit as in the whole table
// (air shares its atoms with N2 and Ar); the others stay 0.
void TestChambers::gasesWorkedOutAlone()
{
    for (double energyKeV : {5.0, 10.0, 33.0}) {
        const GasTable all = gasCoefficients(db, energyKeV);
        for (unsigned wanted : {1u << int(Gas::Air), (1u << int(Gas::N2)) | (1u << int(Gas::Ar)), 1u << int(Gas::Xe)}) {
            const GasTable some = gasCoefficients(db, energyKeV, wanted);
            for (int g = 0; g < kGasCount; ++g) {
                const GasCoefficients &a = all[size_t(g)], &b = some[size_t(g)];
                const bool in = wanted & (1u << g);
                QVERIFY(a.total > 0);
                QVERIFY(b.total == (in ? a.total : 0.0));
                QVERIFY(b.photo == (in ? a.photo : 0.0));
                QVERIFY(b.compton == (in ? a.compton : 0.0));
                QVERIFY(b.molarMass == (in ? a.molarMass : 0.0));
            }
        }
    }
}

void TestChambers::emptyChamberAbsorbsNothing_data()
{
    QTest::addColumn<QString>("gases");
    QTest::addColumn<double>("lengthCm");
    QTest::addColumn<double>("pressureAtm");
    QTest::newRow("no gas") << "" << 30.0 << 1.0;
    QTest::newRow("no length") << "Xe" << 0.0 << 1.0;
    QTest::newRow("evacuated") << "Xe" << 30.0 << 0.0;
}

void TestChambers::emptyChamberAbsorbsNothing()
{
    QFETCH(QString, gases);
    QFETCH(double, lengthCm);
    QFETCH(double, pressureAtm);
    GasMixture m;
    QString error;
    QVERIFY(parseGasMixture(gases, m, error));
    const ChamberAbsorption a = chamberAbsorption(gasCoefficients(db, 10), m, lengthCm, pressureAtm, 295);
    QCOMPARE(a.photo, 0.0);
    QCOMPARE(a.compton, 0.0);
    QCOMPARE(a.transmitted, 1.0);
    QCOMPARE(ionCurrent(1e12, a, 10, 22.1), 0.0);
    QVERIFY(std::isnan(fluxFromCurrent(1e-6, a, 10, 22.1)));
}

// Xe at 10 keV: mu/rho near 170 cm2/g and 5.4 mg/cm3, mu L near 90 over a
// metre: nothing comes through; all is absorbed but the coherently
// scattered 1.7 %, which leaves the chamber's volume without ionising.
void TestChambers::longXenonAbsorbsAll()
{
    GasMixture xe;
    QString error;
    QVERIFY(parseGasMixture(QStringLiteral("Xe"), xe, error));
    const GasTable gases = gasCoefficients(db, 10);
    const ChamberAbsorption a = chamberAbsorption(gases, xe, 100, 1, 295);
    QVERIFY(a.transmitted < 1e-20);
    const GasCoefficients &c = gases[size_t(int(Gas::Xe))];
    QVERIFY(std::fabs(a.photo - c.photo / c.total) < 1e-12);
    QVERIFY(std::fabs(a.compton - c.compton / c.total) < 1e-12);
    QVERIFY(a.absorbed() > 0.98 && a.absorbed() < 0.99);
    QVERIFY(a.compton > 0 && a.compton < 1e-3);
}

// N2, 20 cm, 10 keV, 1 atm, 0 C, 1.25 V at 1 uA/V. The removed photons are
// parted by cross-section share; photo and Compton each as 1 - e^(-mu L)
// alone would give 3.200e11 photons/s, 0.43 % fewer.
void TestChambers::workedExample()
{
    GasMixture n2;
    QString error;
    QVERIFY(parseGasMixture(QStringLiteral("N2:1"), n2, error));
    const ChamberAbsorption a = chamberAbsorption(gasCoefficients(db, 10), n2, 20, 1, 273.15);
    QVERIFY2(std::fabs(a.transmitted - 0.9076) < 5e-5, qPrintable(QString::number(a.transmitted)));
    const double current = 1.25 * gainUnitAPerV(QStringLiteral("uA/V"));
    const double flux = fluxFromCurrent(current, a, 10, gasWEv(Gas::N2));
    QVERIFY2(std::fabs(flux / 3.200e11 - 1) < 0.006, qPrintable(QString::number(flux)));
    QVERIFY(std::fabs(ionCurrent(flux, a, 10, gasWEv(Gas::N2)) / current - 1) < 1e-12);
    // The Compton electron: E / (1 + 511/E), 0.1919 keV at 10 keV.
    QVERIFY(std::fabs(comptonElectronKeV(10) - 10 / (1 + 510.99895 / 10)) < 1e-12);
    // Three chambers of N2: each passes what the one before passed it.
    const auto row = chamberTrain(gasCoefficients(db, 10), {{{n2, 20}, {n2, 20}, {n2, 20}}}, 1, 273.15, 10,
                                  std::exp(-2.0), flux);
    QCOMPARE(row[ChamberI0].fluxIn, flux);
    QVERIFY(std::fabs(row[ChamberIt].fluxIn / (flux * a.transmitted * std::exp(-2.0)) - 1) < 1e-12);
    QVERIFY(std::fabs(row[ChamberIref].fluxIn / (row[ChamberIt].fluxIn * a.transmitted) - 1) < 1e-12);
    QVERIFY(std::fabs(row[ChamberI0].currentA / current - 1) < 1e-12);
}

// The chambers from typed numbers alone: the train, the flux the fluorescence
// is asked about and the advice between the two.
void TestChambers::resultsFromPlainInputs()
{
    ChamberInputs in;
    in.energyKeV = 10;
    in.temperatureK = 273.15;
    in.gases = {QStringLiteral("N2"), QStringLiteral("N2"), QStringLiteral("N2")};
    in.lengthsCm = {20, 20, 20};
    in.typedFlux = 3.2e11;
    in.sampleMuT = 2;
    in.edgeStep = 1;
    in.noiseFloorMuT = 1e-4;
    in.wantedNoise = 1e-3;
    const GasTable table = gasCoefficients(db, 10);
    int lookups = 0;
    double askedEnergy = 0, askedFlux = 0;
    const ChamberResults c = chamberResults(
        in, [&](double e, unsigned) -> const GasTable & { ++lookups; askedEnergy = e; return table; },
        [&](double flux) -> std::optional<double> { askedFlux = flux; return 1e6; });
    QVERIFY(c.valid);
    QVERIFY(c.problem.isEmpty());
    QCOMPARE(lookups, 1);
    QCOMPARE(askedEnergy, 10.0);
    QCOMPARE(c.incidentFlux, 3.2e11);
    GasMixture n2;
    QString error;
    QVERIFY(parseGasMixture(QStringLiteral("N2"), n2, error));
    const auto row = chamberTrain(table, {{{n2, 20}, {n2, 20}, {n2, 20}}}, 1, 273.15, 10, std::exp(-2.0), 3.2e11);
    for (int i = 0; i < kChamberCount; ++i)
        QCOMPARE(c.rows[size_t(i)].outcome.fluxIn, row[size_t(i)].fluxIn);
    QCOMPARE(askedFlux, 3.2e11 * row[ChamberI0].absorption.transmitted);
    QCOMPARE(c.fluorescenceSeconds.value_or(0), 1e6);
    QVERIFY(c.transmissionSeconds > 0 && c.transmissionSeconds < 1e6);
    QCOMPARE(c.advice.mode, MeasurementMode::Transmission);
}

// A fill that is no mixture: no chambers, and the problem names the input.
void TestChambers::badFillNamesItsKey()
{
    ChamberInputs in;
    in.energyKeV = 10;
    in.temperatureK = 295;
    in.gases = {QStringLiteral("N2"), QStringLiteral("N2:0.5,He:0.4"), QStringLiteral("N2")};
    in.gasKeys = {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")};
    in.gainUnitProblem = QStringLiteral("unit");
    int lookups = 0;
    const GasTable table{};
    const ChamberResults c =
        chamberResults(in, [&](double, unsigned) -> const GasTable & { ++lookups; return table; }, nullptr);
    QVERIFY(!c.valid);
    QCOMPARE(lookups, 0);
    QVERIFY2(c.problem.startsWith(QStringLiteral("b: ")), qPrintable(c.problem));
    QCOMPARE(c.advice.mode, MeasurementMode::Unknown);
}

void TestChambers::gainUnits()
{
    const double expected[] = {1e-15, 1e-12, 1e-9, 1e-6, 1e-3, 1};
    for (size_t i = 0; i < gainUnitNames().size(); ++i)
        QVERIFY(std::fabs(gainUnitAPerV(QLatin1String(gainUnitNames()[i])) / expected[i] - 1) < 1e-12);
    QCOMPARE(gainUnitAPerV(QStringLiteral("V/A")), 0.0);
}

void TestChambers::bestMuTMaximisesSignalToNoise_data()
{
    QTest::addColumn<double>("a0");
    QTest::addColumn<double>("a1");
    for (double a0 : {0.02, 0.1, 0.15, 0.3, 0.6})
        for (double a1 : {0.05, 0.3, 0.66, 0.95, 1.0})
            QTest::addRow("a0 %g a1 %g", a0, a1) << a0 << a1;
}

// x^2 / (1/a0 + e^x / ((1 - a0) a1)), maximised by scanning and then
// golden-section search: no use of the equation behind bestMuT.
void TestChambers::bestMuTMaximisesSignalToNoise()
{
    QFETCH(double, a0);
    QFETCH(double, a1);
    auto snr = [&](double x) { return x * x / (1 / a0 + std::exp(x) / ((1 - a0) * a1)); };
    double x0 = 0.01;
    for (double x = 0.01; x < 20; x += 0.01)
        if (snr(x) > snr(x0))
            x0 = x;
    double lo = x0 - 0.01, hi = x0 + 0.01;
    const double g = (std::sqrt(5.0) - 1) / 2;
    for (int i = 0; i < 100; ++i) {
        const double c = hi - g * (hi - lo), d = lo + g * (hi - lo);
        (snr(c) > snr(d) ? hi : lo) = snr(c) > snr(d) ? d : c;
    }
    const double best = bestMuT(a0, a1, 1 - a0);
    QVERIFY2(std::fabs(best - 0.5 * (lo + hi)) < 1e-6, qPrintable(QStringLiteral("%1 against %2").arg(best).arg(lo)));
    if (a0 == 0.1 && a1 == 0.66)
        QCOMPARE(QString::number(best, 'f', 3), QStringLiteral("2.755"));
}

void TestChambers::suggestionHitsTheWantedAbsorption_data()
{
    QTest::addColumn<double>("energyKeV");
    QTest::addColumn<double>("lengthCm");
    QTest::addColumn<double>("wanted");
    QTest::newRow("I0 at the Fe K edge") << 7.112 << 15.0 << 0.15;
    QTest::newRow("It at the Fe K edge") << 7.112 << 30.0 << 0.70;
    QTest::newRow("I0 at the Cu K edge") << 8.979 << 10.0 << 0.10;
    QTest::newRow("It at the Mo K edge") << 20.0 << 30.0 << 0.70;
    QTest::newRow("I0 at 30 keV") << 30.0 << 30.0 << 0.20;
}

// The nearest fill lies within a 5 % step of the mixture of the two gases
// whose absorptions bracket the wanted one; where a fill of the grid has
// the wanted absorption exactly, it is found.
void TestChambers::suggestionHitsTheWantedAbsorption()
{
    QFETCH(double, energyKeV);
    QFETCH(double, lengthCm);
    QFETCH(double, wanted);
    const GasTable gases = gasCoefficients(db, energyKeV);
    const GasMixture m = suggestGas(gases, lengthCm, 1, 295, wanted);
    const double got = chamberAbsorption(gases, m, lengthCm, 1, 295).absorbed();
    QVERIFY2(std::fabs(got - wanted) < 0.02, qPrintable(gasMixtureText(m) + QStringLiteral(": %1").arg(got)));
    QVERIFY(m.shares.size() <= 2);
    GasMixture exact;
    QString error;
    QVERIFY(parseGasMixture(QStringLiteral("Ne:0.35,Kr:0.65"), exact, error));
    const double onGrid = chamberAbsorption(gases, exact, lengthCm, 1, 295).absorbed();
    const GasMixture found = suggestGas(gases, lengthCm, 1, 295, onGrid);
    QCOMPARE(chamberAbsorption(gases, found, lengthCm, 1, 295).absorbed(), onGrid);
}

// sigma^2 = (1/(a0) + 1/(T0 e^-x a1)) / (F t) + floor^2 against (noise * step)^2.
void TestChambers::secondsPerPoint()
{
    TransmissionPoint p;
    p.flux = 1e10;
    p.a0 = 0.1;
    p.passed0 = 0.9;
    p.a1 = 0.66;
    p.sampleMuT = 2;
    p.edgeStep = 1;
    p.floorMuT = 0;
    p.wantedNoise = 1e-3;
    const double k = 1 / 0.1 + std::exp(2.0) / (0.9 * 0.66);
    QVERIFY(std::fabs(transmissionSecondsPerPoint(p) / (k / (1e10 * 1e-6)) - 1) < 1e-12);
    p.floorMuT = 6e-4; // leaves 8e-4 of the 1e-3 to the shot noise
    QVERIFY(std::fabs(transmissionSecondsPerPoint(p) / (k / (1e10 * 0.64e-6)) - 1) < 1e-12);
    p.floorMuT = 1e-3;
    QVERIFY(std::isinf(transmissionSecondsPerPoint(p)));
    p.floorMuT = 1e-4;
    p.edgeStep = 0.05; // a dilute sample: the floor is 2e-3 of its step
    QVERIFY(std::isinf(transmissionSecondsPerPoint(p)));
    p.edgeStep = std::numeric_limits<double>::quiet_NaN();
    QVERIFY(std::isnan(transmissionSecondsPerPoint(p)));
    p.edgeStep = 1;
    p.flux = 0;
    QVERIFY(std::isnan(transmissionSecondsPerPoint(p)));
}

void TestChambers::recommendation_data()
{
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    QTest::addColumn<double>("transmission");
    QTest::addColumn<double>("fluorescence"); // NaN: not estimated
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QString>("text");
    QTest::newRow("transmission first") << 2.0 << 30.0 << "transmission"
                                        << "Transmission: 2 s per point, fluorescence 30 s";
    QTest::newRow("fluorescence first") << 40.0 << 1.5 << "fluorescence"
                                        << "Fluorescence: 1.5 s per point, transmission 40 s";
    QTest::newRow("transmission never") << inf << 1.5 << "fluorescence"
                                        << "Fluorescence: 1.5 s per point, transmission never";
    QTest::newRow("neither") << inf << inf << "neither"
                             << "Neither mode reaches the wanted noise: the noise floor is above it";
    QTest::newRow("fluorescence not estimated") << 0.123456 << nan << "transmission"
                                                << "Transmission: 0.123 s per point (fluorescence not estimated)";
    QTest::newRow("nothing known") << nan << nan << "" << "";
}

void TestChambers::recommendation()
{
    QFETCH(double, transmission);
    QFETCH(double, fluorescence);
    QFETCH(QString, mode);
    QFETCH(QString, text);
    const ModeAdvice a = recommendMode(transmission, std::isnan(fluorescence) ? std::nullopt
                                                                             : std::optional<double>(fluorescence));
    QCOMPARE(modeName(a.mode), mode);
    QCOMPARE(a.text, text);
}

QTEST_GUILESS_MAIN(TestChambers)
#include "test_chambers.moc"
