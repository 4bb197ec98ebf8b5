// Count rates, dead time, pile-up, the filter advice and the counting time,
// against numbers worked out by hand.
#include "document/samplefile.h"
#include "document/sampledocument.h"
#include "fluorescence/countrate.h"
#include "fluorescence/detectionpath.h"
#include "refdata/denstable.h"
#include "refdata/resources.h"
#include "refdata/scattering.h"
#include "refdata/xraydatabase.h"

#include <QtTest>

#include <cmath>

Q_DECLARE_METATYPE(DeadTimeModel)

class TestCountRate : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void deadTime_data();
    void deadTime();
    void paralysableMaximum();
    void rateForDeadTime_data();
    void rateForDeadTime();
    void distanceForSolidAngleInvertsIt();
    void windowShare();
    void countingTime_data();
    void countingTime();
    void pileUpOfTwoLines();
    void pileUpConservesCounts_data();
    void pileUpConservesCounts();
    void pileUpInTheSpectrum();
    void pileUpOfKBrBounded();
    void manganeseFilterForIron();
    void filterChoice_data();
    void filterChoice();
    void documentRates();
    void adviceReachesTheLimit();
    void countingTimeFollowsTheFlux();
    void windowRateOfWindowedLines_data();
    void windowRateOfWindowedLines();

private:
    SampleInputs feSample() const;
    XrayDatabase db;
    DensTable densities;
};

void TestCountRate::initTestCase()
{
    initNorvexResources();
    db.load();
}

SampleInputs TestCountRate::feSample() const
{
    SampleInputs in;
    in.target = QStringLiteral("Fe2O3");
    in.targetMg = 10;
    in.binderMg = 100;
    in.startKeV = 0.1;
    in.endKeV = 25;
    in.excitationKeV = 10;
    in.given = {QStringLiteral("target"), QStringLiteral("target_mg"), QStringLiteral("binder_mg"),
                QStringLiteral("start_kev"), QStringLiteral("end_kev"), QStringLiteral("excitation_kev")};
    return in;
}

void TestCountRate::deadTime_data()
{
    QTest::addColumn<DeadTimeModel>("model");
    QTest::addColumn<double>("icr");
    QTest::addColumn<double>("tauUs");
    QTest::addColumn<double>("ocr");
    QTest::addColumn<double>("fraction");
    const auto P = DeadTimeModel::Paralysable;
    const auto N = DeadTimeModel::NonParalysable;
    // ICR tau = 1: e^-1 = 0.36787944; 1 / 2.
    QTest::newRow("paralysable 1e5, 10 us") << P << 1e5 << 10.0 << 36787.944117 << 0.63212056;
    QTest::newRow("non-paralysable 1e5, 10 us") << N << 1e5 << 10.0 << 50000.0 << 0.5;
    // ICR tau = 0.01: e^-0.01 = 0.99004983; 1 / 1.01.
    QTest::newRow("paralysable 1e4, 1 us") << P << 1e4 << 1.0 << 9900.4983375 << 0.0099501663;
    QTest::newRow("non-paralysable 1e4, 1 us") << N << 1e4 << 1.0 << 9900.990099 << 0.00990099;
    // ICR tau = 3: e^-3 = 0.04978707; 1 / 4.
    QTest::newRow("paralysable 3e6, 1 us") << P << 3e6 << 1.0 << 149361.2051 << 0.95021293;
    QTest::newRow("non-paralysable 3e6, 1 us") << N << 3e6 << 1.0 << 750000.0 << 0.75;
    QTest::newRow("no counts") << P << 0.0 << 1.0 << 0.0 << 0.0;
    QTest::newRow("no dead time") << N << 5e5 << 0.0 << 5e5 << 0.0;
}

void TestCountRate::deadTime()
{
    QFETCH(DeadTimeModel, model);
    QFETCH(double, icr);
    QFETCH(double, tauUs);
    QFETCH(double, ocr);
    QFETCH(double, fraction);
    QVERIFY(std::fabs(outputCountRate(icr, tauUs * 1e-6, model) - ocr) <= 1e-8 * std::max(ocr, 1.0));
    QVERIFY(std::fabs(deadTimeFraction(icr, tauUs * 1e-6, model) - fraction) <= 1e-8);
    QCOMPARE(pastParalysableMaximum(icr, tauUs * 1e-6, model), model == DeadTimeModel::Paralysable && icr * tauUs * 1e-6 > 1);
}

void TestCountRate::paralysableMaximum()
{
    // Paralysable, 10 us: the most counts, 36 788 /s, come at ICR 100 000 /s.
    double best = 0, at = 0;
    for (double icr = 1e3; icr <= 1e6; icr *= 1.0001) {
        const double ocr = outputCountRate(icr, 10e-6, DeadTimeModel::Paralysable);
        if (ocr > best) {
            best = ocr;
            at = icr;
        }
    }
    QCOMPARE(std::round(best), 36788.0);
    QVERIFY(std::fabs(at / 1e5 - 1) < 1e-4);
    QVERIFY(!pastParalysableMaximum(0.99e5, 10e-6, DeadTimeModel::Paralysable));
    QVERIFY(pastParalysableMaximum(1.01e5, 10e-6, DeadTimeModel::Paralysable));
    // A non-paralysable detector only approaches 1 / tau.
    QVERIFY(!pastParalysableMaximum(1e9, 10e-6, DeadTimeModel::NonParalysable));
    QVERIFY(outputCountRate(1e9, 10e-6, DeadTimeModel::NonParalysable) < 1e5);
}

void TestCountRate::rateForDeadTime_data()
{
    QTest::addColumn<DeadTimeModel>("model");
    QTest::addColumn<double>("fraction");
    QTest::addColumn<double>("icr"); // NaN: none
    const double none = std::nan("");
    // -ln(0.9) / 1 us = 105 360.5; 0.1 / 0.9 / 1 us = 111 111.1.
    QTest::newRow("paralysable 10 %") << DeadTimeModel::Paralysable << 0.1 << 105360.51566;
    QTest::newRow("non-paralysable 10 %") << DeadTimeModel::NonParalysable << 0.1 << 111111.11111;
    QTest::newRow("paralysable 50 %") << DeadTimeModel::Paralysable << 0.5 << 693147.18056;
    QTest::newRow("100 %: never") << DeadTimeModel::Paralysable << 1.0 << none;
    QTest::newRow("0 %: never") << DeadTimeModel::NonParalysable << 0.0 << none;
}

void TestCountRate::rateForDeadTime()
{
    QFETCH(DeadTimeModel, model);
    QFETCH(double, fraction);
    QFETCH(double, icr);
    const std::optional<double> got = inputRateForDeadTime(fraction, 1e-6, model);
    QCOMPARE(bool(got), std::isfinite(icr));
    if (!got)
        return;
    QVERIFY(std::fabs(*got / icr - 1) < 1e-9);
    QVERIFY(std::fabs(deadTimeFraction(*got, 1e-6, model) - fraction) < 1e-12);
}

void TestCountRate::distanceForSolidAngleInvertsIt()
{
    // R 0.5 cm at 20 cm: (1 - 20 / sqrt(400.25)) / 2 = 1.5610e-4.
    const double share = 0.5 * (1 - 20 / std::sqrt(400.25));
    QVERIFY(std::fabs(*distanceForSolidAngle(0.5, share) - 20) < 1e-9);
    // A quarter of the rate at 20 cm: about twice as far.
    QVERIFY(std::fabs(*distanceForSolidAngle(0.5, share / 4) - 40.0) < 0.01);
    QVERIFY(!distanceForSolidAngle(0.5, 0.5));
    QVERIFY(!distanceForSolidAngle(0.5, 0));
    QVERIFY(!distanceForSolidAngle(0, 1e-4));
}

void TestCountRate::windowShare()
{
    // +- one FWHM of a Gaussian: erf(2 sqrt(ln 2)) = 0.981468.
    QVERIFY(std::fabs(peakShareIn(6.4, 0.15, 6.25, 6.55) - 0.9814677) < 1e-6);
    // Half a peak, and one far away.
    QVERIFY(std::fabs(peakShareIn(6.4, 0.15, 6.4, 100) - 0.5) < 1e-12);
    QCOMPARE(peakShareIn(10, 0.15, 6.25, 6.55), 0.0);
}

void TestCountRate::countingTime_data()
{
    QTest::addColumn<double>("jump");
    QTest::addColumn<double>("background");
    QTest::addColumn<double>("noise");
    QTest::addColumn<double>("floor");
    QTest::addColumn<double>("seconds"); // NaN: never
    const double never = std::nan("");
    // (J + B) / (e^2 J^2 - f^2 (J + B)^2)
    QTest::newRow("1e3 on 9e3, 1e-3") << 1e3 << 9e3 << 1e-3 << 0.0 << 1e4;
    QTest::newRow("background free") << 1e4 << 0.0 << 1e-3 << 0.0 << 100.0;
    QTest::newRow("floor 5e-5") << 1e3 << 9e3 << 1e-3 << 5e-5 << 1e4 / 0.75;
    QTest::newRow("floor reaches the noise") << 1e3 << 9e3 << 1e-3 << 1e-4 << never;
    QTest::newRow("no jump") << 0.0 << 9e3 << 1e-3 << 0.0 << never;
}

void TestCountRate::countingTime()
{
    QFETCH(double, jump);
    QFETCH(double, background);
    QFETCH(double, noise);
    QFETCH(double, floor);
    QFETCH(double, seconds);
    const std::optional<double> t = secondsPerPoint(jump, background, noise, floor);
    QCOMPARE(bool(t), std::isfinite(seconds));
    if (t)
        QVERIFY2(std::fabs(*t / seconds - 1) < 1e-12, qPrintable(QString::number(*t)));
}

void TestCountRate::pileUpOfTwoLines()
{
    // 1000 /s at 6.4 keV and 100 /s at 7.06 keV, tau 1 us: n tau = 1.1e-3,
    // P = 1 - exp(-1.1e-3), the sums n P / (1 + P) = 1.2080067 shared as
    // 1000^2 : 2 1000 100 : 100^2 (tau r_i r_j, 1.21 in all, at low rate).
    const double p = -std::expm1(-1.1e-3);
    const double k = 1100 * p / (1 + p) / 1.21;
    LineIntensities lines;
    lines.table2.push_back({"Fe", "Ka1", 6.4, 1000, -1, false, 26, 0.15});
    lines.table2.push_back({"Fe", "Kb1", 7.06, 100, -1, false, 26, 0.2});
    std::vector<FluoLine> sums;
    pileUpPeaks(lines, 1e-6, sums);
    QCOMPARE(int(sums.size()), 3);
    struct Expected {
        const char *name;
        double energy, rate, fwhm;
    };
    const Expected expected[] = {{"Fe Ka1 + Fe Ka1", 12.8, 1 * k, std::hypot(0.15, 0.15)},
                                 {"Fe Ka1 + Fe Kb1", 13.46, 0.2 * k, std::hypot(0.15, 0.2)},
                                 {"Fe Kb1 + Fe Kb1", 14.12, 0.01 * k, std::hypot(0.2, 0.2)}};
    double sum = 0;
    for (size_t i = 0; i < sums.size(); ++i) {
        QCOMPARE(sums[i].symbol, QStringLiteral("Pile-up"));
        QCOMPARE(sums[i].name, QLatin1String(expected[i].name));
        QVERIFY(std::fabs(sums[i].energy - expected[i].energy) < 1e-12);
        QVERIFY(std::fabs(sums[i].intensity - expected[i].rate) < 1e-12);
        QVERIFY(std::fabs(sums[i].fwhm - expected[i].fwhm) < 1e-12);
        QCOMPARE(sums[i].kind, PeakKind::PileUp);
        sum += sums[i].intensity;
    }
    QVERIFY(std::fabs(sum - 1.2080067) < 1e-6);
    QVERIFY(std::fabs(sum - 1.21 * k) < 1e-12);
    QCOMPARE(pileUpPeaks(lines, 0, sums), 1.0);
    QVERIFY(sums.empty());
}

void TestCountRate::pileUpConservesCounts_data()
{
    QTest::addColumn<double>("icr");
    QTest::addColumn<double>("tauUs");
    QTest::addColumn<double>("sums"); // n P / (1 + P), P = 1 - exp(-n tau)
    // Low rate: tau n^2 = 100 less 1.5 n tau of it.
    QTest::newRow("n tau 1e-4") << 1e6 << 1e-4 << 99.985002;
    QTest::newRow("n tau 0.1") << 1e5 << 1.0 << 8689.3566;
    QTest::newRow("n tau 1") << 1e5 << 10.0 << 38730.016;
    QTest::newRow("n tau 15.6") << 1.56e7 << 1.0 << 7799999.3;
    QTest::newRow("n tau 1e6") << 1e12 << 1.0 << 5e11;
    QTest::newRow("no pile-up time") << 1e6 << 0.0 << 0.0;
    QTest::newRow("no photons") << 0.0 << 1.0 << 0.0;
}

void TestCountRate::pileUpConservesCounts()
{
    QFETCH(double, icr);
    QFETCH(double, tauUs);
    QFETCH(double, sums);
    const double tau = tauUs * 1e-6;
    const double s = pileUpRate(icr, tau);
    const double singles = singleEventShare(icr, tau) * icr;
    QVERIFY(std::isfinite(s) && std::isfinite(singles));
    QVERIFY2(sums == 0 ? s == 0 : std::fabs(s / sums - 1) < 1e-7, qPrintable(QString::number(s, 'g', 10)));
    // A pair takes two photons: never more sums than half of them.
    QVERIFY(s <= icr / 2);
    QVERIFY(singles >= 0);
    QVERIFY(std::fabs(singles + 2 * s - icr) <= 1e-12 * icr);
    // First order: the sums are tau n^2.
    if (sums > 0 && icr * tau <= 1e-4)
        QVERIFY2(std::fabs(s / (tau * icr * icr) - 1) < 1e-3, qPrintable(QString::number(s / (tau * icr * icr))));
}

void TestCountRate::pileUpInTheSpectrum()
{
    SampleInputs in = feSample();
    in.i0 = 1e12;
    in.pileup = true;
    in.given << QStringLiteral("i0") << QStringLiteral("pileup");
    SampleDocument doc(db, &densities);
    doc.load(in);
    const Results &r = doc.results();
    const double icr = r.counts.inputRate;
    QVERIFY(icr > 1e4);
    // The sum peaks together: pileUpRate, listed and drawn.
    double listed = 0;
    for (const FluoLine &l : r.lines2.lines)
        if (l.kind == PeakKind::PileUp) {
            listed += l.intensity;
            QCOMPARE(l.symbol, QStringLiteral("Pile-up"));
            QVERIFY(!l.labelled);
        }
    const double expected = pileUpRate(icr, 1e-6);
    const double singles = singleEventShare(icr, 1e-6);
    QVERIFY(singles < 1);
    QVERIFY2(std::fabs(listed / expected - 1) < 2 * kPileUpRest, qPrintable(QStringLiteral("%1 %2").arg(listed).arg(expected)));
    QVERIFY(std::fabs(r.counts.pileupRate / expected - 1) < 1e-12);
    // Counts per channel summed over the grid: the area of the peaks, all
    // inside 0.1-25 keV.
    const double step = r.energies[1] - r.energies[0];
    double area = 0;
    for (double v : r.lines2.pileupSpectrum)
        area += v * step / in.mcaKeV;
    QVERIFY2(std::fabs(area / expected - 1) < 1e-3, qPrintable(QStringLiteral("%1 %2").arg(area).arg(expected)));
    // ... and the total holds them, the single events cut to their share:
    // the total is the sum peaks and `singles` of the spectrum without them.
    const Spectrum withPileUp = r.spectrum2;
    const Spectrum sumPeaks = r.lines2.pileupSpectrum;
    doc.setFlag(QStringLiteral("pileup"), false);
    double added = 0;
    for (int i = 0; i < kScanPoints; ++i) {
        const double want = singles * r.spectrum2[i] + sumPeaks[i];
        QVERIFY(std::fabs(withPileUp[i] - want) <= 1e-9 * std::max(want, 1e-300));
        added += (withPileUp[i] - singles * r.spectrum2[i]) * step / in.mcaKeV;
    }
    QVERIFY(std::fabs(added / expected - 1) < 1e-3);
    for (const FluoLine &l : r.lines2.lines)
        QVERIFY(l.kind != PeakKind::PileUp);
    QVERIFY(std::all_of(r.lines2.pileupSpectrum.begin(), r.lines2.pileupSpectrum.end(), [](double v) { return v == 0; }));
    QVERIFY(std::isnan(r.counts.pileupRate));

    // A pile-up time of its own (a shaper shorter than the dead time): the
    // sum peaks follow it, the dead time stays.
    doc.setFlag(QStringLiteral("pileup"), true);
    QString error;
    QVERIFY2(doc.set(QStringLiteral("pileup_time_us"), QStringLiteral("0.25"), &error), qPrintable(error));
    QVERIFY(std::fabs(r.counts.pileupRate / pileUpRate(icr, 0.25e-6) - 1) < 1e-12);
    QCOMPARE(r.counts.inputRate, icr);
    QVERIFY(doc.set(QStringLiteral("pileup_time_us"), QStringLiteral("auto"), &error));
    QVERIFY(std::fabs(r.counts.pileupRate / expected - 1) < 1e-12);
}

void TestCountRate::pileUpOfKBrBounded()
{
    // KBr (1 mm tablet) at I0 3e10, 5 cm, E0 20 keV, tau 1 us: ICR 1.56e7, so
    // tau ICR^2 would be 16 ICR. The sums stay below ICR / 2 and the
    // photons are all there: singles + 2 sums = ICR.
    SampleInputs in;
    in.target = QStringLiteral("KBr");
    in.i0 = 3e10;
    in.distanceCm = 5;
    in.excitationKeV = 20;
    in.pileup = true;
    in.given = {QStringLiteral("target"), QStringLiteral("i0"), QStringLiteral("distance_cm"),
                QStringLiteral("excitation_kev"), QStringLiteral("pileup")};
    SampleDocument doc(db, &densities);
    doc.load(in);
    const Results &r = doc.results();
    const double icr = r.counts.inputRate;
    QVERIFY2(icr > 1e7, qPrintable(QString::number(icr)));
    double sums = 0, singles = 0;
    for (const FluoLine &l : r.lines2.lines)
        (l.kind == PeakKind::PileUp ? sums : singles) += l.intensity;
    QVERIFY2(sums < icr / 2, qPrintable(QStringLiteral("%1 %2").arg(sums).arg(icr)));
    QVERIFY(r.counts.pileupRate < icr / 2);
    QVERIFY(std::fabs(r.counts.pileupRate / sums - 1) < 2 * kPileUpRest);
    QVERIFY2(std::fabs((singles + 2 * sums) / icr - 1) < 2 * kPileUpRest,
             qPrintable(QStringLiteral("%1 %2 %3").arg(singles).arg(sums).arg(icr)));
}

void TestCountRate::manganeseFilterForIron()
{
    // Fe K fluorescence at E0 7.162 keV, Mn, contrast 3: 13.45 um, Fe Ka1
    // 0.541 through, the elastic peak 0.0269 (xraylib's CS_Total and
    // ElementDensity 7.44 g/cm3).
    const ElementRecord &fe = db.elementsBySymbol.at(QStringLiteral("Fe"));
    const RoiLine ka1 = strongestLine(fe, 0);
    QCOMPARE(ka1.name, QStringLiteral("Ka1"));
    const FilterSuggestion f = suggestFilter(db, 26, 0, ka1.energy, 7.162, comptonEnergy(7.162, M_PI / 2), 3,
                                             [](int z) { return scatteringTable().density(z); });
    QVERIFY(f.valid);
    QCOMPARE(f.element, QStringLiteral("Mn"));
    QCOMPARE(f.edge, 0);
    QVERIFY2(std::fabs(f.thicknessUm / 13.45 - 1) < 3e-3, qPrintable(QString::number(f.thicknessUm)));
    QVERIFY2(std::fabs(f.lineTransmission - 0.541) < 2e-3, qPrintable(QString::number(f.lineTransmission)));
    QVERIFY2(std::fabs(f.elasticTransmission / 0.0269 - 1) < 1e-2, qPrintable(QString::number(f.elasticTransmission)));
    // The Compton peak lies 0.1 keV lower, still above the Mn edge, where Mn
    // absorbs more.
    QVERIFY(f.comptonTransmission > 0 && f.comptonTransmission < f.elasticTransmission);
    // A contrast of 6 doubles the foil and squares the transmissions.
    const FilterSuggestion g = suggestFilter(db, 26, 0, ka1.energy, 7.162, 7.06, 6,
                                             [](int z) { return scatteringTable().density(z); });
    QVERIFY(std::fabs(g.thicknessUm / f.thicknessUm - 2) < 1e-9);
    QVERIFY(std::fabs(g.lineTransmission / (f.lineTransmission * f.lineTransmission) - 1) < 1e-9);
}

void TestCountRate::filterChoice_data()
{
    QTest::addColumn<QString>("emitter");
    QTest::addColumn<int>("shell");
    QTest::addColumn<QString>("filter");
    QTest::addColumn<int>("edge");
    // E0 50 eV above the emitter's edge; edges and lines as xraylib has them.
    // Ti: Sc (4.493) and Ca (4.038) edges lie below Ti Ka1 (4.511); between it
    // and E0 (5.016) only L3 edges: I 4.557, Xe 4.782 (a gas), Cs 5.012.
    QTest::newRow("Ti K: Cs L3") << "Ti" << 0 << "Cs" << 3;
    QTest::newRow("Fe K: Mn") << "Fe" << 0 << "Mn" << 0;
    QTest::newRow("Cu K: Ni") << "Cu" << 0 << "Ni" << 0;
    QTest::newRow("Zn K: Cu") << "Zn" << 0 << "Cu" << 0;
    QTest::newRow("As K: Ge") << "As" << 0 << "Ge" << 0;
    QTest::newRow("Sr K: Rb") << "Sr" << 0 << "Rb" << 0;
    // Z-1 is a gas: Br (13.474) lies between Rb Ka1 (13.395) and E0.
    QTest::newRow("Rb K: Br, not Kr") << "Rb" << 0 << "Br" << 0;
    // Z-1 has no stable isotope: Mo (20.000) above Ru Ka1 (19.279).
    QTest::newRow("Ru K: Mo, not Tc") << "Ru" << 0 << "Mo" << 0;
    // Ce La1 (4.840) to E0 (5.773): La L3 5.483 is nearest below E0 (V K
    // 5.465, Ba L3 5.247, Cs L3 5.012 lower).
    QTest::newRow("Ce L3: La L3") << "Ce" << 3 << "La" << 3;
}

void TestCountRate::filterChoice()
{
    QFETCH(QString, emitter);
    QFETCH(int, shell);
    QFETCH(QString, filter);
    QFETCH(int, edge);
    const ElementRecord &el = db.elementsBySymbol.at(emitter);
    const RoiLine line = strongestLine(el, shell);
    QVERIFY(line.valid);
    QCOMPARE(line.name, QString(shell == 0 ? "Ka1" : "La1"));
    const double e0 = line.edge + 0.05;
    const FilterSuggestion f = suggestFilter(db, el.atomicNumber, shell, line.energy, e0, e0 - 0.1, 3,
                                             [](int z) { return scatteringTable().density(z); });
    QVERIFY(f.valid);
    QCOMPARE(f.element, filter);
    QCOMPARE(f.edge, edge);
    QVERIFY(f.edgeKeV > line.energy && f.edgeKeV < e0);
    // The contrast holds: ln(T_line / T_elastic) = 3.
    QVERIFY(std::fabs(std::log(f.lineTransmission / f.elasticTransmission) - 3) < 1e-9);
    // An L3 edge jumps less than a K edge: its foil keeps less of the line.
    QVERIFY2(f.lineTransmission > (edge == 0 ? 0.35 : 0.02) && f.lineTransmission < 1,
             qPrintable(QStringLiteral("%1 um, %2").arg(f.thicknessUm).arg(f.lineTransmission)));
}

void TestCountRate::documentRates()
{
    SampleInputs in = feSample();
    in.element = QStringLiteral("Fe");
    SampleDocument doc(db, &densities);
    doc.load(in);
    const Results &r = doc.results();
    const CountRates &c = r.counts;
    QVERIFY(c.valid);
    // Every peak Table 2 lists, lines, scatter and escape.
    double listed = 0;
    for (const FluoLine &l : r.lines2.lines)
        listed += l.intensity;
    QVERIFY(std::fabs(c.inputRate / listed - 1) < 1e-12);
    QCOMPARE(c.roiLine.symbol, QStringLiteral("Fe"));
    QCOMPARE(c.roiLine.name, QStringLiteral("Ka1"));
    QVERIFY(std::fabs(c.roiHi - c.roiLo - 2 * in.fwhmKeV) < 1e-12);
    QVERIFY(c.roiRate > 0 && c.roiRate < c.inputRate);
    QVERIFY(std::fabs(c.outputRate - c.inputRate * std::exp(-c.inputRate * 1e-6)) < 1e-9 * c.inputRate);
    // E0 10 keV with Fe: Mn (a K line, Z-1).
    QCOMPARE(c.filter.element, QStringLiteral("Mn"));
    QVERIFY(c.edgeJumpRate > 0 && c.roiBackgroundRate > 0 && c.secondsPerPoint && *c.secondsPerPoint > 0);
    // Table 2 not shown: still in the report (the data export's), the same rates.
    doc.setFlag(QStringLiteral("table2"), false);
    QVERIFY(!r.table2 && !r.lines2.lines.empty());
    QVERIFY(std::fabs(r.counts.inputRate / listed - 1) < 1e-12);
    // No sample: nothing to know.
    doc.set(QStringLiteral("target"), QStringLiteral("Xx9"));
    QVERIFY(!r.counts.valid && std::isnan(r.counts.inputRate));
}

void TestCountRate::adviceReachesTheLimit()
{
    SampleInputs in = feSample();
    in.i0 = 1e12;
    in.distanceCm = 5;
    in.given << QStringLiteral("i0") << QStringLiteral("distance_cm");
    SampleDocument doc(db, &densities);
    doc.load(in);
    const CountRates c = doc.results().counts;
    QVERIFY(c.deadTimeFraction > 0.1);
    QVERIFY(c.distanceForLimitCm > 5);
    // I0 scales every rate: the advised share gives 10 % exactly.
    doc.setNumber(QStringLiteral("i0"), 1e12 * c.i0ShareForLimit);
    QVERIFY(std::fabs(doc.results().counts.deadTimeFraction - 0.1) < 1e-9);
    // The distance only about it: the scatter's polarisation average moves with the disc's angle.
    doc.setNumber(QStringLiteral("i0"), 1e12);
    doc.setNumber(QStringLiteral("distance_cm"), c.distanceForLimitCm);
    QVERIFY2(std::fabs(doc.results().counts.deadTimeFraction - 0.1) < 1e-3,
             qPrintable(QString::number(doc.results().counts.deadTimeFraction)));
}

void TestCountRate::countingTimeFollowsTheFlux()
{
    // Without dead time the counts go with I0 and the time against it.
    SampleInputs in = feSample();
    in.deadTimeUs = 0;
    in.given << QStringLiteral("dead_time_us");
    SampleDocument doc(db, &densities);
    doc.load(in);
    const CountRates a = doc.results().counts;
    doc.setNumber(QStringLiteral("i0"), 4 * in.i0);
    const CountRates b = doc.results().counts;
    QVERIFY(std::fabs(b.edgeJumpRate / a.edgeJumpRate - 4) < 1e-9);
    QVERIFY(std::fabs(*a.secondsPerPoint / *b.secondsPerPoint - 4) < 1e-9);
    QVERIFY(std::fabs(*a.secondsPerPoint
                      - (a.edgeJumpRate + a.roiBackgroundRate) / (1e-6 * a.edgeJumpRate * a.edgeJumpRate))
            < 1e-9 * *a.secondsPerPoint);
}


void TestCountRate::windowRateOfWindowedLines_data()
{
    QTest::addColumn<double>("lo");
    QTest::addColumn<double>("hi");
    QTest::addColumn<bool>("skips"); // lines left without their secondary part
    QTest::newRow("Cu Ka") << 7.9 << 8.2 << true;
    QTest::newRow("Cu Ka's Si escape") << 6.2 << 6.4 << true;
    QTest::newRow("no peak") << 11.0 << 11.1 << true;
    QTest::newRow("the whole spectrum") << 0.1 << 25.0 << false;
}

// The count rates below an edge want one window's rate: lines whose peaks
// miss it keep their primary intensity, and the rate is the same to the bit.
void TestCountRate::windowRateOfWindowedLines()
{
    QFETCH(double, lo);
    QFETCH(double, hi);
    QFETCH(bool, skips);
    SampleDocument doc(db, &densities);
    for (auto [key, value] : {std::pair{"target", "YBa2Cu3O7"}, {"binder", "C6H10O5"}, {"target_density", "6.3"},
                              {"target_mg", "30"}, {"binder_mg", "120"}, {"excitation_kev", "20"},
                              {"secondary_fluorescence", "true"}}) {
        QString error;
        QVERIFY2(doc.set(QLatin1String(key), QLatin1String(value), &error), qPrintable(error));
    }
    const FluoSetup &setup = doc.results().fluo;
    QVERIFY(setup.secondary && setup.detector.escapeCount > 0);
    LineIntensities all, windowed;
    computeLineIntensities(setup, {}, {}, {}, false, true, all);
    const PeakWindow window{lo, hi};
    computeLineIntensities(setup, {}, {}, {}, false, true, windowed, &window);
    QCOMPARE(windowed.table2.size(), all.table2.size());
    const double got = windowRate(windowed, lo, hi);
    const double expected = windowRate(all, lo, hi);
    QVERIFY2(got == expected, qPrintable(QStringLiteral("%1 against %2").arg(got, 0, 'g', 17).arg(expected, 0, 'g', 17)));
    QCOMPARE(totalRate(windowed) < totalRate(all), skips);
}

QTEST_GUILESS_MAIN(TestCountRate)
#include "test_countrate.moc"
