// The shipped reference data: reproducible from its generator, faithful to
// xraylib where the program reads it, and loadable without complaint.
#include "absorption/composition.h"
#include "fluorescence/excitation.h"
#include "refdata/resources.h"
#include "refdata/xraydatabase.h"
#include "refdata/yieldcurve.h"
#include "tools/accuracy.h"
#include "tools/refgen.h"
#include "messagecapture.h"

#include <xraylib.h>

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <cmath>

namespace {

// The M lines the table may list: Siegbahn's names where they are in use.
struct MLine {
    const char *name;
    int shell;
    std::vector<int> lines;
};

const MLine *mLine(const QString &name)
{
    static const std::vector<MLine> lines = {
        {"M1N2", M1_SHELL, {M1N2_LINE}}, {"M1N3", M1_SHELL, {M1N3_LINE}}, {"M2M4", M2_SHELL, {M2M4_LINE}},
        {"M2N1", M2_SHELL, {M2N1_LINE}}, {"M2N4", M2_SHELL, {M2N4_LINE}}, {"M2O1", M2_SHELL, {M2O1_LINE}},
        {"M2O4", M2_SHELL, {M2O4_LINE}}, {"M2P4", M2_SHELL, {M2P4_LINE}}, {"M3M5", M3_SHELL, {M3M5_LINE}},
        {"M3N1", M3_SHELL, {M3N1_LINE}}, {"M3N4", M3_SHELL, {M3N4_LINE}}, {"Mg", M3_SHELL, {M3N5_LINE}},
        {"M3O1", M3_SHELL, {M3O1_LINE}}, {"Mz2", M4_SHELL, {M4N2_LINE}}, {"M4N3", M4_SHELL, {M4N3_LINE}},
        {"Mb", M4_SHELL, {M4N6_LINE}},   {"M4O2", M4_SHELL, {M4O2_LINE}}, {"M4O6", M4_SHELL, {M4O6_LINE}},
        {"Mz1", M5_SHELL, {M5N3_LINE}},  {"Ma", M5_SHELL, {M5N6_LINE, M5N7_LINE}},
        {"M5O3", M5_SHELL, {M5O3_LINE}}};
    for (const MLine &l : lines)
        if (name == QLatin1String(l.name))
            return &l;
    return nullptr;
}

} // namespace

class TestRefData : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void generatorReproducesCommittedFiles_data();
    void generatorReproducesCommittedFiles();
    void tableLayout();
    void elementsMatchXraylib_data();
    void elementsMatchXraylib();
    void combinedLinesAreRateWeighted();
    void regionCurvesArePhysical();
    void mLinesListed_data();
    void mLinesListed();
    void accuracy();
    void crossSectionsAtDataEnds_data();
    void crossSectionsAtDataEnds();
    void cascadeMatchesXraylib_data();
    void cascadeMatchesXraylib();
    void totalGridFollowsCurves();
    void edgeJumps_data();
    void edgeJumps();
    void yieldCurves();

private:
    XrayDatabase db;
    double kYield[150] = {};
    double lYield[150] = {};
};

void TestRefData::initTestCase()
{
    initNorvexResources();
    db.load();
    loadYieldCurve(kYield, 130, QStringLiteral(":FYields/y-K.txt"));
    loadYieldCurve(lYield, 130, QStringLiteral(":FYields/y-L.txt"));
}

void TestRefData::generatorReproducesCommittedFiles_data()
{
    QTest::addColumn<QString>("file");
    for (const char *f : {"XrayDataBase2.txt", "FYields/y-K.txt", "FYields/y-L.txt", "Dens0.dat", "Scattering.txt"})
        QTest::newRow(f) << QString::fromLatin1(f);
}

void TestRefData::generatorReproducesCommittedFiles()
{
    QFETCH(QString, file);
    static QTemporaryDir dir;
    static const bool written = refgen::writeReferenceData(dir.path().toStdString());
    QVERIFY(written);
    QFile fresh(dir.filePath(file));
    QFile committed(QStringLiteral(NORVEX_RESOURCES "/") + file);
    QVERIFY(fresh.open(QIODevice::ReadOnly));
    QVERIFY(committed.open(QIODevice::ReadOnly));
    const QByteArray a = fresh.readAll(), b = committed.readAll();
    if (a != b) {
        int i = 0;
        while (i < a.size() && i < b.size() && a[i] == b[i])
            ++i;
        QFAIL(qPrintable(QStringLiteral("%1 differs from the generator's output at byte %2; "
                                        "rebuild it with norvex_gen_refdata")
                             .arg(file)
                             .arg(i)));
    }
}

void TestRefData::tableLayout()
{
    QFile f(QStringLiteral(NORVEX_RESOURCES "/XrayDataBase2.txt"));
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = f.readAll().split('\n');
    QCOMPARE(lines.size(), 103); // 102 lines, each ending in CR LF
    QVERIFY(lines.last().isEmpty());
    // The ruler, schema, header and closing rows span every column; element
    // rows hold the table's own columns (M lines and M yields included) and
    // then their precise data.
    const QList<QByteArray> ruler = lines[0].chopped(1).split(',');
    const int width = ruler.size();
    QVERIFY(width > kPreciseFirstColumn);
    for (int i = 0; i < width; ++i)
        QCOMPARE(ruler[i].toInt(), i);
    for (int i = 0; i < 102; ++i) {
        QVERIFY2(lines[i].endsWith('\r'), qPrintable(QString::number(i)));
        const int n = lines[i].chopped(1).split(',').size();
        if (i < 3 || i == 101)
            QCOMPARE(n, width);
        else
            QVERIFY2(n > kPreciseFirstColumn && n <= width, qPrintable(QString::number(i)));
    }
    const QList<QByteArray> schema = lines[1].chopped(1).split(',');
    for (int i = kPreciseFirstColumn; i < width; ++i)
        QCOMPARE(schema[i], QByteArray("#"));
    // The last definitions before the precise data: the M yields.
    QCOMPARE(schema[kPreciseFirstColumn - 1], QByteArray("w-M5"));
    QVERIFY(lines[1].startsWith("#,IDLINE,"));
    QVERIFY(lines[2].startsWith("#"));
    QVERIFY(lines[3].startsWith("H,1,"));
    QVERIFY(lines[100].startsWith("Cf,98,"));
    QVERIFY(lines[101].startsWith("#"));

    // The schema row loads without a single complaint.
    XrayDatabase quiet;
    {
        MessageCapture capture;
        QVERIFY(quiet.loadFrom(QStringLiteral(":XrayDataBase2.txt")));
        QCOMPARE(capture.messages, QStringList());
    }
    for (int z = 1; z <= 98; ++z) {
        QCOMPARE(quiet.elementsByZ.at(z).atomicNumber, z);
        QCOMPARE(quiet.elementsBySymbol.at(quiet.elementsByZ.at(z).symbol).atomicNumber, z);
        QVERIFY2(quiet.elementsByZ.at(z).precise.present, qPrintable(QString::number(z)));
    }
}

void TestRefData::elementsMatchXraylib_data()
{
    QTest::addColumn<int>("z");
    QTest::addColumn<QString>("symbol");
    for (auto e : {std::pair<int, const char *>{8, "O"}, {26, "Fe"}, {29, "Cu"}, {42, "Mo"},
                   {58, "Ce"}, {78, "Pt"}, {82, "Pb"}, {98, "Cf"}})
        QTest::newRow(e.second) << e.first << QString::fromLatin1(e.second);
}

void TestRefData::elementsMatchXraylib()
{
    QFETCH(int, z);
    QFETCH(QString, symbol);
    const ElementRecord &el = db.elementsBySymbol.at(symbol);
    QCOMPARE(el.atomicNumber, z);
    QVERIFY(qFuzzyCompare(el.atomicWeight, AtomicWeight(z, nullptr)));

    const int shells[5] = {K_SHELL, L1_SHELL, L2_SHELL, L3_SHELL, M1_SHELL};
    for (int k = 0; k < 5; ++k) {
        const double e = EdgeEnergy(z, shells[k], nullptr);
        QCOMPARE(el.edgeEnergy[k], e > 0 ? e : -1.0);
    }
    // Principal lines Ka2, Ka1, Kb (K-M3), La2, La1, Lb1, in keV; 0 where absent.
    const int principal[6] = {KL2_LINE, KL3_LINE, KM3_LINE, L3M4_LINE, L3M5_LINE, L2M4_LINE};
    for (int j = 0; j < 6; ++j) {
        const double e = LineEnergy(z, principal[j], nullptr);
        QVERIFY2(std::fabs(el.mainLineEnergy[j] - (e > 0 ? e : 0)) < 1e-6,
                 qPrintable(QString::number(j)));
    }
    const int yieldShells[kShellSlots] = {K_SHELL,  L1_SHELL, L2_SHELL, L3_SHELL, M1_SHELL,
                                          M2_SHELL, M3_SHELL, M4_SHELL, M5_SHELL};
    const char *names[kShellSlots] = {"K", "L1", "L2", "L3", "M1", "M2", "M3", "M4", "M5"};
    for (int p = 0; p < kShellSlots; ++p) {
        xrl_error *error = nullptr;
        const double w = FluorYield(z, yieldShells[p], &error);
        xrl_error_free(error);
        if (w > 0) {
            QCOMPARE(el.yieldByShell[p].shell, QString::fromLatin1(names[p]));
            QVERIFY(std::fabs(el.yieldByShell[p].value - w) < 1e-6);
        } else {
            QCOMPARE(el.yieldByShell[p].value, -1.0);
        }
    }

    // The precise data: all nine edges, Coster-Kronig factors, and the shell
    // photoabsorption well above each shell's edge.
    const int allShells[9] = {K_SHELL,  L1_SHELL, L2_SHELL, L3_SHELL, M1_SHELL,
                              M2_SHELL, M3_SHELL, M4_SHELL, M5_SHELL};
    for (int k = 0; k < 9; ++k) {
        const double e = EdgeEnergy(z, allShells[k], nullptr);
        QCOMPARE(edgeEnergyAt(el, k), e > 0 ? e : -1.0);
    }
    const int transitions[3] = {FL12_TRANS, FL13_TRANS, FL23_TRANS};
    for (int i = 0; i < 3; ++i) {
        xrl_error *error = nullptr;
        const double f = CosKronTransProb(z, transitions[i], &error);
        QCOMPARE(costerKronig(el, CosterKronig(i)), error ? -1.0 : f);
        xrl_error_free(error);
    }
    // Within a shell vacancies move by Coster-Kronig transitions alone (no
    // line and no Auger transition of xraylib's goes from L1 to L2).
    struct Within {
        int from, to, trans;
    };
    for (const Within &w : {Within{ShellL1, ShellL2, FL12_TRANS}, Within{ShellL1, ShellL3, FL13_TRANS},
                            Within{ShellL2, ShellL3, FL23_TRANS}, Within{ShellM1, ShellM5, FM15_TRANS},
                            Within{ShellM3, ShellM5, FM35_TRANS}, Within{ShellM4, ShellM5, FM45_TRANS}}) {
        xrl_error *error = nullptr;
        const double f = CosKronTransProb(z, w.trans, &error);
        QVERIFY(std::fabs(el.precise.transfer.to[w.from][w.to] - (error ? 0.0 : f)) < 1e-6);
        xrl_error_free(error);
    }
    // K vacancies reach L3 by Ka1 (omega_K times its rate) and by Auger
    // transitions on top of it.
    const double viaKa1 = FluorYield(z, K_SHELL, nullptr) * RadRate(z, KL3_LINE, nullptr);
    if (z > 10)
        QVERIFY(el.precise.transfer.to[ShellK][ShellL3] > viaKa1);
    for (int s = 0; s < kShellSlots; ++s) {
        const double edge = EdgeEnergy(z, yieldShells[s], nullptr);
        QCOMPARE(shellPhotoAbsorption(el, s, edge), 0.0);
        for (double e : {edge * 1.2, edge * 2.5}) {
            const double ref = CS_Photo_Partial(z, yieldShells[s], e, nullptr);
            if (edge < kDataLowKeV || e > kDataHighKeV || !(ref > 0))
                continue;
            // The fit's goal: 0.5 % from 1 keV up, 2 % below.
            QVERIFY2(std::fabs(shellPhotoAbsorption(el, s, e) / ref - 1) < (e >= 1 ? 0.005 : 0.02),
                     qPrintable(QStringLiteral("%1 shell %2 at %3 keV").arg(symbol).arg(s).arg(e)));
        }
    }

    // Every M line is xraylib's transition (Ma the rate-weighted M5-N6,7),
    // filed under its own shell with that shell's yield.
    for (int s = M1_SHELL; s <= M5_SHELL; ++s) {
        for (const EmissionLine &l : el.linesByShell[s]) {
            const MLine *m = mLine(l.name);
            QVERIFY2(m, qPrintable(l.name));
            QCOMPARE(m->shell, s);
            QCOMPARE(l.shell, QString::fromLatin1(names[s]));
            double rate = 0, weighted = 0;
            for (int line : m->lines) {
                rate += RadRate(z, line, nullptr);
                weighted += RadRate(z, line, nullptr) * LineEnergy(z, line, nullptr);
            }
            QVERIFY2(std::fabs(l.rate / rate - 1) < 1e-5, qPrintable(l.name));
            QVERIFY2(std::fabs(l.energy - weighted / rate) < 1e-6, qPrintable(l.name));
            QVERIFY(el.yieldByShell[s].value > 0);
        }
    }

    // Ka1 is the single transition K-L3.
    const auto &k = el.linesByShell[0];
    const auto ka1 = std::find_if(k.begin(), k.end(), [](const EmissionLine &l) {
        return l.name == QLatin1String("Ka1");
    });
    QVERIFY(ka1 != k.end());
    QCOMPARE(ka1->shell, QStringLiteral("K"));
    QVERIFY(std::fabs(ka1->energy - LineEnergy(z, KL3_LINE, nullptr)) < 1e-6);
    QVERIFY(std::fabs(ka1->rate / RadRate(z, KL3_LINE, nullptr) - 1) < 1e-5);

    // The mass absorption follows xraylib well inside the K region.
    const double e = std::max(el.edgeEnergy[0] * 1.3, 2.0);
    if (e < 40) {
        const double ref = CS_Total(z, e, nullptr);
        QVERIFY2(std::fabs(massAbsorption(el, e) / ref - 1) < 0.05,
                 qPrintable(QStringLiteral("%1 at %2 keV: %3 vs %4")
                                .arg(symbol)
                                .arg(e)
                                .arg(massAbsorption(el, e))
                                .arg(ref)));
    }
}

void TestRefData::combinedLinesAreRateWeighted()
{
    // Pb Lb2,15 = L3-N4 + L3-N5 and Kb2 = K-N2 + K-N3.
    struct Case {
        int slot;
        const char *name;
        int t1, t2;
    };
    const ElementRecord &pb = db.elementsByZ.at(82);
    for (const Case &c : {Case{3, "Lb215", L3N4_LINE, L3N5_LINE}, Case{0, "Kb2", KN2_LINE, KN3_LINE}}) {
        const double r1 = RadRate(82, c.t1, nullptr), r2 = RadRate(82, c.t2, nullptr);
        const double e1 = LineEnergy(82, c.t1, nullptr), e2 = LineEnergy(82, c.t2, nullptr);
        QVERIFY(r1 > 0 && r2 > 0);
        const auto &lines = pb.linesByShell[c.slot];
        const auto it = std::find_if(lines.begin(), lines.end(), [&](const EmissionLine &l) {
            return l.name == QLatin1String(c.name);
        });
        QVERIFY2(it != lines.end(), c.name);
        QVERIFY(std::fabs(it->rate / (r1 + r2) - 1) < 1e-5);
        QVERIFY(std::fabs(it->energy - (r1 * e1 + r2 * e2) / (r1 + r2)) < 1e-6);
    }
    // The principal Lb2 is the same combination.
    QVERIFY(std::fabs(pb.mainLineEnergy[6] - pb.linesByShell[3][4].energy) < 1e-6);
    QCOMPARE(pb.linesByShell[3][4].name, QStringLiteral("Lb215"));
}

void TestRefData::regionCurvesArePhysical()
{
    // Wherever a region has coefficients the curve is positive and does not
    // rise towards lower energies, from its edge up to the next higher edge.
    for (int z = 1; z <= 98; ++z) {
        const ElementRecord &el = db.elementsByZ.at(z);
        for (int k = 0; k < 5; ++k) {
            const double c = el.coefC[k], d = el.coefD[k];
            if (c < 0 && d < 0)
                continue;
            QVERIFY2(c > 0 && d > 0, qPrintable(QStringLiteral("Z %1 region %2").arg(z).arg(k)));
            QVERIFY(el.edgeEnergy[k] > 0);
            const double lambdaMax = kHcKeVAngstrom / el.edgeEnergy[k];
            QVERIFY2(3 * c / (4 * d) >= lambdaMax * (1 - 1e-5),
                     qPrintable(QStringLiteral("Z %1 region %2 turns over").arg(z).arg(k)));
        }
    }
}

void TestRefData::accuracy()
{
    const refgen::AccuracyReport r = refgen::measureAccuracy(db, kYield, lYield);
    const QByteArray report = QByteArray::fromStdString(refgen::formatReport(r));

    QCOMPARE(int(r.elements.size()), 98);
    for (const refgen::ElementDeviation &d : r.elements) {
        const QByteArray z = QByteArray::number(d.z);
        QVERIFY2(d.total.median <= 0.002, "total median, Z " + z);
        QVERIFY2(d.total.max <= 0.02, "total worst, Z " + z);
        QVERIFY2(d.photo.median <= 0.002, "photo median, Z " + z);
        QVERIFY2(d.photo.max <= 0.02, "photo worst, Z " + z);
        QVERIFY2(d.stepMax <= 0.003, "edge step, Z " + z);
        // The whole span of the data, 0.1 to 500 keV: within the fit's goal
        // from 1 keV up; below, the median within it, single points a few
        // per cent off next to the N and O edges, whose jumps xraylib places
        // up to 6 % away from its edge energies.
        QVERIFY2(d.fullHigh.median <= 0.002, "1-500 keV median, Z " + z);
        QVERIFY2(d.fullHigh.max <= 0.01, "1-500 keV worst, Z " + z);
        QVERIFY2(d.fullLow.median <= 0.005, "0.1-1 keV median, Z " + z);
        QVERIFY2(d.fullLow.max <= 0.08, "0.1-1 keV worst, Z " + z);
    }
    for (const refgen::SampleDeviation &s : r.samples) {
        QVERIFY2(std::fabs(s.stepDeviation()) <= 0.003, s.name.c_str());
        QVERIFY2(std::fabs(s.muTDeviation()) <= 0.005, s.name.c_str());
        QVERIFY2(std::fabs(s.muTBelowDeviation()) <= 0.005, s.name.c_str());
    }
    QCOMPARE(int(r.samples.size()), 20);
    QVERIFY(r.kYieldMaxDeviation <= 0.02);
    QVERIFY(r.lYieldMaxDeviation <= 0.02);
    if (QTest::currentTestFailed())
        qInfo().noquote() << report;
}

void TestRefData::mLinesListed_data()
{
    QTest::addColumn<QString>("symbol");
    QTest::addColumn<QStringList>("lines"); // listed among others
    QTest::newRow("Fe: none") << "Fe" << QStringList{};
    QTest::newRow("Sn: M4-N2") << "Sn" << QStringList{"Mz2"};
    QTest::newRow("W") << "W" << QStringList{"Ma", "Mb", "Mg", "Mz1", "Mz2"};
    QTest::newRow("Pb") << "Pb" << QStringList{"Ma", "Mb", "Mg", "Mz1", "Mz2", "M2N4"};
    QTest::newRow("Bi") << "Bi" << QStringList{"Ma", "Mb", "Mg", "Mz1", "Mz2"};
    QTest::newRow("U") << "U" << QStringList{"Ma", "Mb", "Mg", "Mz1", "Mz2", "M2N4"};
}

void TestRefData::mLinesListed()
{
    QFETCH(QString, symbol);
    QFETCH(QStringList, lines);
    const ElementRecord &el = db.elementsBySymbol.at(symbol);
    QStringList listed;
    for (int s = M1_SHELL; s <= M5_SHELL; ++s)
        for (const EmissionLine &l : el.linesByShell[s])
            listed << l.name;
    if (lines.isEmpty())
        QCOMPARE(listed, QStringList());
    for (const QString &l : lines)
        QVERIFY2(listed.contains(l), qPrintable(l + " of " + listed.join(' ')));
    // Ma and Mb are the strongest lines of M5 and M4: what the F-XAFS check
    // reads at those edges.
    for (auto [shell, name] : {std::pair{M5_SHELL, "Ma"}, std::pair{M4_SHELL, "Mb"}}) {
        if (!lines.contains(QLatin1String(name)))
            continue;
        const auto &shellLines = el.linesByShell[shell];
        const auto strongest = std::max_element(shellLines.begin(), shellLines.end(),
                                                [](const EmissionLine &a, const EmissionLine &b) { return a.rate < b.rate; });
        QCOMPARE(strongest->name, QString::fromLatin1(name));
    }
}

void TestRefData::crossSectionsAtDataEnds_data()
{
    QTest::addColumn<double>("energy");
    QTest::addColumn<double>("goal"); // the fit's: 2 % below 1 keV, 0.5 % above
    QTest::newRow("0.1 keV, the low end") << 0.1 << 0.02;
    QTest::newRow("400 keV") << 400.0 << 0.005;
    QTest::newRow("500 keV, the high end") << 500.0 << 0.005;
}

void TestRefData::crossSectionsAtDataEnds()
{
    QFETCH(double, energy);
    QFETCH(double, goal);
    for (int z = 1; z <= 98; ++z) {
        const ElementRecord &el = db.elementsByZ.at(z);
        const double ref = CS_Total(z, energy, nullptr);
        QVERIFY2(std::fabs(massAbsorption(el, energy) / ref - 1) <= goal,
                 qPrintable(QStringLiteral("Z %1: %2 vs %3").arg(z).arg(massAbsorption(el, energy)).arg(ref)));
    }
}

void TestRefData::cascadeMatchesXraylib_data()
{
    QTest::addColumn<QString>("formula");
    QTest::addColumn<double>("e0");
    QTest::addColumn<int>("shell");
    QTest::addColumn<int>("line");     // xraylib's transition of that shell
    QTest::addColumn<double>("gain"); // at least this much over no cascade
    // L lines with E0 above the K edge: about 10x what L3 ionisation alone gives.
    QTest::newRow("SnO2 (in cellulose), 35 keV: Sn La1") << "SnO2" << 35.0 << 3 << L3M5_LINE << 8.0;
    QTest::newRow("BaCO3, 40 keV: Ba La1") << "BaCO3" << 40.0 << 3 << L3M5_LINE << 8.0;
    QTest::newRow("BaCO3, 40 keV: Ba Lb1") << "BaCO3" << 40.0 << 2 << L2M4_LINE << 5.0;
    QTest::newRow("BaCO3, 40 keV: Ba Lb3") << "BaCO3" << 40.0 << 1 << L1M3_LINE << 1.3;
    QTest::newRow("Fe2O3, 10 keV: Fe La1") << "Fe2O3" << 10.0 << 3 << L3M5_LINE << 8.0;
    // M lines fed by L vacancies, and by K vacancies through L.
    QTest::newRow("UO2, 20 keV: U Mb") << "UO2" << 20.0 << 7 << M4N6_LINE << 2.0;
    QTest::newRow("PbO, 20 keV: Pb Ma") << "PbO" << 20.0 << 8 << M5N7_LINE << 5.0;
    QTest::newRow("PbO, 100 keV: Pb Ma") << "PbO" << 100.0 << 8 << M5N7_LINE << 20.0;
    // Below the L edges: M ionisation and M Coster-Kronig transfer only.
    QTest::newRow("UO2 (in BN), 5 keV: U Ma") << "UO2" << 5.0 << 8 << M5N7_LINE << 1.0;
    QTest::newRow("PbO, 3.5 keV: Pb Mb") << "PbO" << 3.5 << 7 << M4N6_LINE << 1.0;
}

void TestRefData::cascadeMatchesXraylib()
{
    // The same computation on xraylib's data: its Kissel photoionisation
    // with the full cascade, per line of the shell; ours is the shell's
    // vacancies times its yield, per gram of the element.
    QFETCH(QString, formula);
    QFETCH(double, e0);
    QFETCH(int, shell);
    QFETCH(int, line);
    QFETCH(double, gain);
    Composition c;
    c.buildFromFormula(formula, db);
    const ElementRecord &el = *c.terms[0].element;
    const int z = el.atomicNumber;
    const double ours = shellVacancies(c, 0, e0)[shell] * el.yieldByShell[shell].value
        / (c.terms[0].amount * el.atomicWeight);
    const double rate = RadRate(z, line, nullptr);
    const double ref = CS_FluorLine_Kissel_Cascade(z, line, e0, nullptr) / rate;
    QVERIFY2(std::fabs(ours / ref - 1) < 0.05, qPrintable(QStringLiteral("%1 vs %2").arg(ours).arg(ref)));
    const double alone = CS_FluorLine_Kissel_no_Cascade(z, line, e0, nullptr) / rate;
    QVERIFY2(ours >= gain * alone * 0.999, qPrintable(QStringLiteral("%1 vs %2 alone").arg(ours).arg(alone)));
}

void TestRefData::totalGridFollowsCurves()
{
    // The grid that serves the scans stays within 1e-4 of the curves it was
    // sampled from, at every energy, edges and piece starts included.
    for (int z = 1; z <= 98; ++z) {
        const CrossSections &cs = db.elementsByZ.at(z).precise;
        double worst = 0, at = 0;
        for (int i = 0; i < 20000; ++i) {
            const double e = 0.1 * std::pow(3000.0, i / 19999.0);
            const double x = std::log(e);
            const double exact = cs.photo.at(e, x) + cs.scattering.at(e, x);
            const double dev = std::fabs(cs.total(e, x) / exact - 1);
            if (dev > worst) {
                worst = dev;
                at = e;
            }
        }
        // Just above and at each edge, the two sides stay apart.
        for (int k = 0; k < kPreciseEdgeCount; ++k) {
            const double e = cs.edgeEnergy[k];
            if (e > 0.3 && e < 150)
                for (double p : {e, e * (1 + 1e-12)})
                    QCOMPARE(cs.total(p, std::log(p)), cs.photo.at(p, std::log(p)) + cs.scattering.at(p, std::log(p)));
        }
        QVERIFY2(worst <= 1e-4, qPrintable(QStringLiteral("Z %1 at %2 keV: %3").arg(z).arg(at).arg(worst)));
    }
}

void TestRefData::edgeJumps_data()
{
    QTest::addColumn<QString>("symbol");
    QTest::addColumn<int>("edge");
    QTest::addColumn<int>("shell");
    for (auto c : {std::tuple<const char *, int, int>{"Fe", 0, K_SHELL}, {"Cu", 0, K_SHELL},
                   {"Pb", 1, L1_SHELL}, {"Pb", 2, L2_SHELL}, {"Pb", 3, L3_SHELL},
                   {"Pb", 6, M3_SHELL}, {"Pt", 8, M5_SHELL}, {"U", 7, M4_SHELL},
                   // xraylib's data jumps 2 % above its O and N K edge energies
                   // and 0.5 % above At MIII.
                   {"O", 0, K_SHELL}, {"N", 0, K_SHELL}, {"At", 6, M3_SHELL}})
        QTest::newRow(qPrintable(QStringLiteral("%1 %2").arg(std::get<0>(c)).arg(std::get<1>(c))))
            << QString::fromLatin1(std::get<0>(c)) << std::get<1>(c) << std::get<2>(c);
}

void TestRefData::edgeJumps()
{
    QFETCH(QString, symbol);
    QFETCH(int, edge);
    QFETCH(int, shell);
    Composition c;
    c.buildFromFormula(symbol, db);
    QVERIFY(c.valid);
    const ElementRecord &el = *c.terms[0].element;
    const int z = el.atomicNumber;
    const double e = edgeEnergyAt(el, edge);
    QCOMPARE(e, EdgeEnergy(z, shell, nullptr));
    // Just above the edge the jump is xraylib's step there, per mole.
    const double step = (refgen::totalAtEdge(z, e, +1) - refgen::totalAtEdge(z, e, -1)) * el.atomicWeight;
    QVERIFY2(std::fabs(c.edgeJump(e * (1 + 1e-9), 0, edge) / step - 1) < 0.003,
             qPrintable(QStringLiteral("%1 vs %2").arg(c.edgeJump(e * (1 + 1e-9), 0, edge)).arg(step)));
    QCOMPARE(c.edgeJump(e, 0, edge), 0.0);
    // Well above, a K shell's share (hard X-rays) still follows xraylib's K-shell
    // photoabsorption. (The L shells' shares, carried from their jump ratios,
    // differ from xraylib's subshell cross sections by up to a third; the
    // fluorescence work reads shellPhotoAbsorption for those.)
    if (shell == K_SHELL && e > 2) {
        const double far = e * 1.7;
        const double ref = CS_Photo_Partial(z, shell, far, nullptr) * el.atomicWeight;
        QVERIFY2(std::fabs(c.edgeJump(far, 0, edge) / ref - 1) < 0.03,
                 qPrintable(QStringLiteral("%1 vs %2").arg(c.edgeJump(far, 0, edge)).arg(ref)));
    }
}

void TestRefData::yieldCurves()
{
    QCOMPARE(kYield[0], 0.0);
    QCOMPARE(lYield[0], 0.0);
    for (int z = 121; z < 130; ++z) {
        QCOMPARE(kYield[z], 0.0);
        QCOMPARE(lYield[z], 0.0);
    }
    // Independently of the fit: iron and lead against xraylib.
    QVERIFY(std::fabs(kYield[26] - FluorYield(26, K_SHELL, nullptr)) < 0.02);
    QVERIFY(std::fabs(lYield[82] - FluorYield(82, L3_SHELL, nullptr)) < 0.02);
    for (int z = 1; z < 120; ++z) {
        QVERIFY(kYield[z] <= kYield[z + 1]);
        QVERIFY(lYield[z] <= lYield[z + 1]);
    }
    QVERIFY(kYield[120] < 1);
}

QTEST_GUILESS_MAIN(TestRefData)
#include "test_refdata.moc"
