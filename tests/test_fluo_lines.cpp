// Which lines the two line models list, in which order and how strong, for
// iron samples of the shipped data and for elements made up here.
#include "tests/compositions.h"
#include "refdata/resources.h"
#include "fluorescence/detectionpath.h"
#include "fluorescence/fluolines.h"
#include "refdata/yieldcurve.h"

#include "fluotest.h"

#include <QtTest>

#include <algorithm>
#include <memory>

namespace {
// The order in which Table 1 lists an element's lines. It runs parallel to
// ElementRecord::mainLineEnergy, so index 1 is Ka1 in both.
const QStringList kLineNames{"Ka2", "Ka1", "Kb", "La2", "La1", "Lb1", "Lb2"};

// Iron's transitions in our data, by shell: K, L1, L2, L3.
const QStringList kIronLines{"Ka2", "Ka1", "Kb3", "Kb1", "Lb4", "Lb3", "Ln", "Lb1", "LI", "La2", "La1"};

// The lines of elements, without Table 2's scatter and escape peaks.
std::vector<FluoLine> elementLines(const std::vector<FluoLine> &lines)
{
    std::vector<FluoLine> out;
    for (const FluoLine &l : lines)
        if (l.kind == PeakKind::Line)
            out.push_back(l);
    return out;
}

// Drops scatter and escape peaks first, so the expected lists name element lines alone, in the
// order the model produced them.
QStringList namesOf(const std::vector<FluoLine> &lines)
{
    QStringList out;
    for (const FluoLine &l : elementLines(lines))
        out << l.symbol + QLatin1Char(' ') + l.name;
    return out;
}

// Looks at every kind of peak, scatter and escape included, as Table 2's maxIntensity does. An
// empty list gives 0, which table1Iron() relies on below the K edge.
double maxOf(const std::vector<FluoLine> &lines)
{
    double m = 0;
    for (const FluoLine &l : lines)
        m = std::max(m, l.intensity);
    return m;
}
} // namespace

class TestFluoLines : public QObject {
    Q_OBJECT
private slots:
    // Qt Test runs this before any _data function, so those can already read iron() from the
    // loaded database.
    void initTestCase();
    void table1Iron_data();
    void table1Iron();
    void table1OnlyInsideTheRange_data();
    void table1OnlyInsideTheRange();
    void table2Iron_data();
    void table2Iron();
    void onlyShellsE0Ionises_data();
    void onlyShellsE0Ionises();
    void elementInTargetAndBinder();
    void shellWithoutYield_data();
    void shellWithoutYield();

private:
    // Sample of 2e-4 target moles per cm2, 3 binder units per target unit,
    // 0.08 cm thick, seen through the form's default path.
    FluoSetup setupFor(const Composition &target, const Composition &binder, double e0)
    {
        FluoFields f = defaultFields();
        f.excitationEnergy = e0;
        // The three numbers must equal n, r and t in modelFor(), or the intensities compared with
        // the model will disagree.
        const FluoSample sample{&target, &binder, 2e-4, 3, 0.08};
        return makeFluoSetup(f, sample, detectionPath(f, air, filter1, filter2));
    }
    ModelInputs modelFor(const Composition &target, const Composition &binder, const FluoSetup &s)
    {
        // Inputs for modelIntensity(), the reference calculation that the computed intensities are
        // checked against.
        ModelInputs m;
        m.target = &target;
        m.binder = &binder;
        m.air = &air;
        m.n = 2e-4;
        m.r = 3;
        m.t = 0.08;
        m.e0 = s.excitationEnergy;
        // The beam and the detector disc are written out here, while setupFor() takes them from
        // defaultFields(). Intensities are compared as absolute values, so a change to those
        // defaults has to be repeated here.
        m.i0 = 1e10;
        m.omega = discFraction(0.5, 20);
        // Taken from the setup's own path, so both sides of the comparison use the same air layer.
        m.airPerArea = s.path.airPerArea;
        return m;
    }
    const ElementRecord &iron() const { return db.elementsBySymbol.at(QStringLiteral("Fe")); }

    // Declared first and so destroyed last, after the compositions made from its records.
    XrayDatabase db;
    YieldCurve kYield{};
    YieldCurve lYield{};
    Composition air;
    Composition filter1;
    Composition filter2;
};

void TestFluoLines::initTestCase()
{
    // Has to come first: the yield curves are read from resource paths, which resolve only once
    // the resources are registered.
    initNorvexResources();
    db.load();
    loadYieldCurve(kYield.data(), 130, QStringLiteral(":FYields/y-K.txt"));
    loadYieldCurve(lYield.data(), 130, QStringLiteral(":FYields/y-L.txt"));
    air = airOf(db);
    filter1 = composition(db, "Al");
    // The curves start as zeros. A zero K yield for iron (Z = 26) would make all its K lines
    // vanish, so a failure here stops the run before the other tests.
    QVERIFY(kYield[26] > 0);
}

void TestFluoLines::table1Iron_data()
{
    QTest::addColumn<double>("e0");
    QTest::addColumn<bool>("excited");
    QTest::newRow("10 keV") << 10.0 << true;
    // The edge comes from the loaded data, so this row and the next stay 10 eV either side of it
    // if the data change.
    QTest::newRow("just above the K edge") << iron().edgeEnergy[0] + 0.01 << true;
    QTest::newRow("just below the K edge") << iron().edgeEnergy[0] - 0.01 << false;
}

void TestFluoLines::table1Iron()
{
    QFETCH(double, e0);
    QFETCH(bool, excited);
    const Composition target = composition(db, "Fe2O3");
    const Composition binder = composition(db, "C6H10O5");
    const FluoSetup setup = setupFor(target, binder, e0);
    Spectrum spectrum;
    Table1Lines t1;
    computeTable1(setup, kLineNames, kYield, lYield, linearGrid(5, 20), spectrum, t1);

    // Iron's L lines and every line of O, C and H lie below 5 keV; a K shell
    // the beam cannot ionise gives no K lines at all.
    QCOMPARE(namesOf(t1.lines), excited ? QStringList({"Fe Ka2", "Fe Ka1", "Fe Kb"}) : QStringList());
    // Terms are counted per compound, excited or not: Fe and O of the target plus C, H and O of
    // the binder. Oxygen counts twice.
    QCOMPARE(t1.termCount, 5);
    const ModelInputs m = modelFor(target, binder, setup);
    // Term 0 is iron, the first element of the formula, and shell 0 is K.
    const double jump = vacanciesOf(target, 0, e0)[0];
    // Ka1 (K-L3) twice as strong as Ka2 (K-L2), before absorption.
    const double weights[] = {5.0 / 17, 10.0 / 17, 2.0 / 17};
    // The list is empty below the edge, so that row checks no intensities here.
    for (int j = 0; j < int(t1.lines.size()); ++j) {
        const FluoLine &l = t1.lines[j];
        QCOMPARE(l.energy, iron().mainLineEnergy[j]);
        // The model is run with the whole K yield at this line's energy. Dividing by it cancels
        // absorption, sample and detector and leaves the line's share of the K emission, 10/17 for
        // Ka1.
        const double perWeight = modelIntensity(m, l.energy, kYield[26], jump, false);
        QVERIFY2(qAbs(l.intensity / perWeight - weights[j]) < 1e-9, qPrintable(l.name));
    }
    QCOMPARE(t1.maxIntensity, maxOf(t1.lines));
    QCOMPARE(t1.maxIntensity > 0, excited);
}

void TestFluoLines::table1OnlyInsideTheRange_data()
{
    QTest::addColumn<double>("start");
    QTest::addColumn<double>("end");
    QTest::addColumn<QStringList>("names");
    const auto &e = iron().mainLineEnergy;
    // Both ends of the range are exclusive: a line exactly on the start is dropped, and in the
    // next row so is one exactly on the end.
    QTest::newRow("starting on Ka1") << e[1] << 20.0 << QStringList{"Fe Kb"};
    QTest::newRow("ending on Kb") << 5.0 << e[2] << QStringList{"Fe Ka2", "Fe Ka1"};
    // Ends below the K lines at about 6.4 keV. Lb2 is asked for in kLineNames, but iron has no
    // such transition in the data, so it is skipped.
    QTest::newRow("L lines in range") << 0.5 << 6.0 << QStringList{"Fe La2", "Fe La1", "Fe Lb1"};
    // No energy is both above 0 and below -3, so a reversed range gives an empty list.
    QTest::newRow("range running downwards") << 0.0 << -3.0 << QStringList{};
}

void TestFluoLines::table1OnlyInsideTheRange()
{
    QFETCH(double, start);
    QFETCH(double, end);
    QFETCH(QStringList, names);
    const Composition target = composition(db, "Fe");
    // An empty composition stands for no binder; its 3 units per target unit then add no lines.
    const Composition binder;
    Spectrum spectrum;
    Table1Lines t1;
    computeTable1(setupFor(target, binder, 10), kLineNames, kYield, lYield, linearGrid(start, end), spectrum, t1);
    QCOMPARE(namesOf(t1.lines), names);
}

void TestFluoLines::table2Iron_data()
{
    QTest::addColumn<double>("e0");
    QTest::addColumn<bool>("kExcited");
    QTest::newRow("10 keV") << 10.0 << true;
    QTest::newRow("just above the K edge") << iron().edgeEnergy[0] + 0.01 << true;
    QTest::newRow("just below the K edge") << iron().edgeEnergy[0] - 0.01 << false;
}

void TestFluoLines::table2Iron()
{
    QFETCH(double, e0);
    QFETCH(bool, kExcited);
    const Composition target = composition(db, "Fe");
    const Composition binder;
    const FluoSetup setup = setupFor(target, binder, e0);
    Spectrum spectrum;
    Table2Lines t2;
    computeTable2(setup, linearGrid(5, 20), spectrum, t2);

    // Every transition, inside the plotted range or not, of the shells E0
    // ionises: the first four lines are the K shell's.
    QStringList expected;
    // mid(4) skips the four K lines. The L shells are still ionised just below the K edge, so
    // seven lines remain.
    for (const QString &n : kIronLines.mid(kExcited ? 0 : 4))
        expected << QStringLiteral("Fe ") + n;
    QCOMPARE(namesOf(t2.lines), expected);
    // Iron keeps its entry below the K edge too, because its L lines are still listed.
    QCOMPARE(t2.elementZ, std::vector<int>{26});
    QCOMPARE(t2.elementSymbol, std::vector<QString>{QStringLiteral("Fe")});
    QCOMPARE(int(t2.elementSpectra.size()), 1);

    const ModelInputs m = modelFor(target, binder, setup);
    const ElementRecord &fe = iron();
    // Walks t2.lines in step with the record, shell by shell. This needs iron's lines to come
    // before any scatter or escape peak. The name comparison above has already ended the test if
    // lines are missing, so the index stays in range.
    int i = 0;
    for (int k = kExcited ? 0 : 1; k < 4; ++k) {
        // Table 2 takes the yield and line rates from the element record, where Table 1 uses the
        // yield curve and fixed line weights.
        const double yield = fe.yieldByShell[k].value;
        const double jump = vacanciesOf(target, 0, e0)[k];
        for (const EmissionLine &line : fe.linesByShell[k]) {
            const FluoLine &l = t2.lines[i++];
            QCOMPARE(l.energy, line.energy);
            QCOMPARE(l.element, 0);
            const double expectedIntensity = modelIntensity(m, line.energy, line.rate * yield, jump, false);
            QVERIFY2(qAbs(l.intensity - expectedIntensity) <= 1e-9 * expectedIntensity, qPrintable(l.name));
            QVERIFY(l.intensity > 0);
        }
    }
    QCOMPARE(t2.maxIntensity, maxOf(t2.lines));
}

void TestFluoLines::onlyShellsE0Ionises_data()
{
    // Bi edges: K 90.5, L1 16.4, L2 15.7, L3 13.4 keV.
    QTest::addColumn<double>("e0");
    QTest::addColumn<QStringList>("shells"); // of the Bi lines in Table 2
    QTest::addColumn<QStringList>("table1"); // Bi's principal lines
    const QStringList lLines{"La2", "La1", "Lb1", "Lb2"};
    QTest::newRow("17 keV: all L shells, no K") << 17.0 << QStringList{"L1", "L2", "L3"} << lLines;
    // Between the L3 and L2 edges only L3 is ionised. Lb1 fills an L2 vacancy and drops out, while
    // La2, La1 and Lb2 belong to L3 and stay.
    QTest::newRow("15 keV: L3 alone") << 15.0 << QStringList{"L3"} << QStringList{"La2", "La1", "Lb2"};
    QTest::newRow("12 keV: no Bi K or L line") << 12.0 << QStringList{} << QStringList{};
    QTest::newRow("95 keV: K too") << 95.0 << QStringList{"K", "L1", "L2", "L3"}
                                   << QStringList{"Ka2", "Ka1", "Kb"} + lLines;
}

void TestFluoLines::onlyShellsE0Ionises()
{
    QFETCH(double, e0);
    QFETCH(QStringList, shells);
    QFETCH(QStringList, table1);
    const Composition target = composition(db, "Bi2O3");
    const Composition binder = composition(db, "BN");
    LineIntensities all;
    // One call fills both all.table1 and all.table2, so the two lists checked below come from the
    // same calculation.
    computeLineIntensities(setupFor(target, binder, e0), kLineNames, kYield, lYield, true, true, all);
    const ElementRecord &bi = *target.terms[0].element;
    const QStringList shellNames{"K", "L1", "L2", "L3"};
    QStringList seen;
    for (const FluoLine &l : elementLines(all.table2)) {
        if (l.symbol != QLatin1String("Bi"))
            continue;
        QVERIFY2(l.intensity > 0, qPrintable(l.name));
        // Finds a line's shell by looking its name up in K to L3. M lines match none of these, so
        // the 12 keV row yields no shell although M lines are listed. Shells are noted on first
        // sight, so their order is checked as well.
        for (int k = 0; k < 4; ++k)
            for (const EmissionLine &line : bi.linesByShell[k])
                if (line.name == l.name && !seen.contains(shellNames[k]))
                    seen << shellNames[k];
    }
    QCOMPARE(seen, shells);
    QStringList principal;
    for (const FluoLine &l : all.table1)
        if (l.symbol == QLatin1String("Bi"))
            principal << l.name;
    QCOMPARE(principal, table1);
    // Bi has a box of its own only while it shows a line: its M lines (M
    // edges at 2.6-4 keV) at every E0 here, none at 2 keV.
    for (const double e : {e0, 2.0}) {
        Spectrum spectrum;
        Table2Lines t2;
        LineIntensities at;
        // The two steps of Table 2: intensities first, then fillTable2 spreads them over a grid.
        // Both need a setup with the same E0.
        computeLineIntensities(setupFor(target, binder, e), kLineNames, kYield, lYield, true, true, at);
        fillTable2(at, setupFor(target, binder, e), linearGrid(1, 20), spectrum, t2);
        // 83 is bismuth. The count must be exactly 1 when it has lines, and 0 at 2 keV, where no
        // listed shell is ionised.
        QCOMPARE(std::count(t2.elementZ.begin(), t2.elementZ.end(), 83), e > 2.6 ? 1 : 0);
    }
}

void TestFluoLines::elementInTargetAndBinder()
{
    // Two iron terms: 2 Fe per target unit, 1 Fe per binder unit, 3 binder
    // units per target unit.
    const Composition target = composition(db, "Fe2O3");
    // Per target unit this gives 2 iron atoms from the target and 3 x 1 from the binder, so each
    // binder line is 3/2 as strong as its target twin.
    const Composition binder = composition(db, "Fe");
    const FluoSetup setup = setupFor(target, binder, 10);
    const EnergyGrid grid = linearGrid(5, 20);

    Spectrum s1;
    Table1Lines t1;
    computeTable1(setup, kLineNames, kYield, lYield, grid, s1, t1);
    // Table 1 lists lines per term and does not add up the same element, so iron's three K lines
    // appear twice.
    QCOMPARE(namesOf(t1.lines), QStringList({"Fe Ka2", "Fe Ka1", "Fe Kb", "Fe Ka2", "Fe Ka1", "Fe Kb"}));
    for (int j = 0; j < 3; ++j) {
        QCOMPARE(t1.lines[j + 3].energy, t1.lines[j].energy);
        // Equal energies mean equal absorption, which cancels in the ratio and leaves the atom
        // counts.
        QVERIFY(qAbs(t1.lines[j + 3].intensity / t1.lines[j].intensity - 3.0 / 2) < 1e-12);
    }

    Spectrum s2;
    Table2Lines t2;
    computeTable2(setup, grid, s2, t2);
    const std::vector<FluoLine> lines2 = elementLines(t2.lines);
    const int fe = kIronLines.size();
    QVERIFY(int(lines2.size()) > 2 * fe);
    // The lines come in term order: iron of the target, oxygen, iron of the binder. The last fe
    // entries are therefore the binder's.
    const int binderStart = int(lines2.size()) - fe;
    for (int j = 0; j < fe; ++j) {
        const FluoLine &a = lines2[j];
        const FluoLine &b = lines2[binderStart + j];
        QCOMPARE(b.name, a.name);
        // Both terms point to element 0; the second iron term reuses the entry of the first
        // instead of adding one.
        QCOMPARE(b.element, 0);
        QCOMPARE(a.element, 0);
        QVERIFY(qAbs(b.intensity / a.intensity - 3.0 / 2) < 1e-12);
    }
    for (int j = fe; j < binderStart; ++j)
        QCOMPARE(lines2[j].symbol, QStringLiteral("O"));
    // One spectrum and one check box per element, in order of first appearance.
    QCOMPARE(t2.elementZ, std::vector<int>({26, 8}));
    QCOMPARE(t2.elementSymbol, std::vector<QString>({QStringLiteral("Fe"), QStringLiteral("O")}));
    QCOMPARE(int(t2.elementSpectra.size()), 2);
    double ironSum = 0;
    for (int i = 0; i < kScanPoints; ++i) {
        // The total is the elements' spectra with the scatter and escape peaks.
        const double parts = t2.elementSpectra[0][i] + t2.elementSpectra[1][i] + t2.scatterSpectrum[i]
                             + t2.escapeSpectrum[i];
        // The tolerance is relative, and <= lets points pass where both sides are zero.
        QVERIFY(qAbs(parts - s2[i]) <= 1e-12 * s2[i]);
        ironSum += t2.elementSpectra[0][i];
    }
    // Both iron terms feed the one iron spectrum: in counts per channel its
    // sum over the range is the intensity of all iron K lines, of both terms.
    double ironK = 0;
    for (const FluoLine &l : t2.lines)
        if (l.element == 0 && l.energy > 5)
            ironK += l.intensity;
    // Turns a sum over scan points into counts: each point stands for a grid step, and a channel
    // is 0.01 keV wide.
    const double channels = (grid[1] - grid[0]) / 0.01;
    QVERIFY(qAbs(ironSum * channels / ironK - 1) < 1e-6);
}

void TestFluoLines::shellWithoutYield_data()
{
    QTest::addColumn<bool>("l3Yield");
    QTest::addColumn<QStringList>("names");
    QTest::newRow("K yield absent") << true << QStringList{"Xx La1"};
    QTest::newRow("no yield at all") << false << QStringList{};
}

void TestFluoLines::shellWithoutYield()
{
    QFETCH(bool, l3Yield);
    QFETCH(QStringList, names);
    // Like lithium in some tables: K lines, but no K yield (-1).
    auto xx = std::make_unique<ElementRecord>();
    xx->symbol = QStringLiteral("Xx");
    xx->atomicNumber = 40;
    xx->atomicWeight = 90;
    // E0 is 20 keV below, above the K edge at 18, so the K shell is ionised and only its yield can
    // keep the K lines out.
    xx->edgeEnergy = {{18, 2.5, 2.3, 2.2, 0.4}};
    xx->coefC = {{100, 20, 15, 10, -1}};
    xx->coefD = {{10, 2, 1, 1, -1}};
    xx->linesByShell[0] = {{"Ka1", "K", 15.7, 0.6}, {"Kb1", "K", 17.6, 0.1}};
    xx->linesByShell[3] = {{"La1", "L3", 2.04, 0.8}};
    // The K yield is never set, whichever row runs. Without the L3 yield too, La1 has to vanish as
    // well.
    if (l3Yield)
        xx->yieldByShell[3] = {QStringLiteral("L3"), 0.2};
    Composition target;
    target.addTerm(QStringLiteral("Xx"), *xx, 1);
    // Set by hand because the composition is put together with addTerm() rather than by
    // composition().
    target.valid = true;
    const Composition binder;

    Spectrum spectrum;
    Table2Lines t2;
    computeTable2(setupFor(target, binder, 20), linearGrid(1, 20), spectrum, t2);
    QCOMPARE(namesOf(t2.lines), names);
    for (const FluoLine &l : elementLines(t2.lines))
        QVERIFY(l.intensity > 0);
    // An element without a single line gets no entry, so the list is empty in the second row.
    QCOMPARE(t2.elementZ.size(), size_t(names.isEmpty() ? 0 : 1));
    // A yield of -1 multiplied in as if it were a number would pull the spectrum below zero; this
    // loop would catch that.
    for (double v : spectrum)
        QVERIFY(v >= 0);
}

// Nothing is painted here, so a core application without a GUI is enough.
QTEST_GUILESS_MAIN(TestFluoLines)
#include "test_fluo_lines.moc"
