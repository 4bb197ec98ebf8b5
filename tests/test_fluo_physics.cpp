// The physics behind the line intensities: shell vacancies with
// Coster-Kronig transfer, the film as a layer on its base, secondary
// fluorescence and its depth integral, and when intensities are worked out.
#include "document/sampledocument.h"
#include "refdata/denstable.h"
#include "refdata/resources.h"
#include "fluorescence/detectionpath.h"
#include "fluorescence/excitation.h"
#include "fluorescence/fluolines.h"
#include "fluorescence/secondary.h"

#include "fluotest.h"

#include <QtTest>

#include <cmath>

namespace {
const QStringList kLineNames{"Ka2", "Ka1", "Kb", "La2", "La1", "Lb1", "Lb2"};

double intensityOf(const std::vector<FluoLine> &lines, const QString &symbol, const QString &name, int nth = 0)
{
    for (const FluoLine &l : lines)
        if (l.symbol == symbol && l.name == name && nth-- == 0)
            return l.intensity;
    return -1;
}
const EmissionLine &lineNamed(const ElementRecord &el, int shell, const char *name)
{
    for (const EmissionLine &l : el.linesByShell[shell])
        if (l.name == QLatin1String(name))
            return l;
    static const EmissionLine none;
    return none;
}
} // namespace

class TestFluoPhysics : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void slabIntegral_data();
    void slabIntegral();
    void slabIntegralsAtOnce();
    void vacancies_data();
    void vacancies();
    void table1ShellsAndAbsence_data();
    void table1ShellsAndAbsence();
    void filmOnBase_data();
    void filmOnBase();
    void secondary_data();
    void secondary();
    void secondaryFollowsAngles_data();
    void secondaryFollowsAngles();
    void intensitiesWorkedOutWhenInputsChange();
    void mLinesAgainstPyMca_data();
    void mLinesAgainstPyMca();

private:
    Composition make(const char *formula) const { return data.make(formula); }
    FluoSetup setupFor(const Composition &target, const Composition &binder, double e0, double n, double r,
                       double t, bool film = false, bool secondary = false, double incidenceDeg = 45,
                       double exitDeg = 45)
    {
        FluoFields f = defaultFields();
        f.excitationEnergy = e0;
        f.secondary = secondary;
        f.filmOnBase = film;
        f.incidenceDeg = incidenceDeg;
        f.exitDeg = exitDeg;
        const FluoSample sample{&target, &binder, n, r, t, film};
        return makeFluoSetup(f, sample, detectionPath(f, data.air, data.filter1, noFilter));
    }
    LineIntensities linesOf(const FluoSetup &s)
    {
        LineIntensities out;
        computeLineIntensities(s, kLineNames, data.kYield, data.lYield, true, true, out);
        return out;
    }

    FluoData data;
    const XrayDatabase &db = data.db;
    const Composition &air = data.air;
    Composition noFilter;
};

void TestFluoPhysics::initTestCase()
{
    initNorvexResources();
    data.load();
    QVERIFY(db.elementsBySymbol.at(QStringLiteral("Pb")).precise.present);
}

void TestFluoPhysics::slabIntegral_data()
{
    // a, b, m (1/cm), t (cm), the closed form it must give.
    QTest::addColumn<double>("a");
    QTest::addColumn<double>("b");
    QTest::addColumn<double>("m");
    QTest::addColumn<double>("t");
    QTest::addColumn<double>("expected");
    // Thick: (ln(1 + a/m)/a + ln(1 + b/m)/b) / (a + b).
    auto thick = [](double a, double b, double m) {
        return (std::log1p(a / m) / a + std::log1p(b / m) / b) / (a + b);
    };
    const double cases[][3] = {{50, 80, 30}, {5, 200, 1000}, {300, 20, 2}, {10, 10, 10}};
    for (const auto &c : cases)
        QTest::addRow("thick, a %g b %g m %g", c[0], c[1], c[2]) << c[0] << c[1] << c[2] << 100.0
                                                                  << thick(c[0], c[1], c[2]);
    // Nothing absorbs beam or line: 2 int_0^t (t - u) E1(m u) du
    // = t^2 E1(x) + 2 t (1 - e^-x) / m - (1 - e^-x (1 + x)) / m^2, x = m t.
    for (double x : {1e-3, 0.1, 1.0, 10.0, 1e3}) {
        const double t = 1e-3, m = x / t;
        const double e1 = -std::expint(-x);
        const double v = t * t * e1 + 2 * t * (1 - std::exp(-x)) / m - (1 - std::exp(-x) * (1 + x)) / (m * m);
        QTest::addRow("no absorption, m t %g", x) << 0.0 << 0.0 << m << t << v;
    }
    QTest::newRow("no exciting absorption") << 1.0 << 1.0 << 0.0 << 1.0 << 0.0;
    QTest::newRow("no thickness") << 1.0 << 1.0 << 1.0 << 0.0 << 0.0;
    QTest::newRow("not a number") << qQNaN() << 1.0 << 1.0 << 1.0 << 0.0;
}

void TestFluoPhysics::slabIntegral()
{
    QFETCH(double, a);
    QFETCH(double, b);
    QFETCH(double, m);
    QFETCH(double, t);
    QFETCH(double, expected);
    const double got = slabSecondaryIntegral(a, b, m, t);
    double batch = -1;
    slabSecondaryIntegrals(a, b, &m, 1, t, &batch);
    for (double v : {got, batch}) {
        if (expected == 0)
            QCOMPARE(v, 0.0);
        else
            QVERIFY2(qAbs(v / expected - 1) < 1e-8, qPrintable(QString::number(v / expected - 1)));
    }
}

void TestFluoPhysics::slabIntegralsAtOnce()
{
    // Many exciting lines in one pass give what each gives alone; equal
    // attenuations too, and close ones (narrow stretches between them). A
    // list out of order or with a line that does not absorb ends there.
    for (const std::vector<double> &m : {std::vector<double>{1e4, 1000, 30, 30, 1, 1e-2},
                                         std::vector<double>{400, 390, 389.9, 389.8, 60, 59, 58.99, 0.5},
                                         std::vector<double>{400, 255, 163, 104, 66, 42, 27, 17}}) {
        for (double t : {1e-3, 0.1, 100.0}) {
            for (auto [a, b] : {std::pair{5.0, 200.0}, std::pair{300.0, 0.0}, std::pair{0.0, 0.0}}) {
                std::vector<double> out(m.size(), -1);
                slabSecondaryIntegrals(a, b, m.data(), int(m.size()), t, out.data());
                for (size_t i = 0; i < m.size(); ++i) {
                    const double one = slabSecondaryIntegral(a, b, m[i], t);
                    QVERIFY2(qAbs(out[i] / one - 1) < 1e-8,
                             qPrintable(QStringLiteral("t %1 a %2 b %3 m %4: %5 vs %6").arg(t).arg(a).arg(b).arg(m[i])
                                            .arg(out[i]).arg(one)));
                }
            }
        }
    }
    const std::vector<double> unordered{30, 1000, 0, 1};
    std::vector<double> out(unordered.size(), -1);
    slabSecondaryIntegrals(5, 200, unordered.data(), int(unordered.size()), 0.1, out.data());
    QVERIFY(out[0] > 0);
    QCOMPARE(out[1], 0.0);
    QCOMPARE(out[2], 0.0);
    QCOMPARE(out[3], 0.0);
}

void TestFluoPhysics::vacancies_data()
{
    QTest::addColumn<QString>("formula");
    QTest::addColumn<double>("e0");
    QTest::addColumn<QVector<bool>>("ionised"); // K, L1, L2, L3
    QTest::newRow("Pb above L1") << "PbO" << 16.0 << QVector<bool>{false, true, true, true};
    QTest::newRow("Pb between L3 and L2") << "PbO" << 14.0 << QVector<bool>{false, false, false, true};
    QTest::newRow("Au between L2 and L1") << "Au" << 14.0 << QVector<bool>{false, false, true, true};
    QTest::newRow("Ce above L1") << "CeO2" << 7.0 << QVector<bool>{false, true, true, true};
    QTest::newRow("Fe above K") << "Fe2O3" << 10.0 << QVector<bool>{true, true, true, true};
    QTest::newRow("Fe below K") << "Fe2O3" << 7.0 << QVector<bool>{false, true, true, true};
}

void TestFluoPhysics::vacancies()
{
    QFETCH(QString, formula);
    QFETCH(double, e0);
    QFETCH(QVector<bool>, ionised);
    Composition c;
    c.buildFromFormula(formula, db);
    const ShellVacancies v = shellVacancies(c, 0, e0);
    const std::array<double, 4> expected = vacanciesOf(c, 0, e0);
    const ElementRecord &el = *c.terms[0].element;
    for (int k = 0; k < 4; ++k) {
        QVERIFY2(qAbs(v[k] - expected[k]) <= 1e-12 * expected[k], qPrintable(QString::number(k)));
        // A shell holds vacancies exactly when E0 ionises it or one below it.
        QCOMPARE(v[k] > 0, ionised[k] || (k >= 2 && ionised[k - 1]) || (k == 3 && ionised[1]));
        // Transfer only adds to what the shell absorbs itself.
        QVERIFY(v[k] >= c.terms[0].amount * el.atomicWeight * shellPhotoAbsorption(el, k, e0) * (1 - 1e-15));
    }
    // Between the L3 and L2 edges nothing is transferred.
    if (!ionised[2])
        QCOMPARE(v[3], c.terms[0].amount * el.atomicWeight * shellPhotoAbsorption(el, 3, e0));
}

void TestFluoPhysics::table1ShellsAndAbsence_data()
{
    QTest::addColumn<double>("e0");
    QTest::addColumn<QStringList>("lines");
    // Pb: L3 13.04, L2 15.20, L1 15.86 keV.
    QTest::newRow("above L1") << 16.0 << QStringList{"La2", "La1", "Lb1", "Lb2"};
    QTest::newRow("between L3 and L2: no Lb1") << 14.0 << QStringList{"La2", "La1", "Lb2"};
    QTest::newRow("below L3: none") << 12.0 << QStringList{};
    // Pb K 88.0 keV: most L vacancies come from K ones, in Table 1 as well.
    QTest::newRow("above K: L vacancies from K too")
        << 100.0 << QStringList{"Ka2", "Ka1", "Kb", "La2", "La1", "Lb1", "Lb2"};
}

void TestFluoPhysics::table1ShellsAndAbsence()
{
    QFETCH(double, e0);
    QFETCH(QStringList, lines);
    const Composition target = make("PbO");
    const Composition binder = make("BN");
    const FluoSetup s = setupFor(target, binder, e0, 2e-4, 10, 0.1);
    const LineIntensities all = linesOf(s);
    QStringList pb;
    for (const FluoLine &l : all.table1)
        if (l.symbol == QLatin1String("Pb"))
            pb << l.name;
    QCOMPARE(pb, lines);
    // La1 (L3) and Lb1 (L2) of Table 1 are their weight times the L yield
    // curve times their own shell's vacancies, through the same sample.
    const std::array<double, 4> v = vacanciesOf(target, 0, e0);
    ModelInputs m;
    m.target = &target;
    m.binder = &binder;
    m.air = &air;
    m.n = 2e-4;
    m.r = 10;
    m.t = 0.1;
    m.e0 = e0;
    m.i0 = 1e10;
    m.omega = discFraction(0.5, 20);
    m.airPerArea = s.path.airPerArea;
    const ElementRecord &el = db.elementsBySymbol.at(QStringLiteral("Pb"));
    for (int j : {4, 5}) {
        if (!lines.contains(kLineNames[j]))
            continue;
        const double expected =
            modelIntensity(m, el.mainLineEnergy[j], kMainLineWeight[j] * data.lYield[82], v[j == 4 ? 3 : 2], false);
        const double got = intensityOf(all.table1, QStringLiteral("Pb"), kLineNames[j]);
        QVERIFY2(qAbs(got / expected - 1) < 1e-12, qPrintable(kLineNames[j]));
    }
}

void TestFluoPhysics::filmOnBase_data()
{
    QTest::addColumn<double>("baseUnits"); // base formula units per film unit
    QTest::addColumn<bool>("mixingHides"); // a tablet of the same amounts hides the Cu
    QTest::addColumn<double>("incidence"); // degrees to the surface
    QTest::addColumn<double>("exit");
    QTest::newRow("thick base") << 3e4 << true << 45.0 << 45.0;
    QTest::newRow("thin base") << 30.0 << false << 45.0 << 45.0;
    QTest::newRow("thin base, grazing beam") << 30.0 << false << 10.0 << 80.0;
    QTest::newRow("thick base, grazing exit") << 3e4 << true << 70.0 << 5.0;
}

void TestFluoPhysics::filmOnBase()
{
    QFETCH(double, baseUnits);
    QFETCH(bool, mixingHides);
    QFETCH(double, incidence);
    QFETCH(double, exit);
    // 100 nm of Cu (8.96 g/cm3) on Si.
    const Composition film = make("Cu");
    const Composition base = make("Si");
    const double n = 8.96 * 1e-5 / 63.546;
    const double e0 = 12;
    const FluoSetup s = setupFor(film, base, e0, n, baseUnits, 0.05, true, true, incidence, exit);
    const LineIntensities all = linesOf(s);

    const ElementRecord &cu = *film.terms[0].element;
    const ElementRecord &si = *base.terms[0].element;
    const double omega = discFraction(0.5, 20);
    const double sinIn = std::sin(incidence * M_PI / 180), sinOut = std::sin(exit * M_PI / 180);
    auto path = [&](double e) { return std::exp(-s.path.airPerArea * air.absorption(e)); };
    // Along slanted paths: beam in, line out.
    auto slant = [&](double in, double out) { return in / sinIn + out / sinOut; };
    auto selfAbs = [&](double a) { return (1 - std::exp(-a)) / (a * sinIn); };
    auto filmMuT = [&](double e) { return n * film.absorption(e); };
    auto baseMuT = [&](double e) { return n * baseUnits * base.absorption(e); };

    // A film line sees the film alone, whatever lies below.
    const EmissionLine &ka1 = lineNamed(cu, 0, "Ka1");
    QVERIFY(ka1.energy > 0);
    const double cuExpected = path(ka1.energy) * ka1.rate * cu.yieldByShell[0].value * 1e10 * omega * n
                              * vacanciesOf(film, 0, e0)[0] * selfAbs(slant(filmMuT(e0), filmMuT(ka1.energy)));
    QVERIFY(qAbs(intensityOf(all.table2, QStringLiteral("Cu"), QStringLiteral("Ka1")) / cuExpected - 1) < 1e-12);

    // A base line: the beam after the film, the film again on the way out.
    const EmissionLine &siKa1 = lineNamed(si, 0, "Ka1");
    const double siExpected = path(siKa1.energy) * siKa1.rate * si.yieldByShell[0].value * 1e10 * omega
                              * std::exp(-slant(filmMuT(e0), filmMuT(siKa1.energy))) * n * baseUnits
                              * vacanciesOf(base, 0, e0)[0]
                              * selfAbs(slant(baseMuT(e0), baseMuT(siKa1.energy)));
    QVERIFY(qAbs(intensityOf(all.table2, QStringLiteral("Si"), QStringLiteral("Ka1")) / siExpected - 1) < 1e-12);

    // The same amounts mixed into one tablet are another sample.
    const LineIntensities mixed = linesOf(setupFor(film, base, e0, n, baseUnits, 0.05, false, false, incidence, exit));
    QCOMPARE(intensityOf(mixed.table2, QStringLiteral("Cu"), QStringLiteral("Ka1")) < 0.5 * cuExpected,
             mixingHides);
}

void TestFluoPhysics::secondary_data()
{
    // Fe Ka with secondary fluorescence over Fe Ka without, for 5 mg ZnO +
    // 5 mg Fe2O3 in 100 mg BN (as mole amounts per Fe2O3).
    QTest::addColumn<double>("e0");
    QTest::addColumn<bool>("film");
    QTest::addColumn<double>("lo");
    QTest::addColumn<double>("hi");
    QTest::newRow("Zn K ionised: Zn K lines excite Fe") << 10.0 << false << 1.15 << 1.35;
    QTest::newRow("below the Zn K edge: nothing excites Fe K") << 9.5 << false << 1.0 << 1.0;
    QTest::newRow("a film has none") << 10.0 << true << 1.0 << 1.0;
}

void TestFluoPhysics::secondary()
{
    QFETCH(double, e0);
    QFETCH(bool, film);
    QFETCH(double, lo);
    QFETCH(double, hi);
    Composition target;
    target.buildFromFormula(QStringLiteral("[ZnO]5[Fe2O3]5"), db);
    const Composition binder = make("BN");
    // Fe2O3 5 mg -> the composition's units; about 130 BN per unit, 0.28 cm.
    const double n = 5e-3 / target.molarMass() / 0.3848;
    const double r = 0.1 / 24.818 / (5e-3 / target.molarMass());
    const LineIntensities off = linesOf(setupFor(target, binder, e0, n, r, 0.28, film, false));
    const LineIntensities on = linesOf(setupFor(target, binder, e0, n, r, 0.28, film, true));
    for (const char *line : {"Ka1", "Kb1"}) {
        const double ratio = intensityOf(on.table2, QStringLiteral("Fe"), QLatin1String(line))
                             / intensityOf(off.table2, QStringLiteral("Fe"), QLatin1String(line));
        QVERIFY2(ratio >= lo && ratio <= hi, qPrintable(QString::number(ratio)));
    }
    // Table 1 sees the same secondary excitation of the K shell.
    const double t1 = intensityOf(on.table1, QStringLiteral("Fe"), QStringLiteral("Ka1"))
                      / intensityOf(off.table1, QStringLiteral("Fe"), QStringLiteral("Ka1"));
    QVERIFY(t1 >= lo && t1 <= hi);
    // Zn itself is excited by nothing in the sample.
    QCOMPARE(intensityOf(on.table2, QStringLiteral("Zn"), QStringLiteral("Ka1")),
             intensityOf(off.table2, QStringLiteral("Zn"), QStringLiteral("Ka1")));
}

void TestFluoPhysics::secondaryFollowsAngles_data()
{
    QTest::addColumn<double>("incidence");
    QTest::addColumn<double>("exit");
    QTest::newRow("10/80") << 10.0 << 80.0;
    QTest::newRow("80/10") << 80.0 << 10.0;
    QTest::newRow("30/60") << 30.0 << 60.0;
    QTest::newRow("90/90") << 90.0 << 90.0;
}

// In a thick tablet, Fe K excited by the Zn K lines over Fe K excited by the
// beam is, in de Boer's expression with slanted beam and line (a =
// mu(E0) / sin phi, b = mu(E) / sin theta, m_j = mu(E_j)): the primary
// tau(E0) / (sin phi (a + b)) against
//   1 / (2 sin phi) sum_j w_j (ln(1 + a/m_j)/a + ln(1 + b/m_j)/b) / (a + b),
// w_j the Zn line's production times Fe K's photoabsorption at E_j. Against
// 45/45 everything but the sum cancels.
void TestFluoPhysics::secondaryFollowsAngles()
{
    QFETCH(double, incidence);
    QFETCH(double, exit);
    Composition target;
    target.buildFromFormula(QStringLiteral("[ZnO]5[Fe2O3]5"), db);
    const Composition binder = make("BN");
    // 50 times the tablet of `secondary`: mu t above 100 at every energy.
    const double n = 50 * 5e-3 / target.molarMass() / 0.3848;
    const double r = 0.1 / 24.818 / (5e-3 / target.molarMass());
    auto enhancement = [&](double in, double out) {
        const double off = intensityOf(linesOf(setupFor(target, binder, 10, n, r, 14, false, false, in, out)).table2,
                                       QStringLiteral("Fe"), QStringLiteral("Ka1"));
        const double on = intensityOf(linesOf(setupFor(target, binder, 10, n, r, 14, false, true, in, out)).table2,
                                      QStringLiteral("Fe"), QStringLiteral("Ka1"));
        return on / off - 1;
    };
    int zn = -1, fe = -1;
    for (int i = 0; i < int(target.terms.size()); ++i) {
        if (target.terms[i].symbol == QLatin1String("Zn"))
            zn = i;
        if (target.terms[i].symbol == QLatin1String("Fe"))
            fe = i;
    }
    QVERIFY(zn >= 0 && fe >= 0);
    const ElementRecord &znRecord = *target.terms[zn].element;
    const double feKa1 = lineNamed(*target.terms[fe].element, 0, "Ka1").energy;
    auto mu = [&](double e) { return target.absorption(e) + r * binder.absorption(e); };
    auto expected = [&](double in, double out) {
        const double a = mu(10) / std::sin(in * M_PI / 180), b = mu(feKa1) / std::sin(out * M_PI / 180);
        double sum = 0;
        for (const EmissionLine &l : znRecord.linesByShell[0]) {
            const double m = mu(l.energy);
            const double w = l.rate * vacanciesOf(target, fe, l.energy)[0];
            sum += w * (std::log1p(a / m) / a + std::log1p(b / m) / b);
        }
        return sum;
    };
    const double got = enhancement(incidence, exit) / enhancement(45, 45);
    const double want = expected(incidence, exit) / expected(45, 45);
    QVERIFY2(qAbs(got / want - 1) < 1e-6, qPrintable(QStringLiteral("%1 vs %2").arg(got).arg(want)));
}

void TestFluoPhysics::intensitiesWorkedOutWhenInputsChange()
{
    Composition target = make("Fe2O3");
    const Composition binder = make("BN");
    LineIntensityCache cache;
    auto update = [&](double e0, bool secondary, bool t1 = true) {
        return cache.update(setupFor(target, binder, e0, 2e-4, 10, 0.1, false, secondary), kLineNames,
                            data.kYield, data.lYield, t1, true);
    };
    QVERIFY(update(10, true));
    const double first = cache.lines().table2.front().intensity;
    QVERIFY(!update(10, true)); // a repaint with the same inputs
    QCOMPARE(cache.lines().table2.front().intensity, first);
    QVERIFY(update(11, true));
    QVERIFY(update(11, false));
    QVERIFY(update(11, false, false));
    QVERIFY(cache.lines().table1.empty());
    target.terms[0].amount = 3; // the same formula object, another material
    QVERIFY(update(11, false, false));
    QVERIFY(!update(11, false, false));
}

void TestFluoPhysics::mLinesAgainstPyMca_data()
{
    // 10 mg of target in 100 mg BN, a 7 mm tablet, 1e10 photons/s, a 0.5 cm
    // detector at 20 cm behind 150 mm of air, the default Si detector, no
    // secondary fluorescence: tools/fluo_compare.py's M-line samples (then at 0 C). PyMca
    // 5.8's photons/s there through its own dry air (its rates times the same I0, solid angle and
    // detector), and its yield of the line's shell: xraylib's, which our data
    // carries, differs by up to 40 % for U, so PyMca's figure is carried over
    // to our yields before it is compared.
    QTest::addColumn<QString>("target");
    QTest::addColumn<double>("e0");
    QTest::addColumn<QString>("element");
    QTest::addColumn<QString>("line");
    QTest::addColumn<int>("shell");
    QTest::addColumn<double>("pymca");
    QTest::addColumn<double>("pymcaYield");
    QTest::newRow("UO2 5 keV: U Ma") << "UO2" << 5.0 << "U" << "Ma" << 8 << 615.44 << 0.045;
    QTest::newRow("UO2 5 keV: U Mb") << "UO2" << 5.0 << "U" << "Mb" << 7 << 427.46 << 0.05;
    QTest::newRow("UO2 5 keV: U Mg") << "UO2" << 5.0 << "U" << "Mg" << 6 << 42.048 << 0.013;
    QTest::newRow("PbO 3.5 keV: Pb Ma") << "PbO" << 3.5 << "Pb" << "Ma" << 8 << 8.396 << 0.029667;
    QTest::newRow("PbO 3.5 keV: Pb Mb") << "PbO" << 3.5 << "Pb" << "Mb" << 7 << 9.9918 << 0.031333;
    QTest::newRow("PbO 3.5 keV: Pb Mg") << "PbO" << 3.5 << "Pb" << "Mg" << 6 << 1.5588 << 0.006118;
}

void TestFluoPhysics::mLinesAgainstPyMca()
{
    QFETCH(QString, target);
    QFETCH(double, e0);
    QFETCH(QString, element);
    QFETCH(QString, line);
    QFETCH(int, shell);
    QFETCH(double, pymca);
    QFETCH(double, pymcaYield);
    const DensTable densities;
    SampleDocument doc(db, &densities);
    for (auto [key, value] :
         {std::pair<const char *, QString>{"target", target}, {"binder", QStringLiteral("BN")},
          {"target_density", QStringLiteral("2")}, {"binder_density", QStringLiteral("2")},
          {"target_mg", QStringLiteral("10")}, {"binder_mg", QStringLiteral("100")},
          {"diameter_mm", QStringLiteral("7")}, {"excitation_kev", QString::number(e0)},
          {"start_kev", QStringLiteral("1")}, {"end_kev", QString::number(e0)}, {"i0", QStringLiteral("1e10")},
          {"distance_cm", QStringLiteral("20")}, {"detector_radius_cm", QStringLiteral("0.5")},
          {"air_mm", QStringLiteral("150")}, {"secondary_fluorescence", QStringLiteral("false")},
          // PyMca's air was at 1.293 mg/cm3: dry air at 0 C, and ours is the chambers'.
          {"chamber_temperature_k", QStringLiteral("273.15")},
          {"table2", QStringLiteral("true")}}) {
        QString error;
        QVERIFY2(doc.set(QLatin1String(key), value, &error), qPrintable(error));
    }
    const double ours = intensityOf(doc.results().lines2.lines, element, line);
    QVERIFY2(ours > 0, "the line is listed and excited");
    const double yield = db.elementsBySymbol.at(element).yieldByShell[shell].value;
    const double expected = pymca * yield / pymcaYield;
    QVERIFY2(std::fabs(ours / expected - 1) < 0.2, qPrintable(QStringLiteral("%1 vs %2").arg(ours).arg(expected)));
}

QTEST_GUILESS_MAIN(TestFluoPhysics)
#include "test_fluo_physics.moc"
