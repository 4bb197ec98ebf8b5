// What users type and do in the window: tolerant numbers, refused junk with a
// word, actions only for changed fields, no drift, wanted values that cannot
// be met, cleared results, zoom before a plot, repaints, density suggestions.
#include "document/samplefile.h"
#include "app/mainwindow.h"
#include "app/numberinput.h"
#include "refdata/resources.h"
#include "denstables.h"
#include "filesizelimit.h"
#include "plotmouse.h"
#include "heldlock.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QAbstractButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTranslator>
#include <QtTest>

#include <cmath>
#include <memory>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#endif

namespace {
bool sameState(const SampleState &a, const SampleState &b)
{
    return a.tgtWeight == b.tgtWeight && a.bndWeight == b.bndWeight && a.cylDiam == b.cylDiam
        && a.tgtBndMolR == b.tgtBndMolR && a.tgtBndWtR == b.tgtBndWtR && a.tgtDens == b.tgtDens
        && a.bndDens == b.bndDens && a.cylThick == b.cylThick && a.bndPerTgt == b.bndPerTgt
        && a.tgtPerArea == b.tgtPerArea && a.film == b.film && a.baseThick == b.baseThick;
}

// Counts the paints of a widget.
class PaintCounter : public QObject {
public:
    int paints = 0;
    bool eventFilter(QObject *, QEvent *e) override
    {
        paints += e->type() == QEvent::Paint;
        return false;
    }
};
} // namespace

class TestInput : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void refusedFieldStaysMarked_data();
    void refusedFieldStaysMarked();
    void parseNumber_data();
    void parseNumber();
    void numberFields_data();
    void numberFields();
    void refusedPlotFieldKeepsItsNumber_data();
    void refusedPlotFieldKeepsItsNumber();
    void tabPassChangesNothing_data();
    void tabPassChangesNothing();
    void enterInWantedFieldApplies();
    void enterKeepsOpenedSample();
    void savedSampleHasTypedNumbers();
    void typedFormulas_data();
    void typedFormulas();
    void invalidTargetClearsResults_data();
    void invalidTargetClearsResults();
    void resultsFollowWithEqualRangeEnds();
    void sampleWithoutWeightsOrThicknessRecovers();
    void wantedValueMessages_data();
    void wantedValueMessages();
    void noZoomBeforeFirstPlot();
    void narrowZoomKeepsEndsApart();
    void controlsRepaint_data();
    void controlsRepaint();
    void densitySuggestion();
    void densityAppendedOnlyOnChange();
    void failedAppendIsReported();
    void lockedTableLeavesTheWindowFree();
    void japaneseMessages();

private:
    QLineEdit *field(const QString &name) { return w->findChild<QLineEdit *>(name); }
    QLabel *label(const char *name) { return w->findChild<QLabel *>(name); }
    QWidget *plot() { return w->findChild<QWidget *>("GView1"); }
    QString status() { return w->statusBar()->currentMessage(); }
    void enter(const QString &name, const QString &value)
    {
        field(name)->setText(value);
        QTest::keyClick(field(name), Qt::Key_Return);
    }
    // Key by key, as a user types; pasted where keys have no such letters.
    void type(const QString &name, const QString &value)
    {
        QLineEdit *f = field(name);
        f->clear();
        if (value.toLatin1() == value.toUtf8())
            QTest::keyClicks(f, value);
        else
            f->insert(value);
        QTest::keyClick(f, Qt::Key_Return);
    }
    QStringList allTexts()
    {
        QStringList t;
        for (QLineEdit *f : w->findChildren<QLineEdit *>())
            t << f->objectName() + '=' + f->text();
        for (QLabel *l : w->findChildren<QLabel *>())
            t << l->objectName() + '=' + l->text();
        return t;
    }
    void wheel(int delta)
    {
        const QPointF at(440, 100);
        QWheelEvent e(at, plot()->mapToGlobal(at.toPoint()), QPoint(), QPoint(0, delta), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(plot(), &e);
    }
    void mouse(QEvent::Type type, int x, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        sendMouse(plot(), type, x, mods);
    }

    QTemporaryDir workDir;
    std::unique_ptr<MainWindow> w;
};

void TestInput::initTestCase()
{
    initNorvexResources();
    QVERIFY(workDir.isValid());
    QDir::setCurrent(workDir.path());
}

void TestInput::init()
{
    QVERIFY(removeDensityTables());
    w = std::make_unique<MainWindow>();
    plot()->setFixedSize(800, 500);
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w.get()));
}

void TestInput::cleanup()
{
    w.reset();
}

// A refused text stays in the error style while other fields are used, and
// Escape brings back the number the sample uses.
void TestInput::refusedFieldStaysMarked_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("refused");
    QTest::addColumn<QString>("accepted"); // what Escape brings back
    QTest::newRow("emptied diameter") << "SetCylDiam" << "" << "7";
    QTest::newRow("typed-over weight") << "SetTgtWeight" << "15 kg" << "15 mg";
    QTest::newRow("negative distance") << "Distance" << "-1" << "20";
    QTest::newRow("ambiguous flux") << "I0Flux" << "1,500" << "1e+10";
    // A filter that is no formula was once no filter, unmarked.
    QTest::newRow("filter not a formula") << "Filter1Composition" << "Xx" << "Al";
    QTest::newRow("filter in lower case") << "Filter1Composition" << "fe" << "Al";
}

void TestInput::refusedFieldStaysMarked()
{
    QFETCH(QString, name);
    QFETCH(QString, refused);
    QFETCH(QString, accepted);
    enter("SetTgtCmp", "Fe2O3");
    enter("SetTgtBndMolR", "50");
    if (name == QLatin1String("SetTgtWeight"))
        type(name, accepted);
    QCOMPARE(field(name)->text(), accepted);
    const QString style = field(name)->styleSheet();
    const double diameter = w->sampleState().cylDiam;

    type(name, refused);
    QCOMPARE(field(name)->styleSheet(), errorStyle);
    // Other fields are used: the refused one keeps its text and its mark.
    type("SetBndWeight", "100");
    type("SetCalcPointE", "7.2");
    QCOMPARE(field(name)->text(), refused);
    QCOMPARE(field(name)->styleSheet(), errorStyle);
    QCOMPARE(w->sampleState().cylDiam, diameter);

    QTest::keyClick(field(name), Qt::Key_Escape);
    QCOMPARE(field(name)->text(), accepted);
    QCOMPARE(field(name)->styleSheet(), style);
    // Leaving the field now changes nothing, and a correction is taken.
    QTest::keyClick(field(name), Qt::Key_Tab);
    QCOMPARE(w->sampleState().cylDiam, diameter);
    type(name, accepted);
    QCOMPARE(field(name)->styleSheet(), style);
}

void TestInput::parseNumber_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("units");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<double>("value");
    const QStringList none, mg{"mg"}, keV{"keV"}, dens{"g/cm3", "g/cm-3"};
    QTest::newRow("point") << "1.5" << none << true << 1.5;
    QTest::newRow("comma without point") << "1,5" << none << true << 1.5;
    QTest::newRow("comma and point") << "1,500.5" << none << false << 0.0;
    // A comma before exactly three digits may group thousands: neither reading is taken.
    QTest::newRow("comma grouping or decimal") << "1,500" << none << false << 0.0;
    QTest::newRow("signed grouping or decimal") << "-12,250" << none << false << 0.0;
    QTest::newRow("grouping or decimal with unit") << "1,500 mg" << mg << false << 0.0;
    QTest::newRow("comma after 0") << "0,500" << none << true << 0.5;
    QTest::newRow("comma after four digits") << "1234,500" << none << true << 1234.5;
    QTest::newRow("comma before two digits") << "1,50" << none << true << 1.5;
    QTest::newRow("comma before four digits") << "1,5000" << none << true << 1.5;
    QTest::newRow("comma and exponent") << "1,500e3" << none << true << 1500.0;
    QTest::newRow("exponent") << "1e10" << none << true << 1e10;
    QTest::newRow("blanks around") << " 3 " << none << true << 3.0;
    QTest::newRow("negative") << "-2" << none << true << -2.0;
    QTest::newRow("unit with blank") << "15 mg" << mg << true << 15.0;
    QTest::newRow("unit without blank") << "15mg" << mg << true << 15.0;
    QTest::newRow("unit in capitals") << "15 MG" << mg << true << 15.0;
    QTest::newRow("comma and unit") << "1,5 mg" << mg << true << 1.5;
    QTest::newRow("energy") << "7.1 keV" << keV << true << 7.1;
    QTest::newRow("density") << "2.2 g/cm3" << dens << true << 2.2;
    QTest::newRow("other unit") << "15 kg" << mg << false << 0.0;
    QTest::newRow("unit the field has not") << "15 mg" << none << false << 0.0;
    QTest::newRow("unit alone") << "mg" << mg << false << 0.0;
    QTest::newRow("unit twice") << "15 mg mg" << mg << false << 0.0;
    QTest::newRow("empty") << "" << none << false << 0.0;
    QTest::newRow("word") << "abc" << none << false << 0.0;
    QTest::newRow("two points") << "1.2.3" << none << false << 0.0;
    QTest::newRow("overflow") << "1e999" << none << false << 0.0;
    QTest::newRow("inf") << "inf" << none << false << 0.0;
    QTest::newRow("nan") << "nan" << none << false << 0.0;
}

void TestInput::parseNumber()
{
    QFETCH(QString, text);
    QFETCH(QStringList, units);
    QFETCH(bool, ok);
    QFETCH(double, value);
    const auto v = numberinput::parse(text, units);
    QCOMPARE(bool(v), ok);
    if (ok)
        QCOMPARE(*v, value);
}

// Typed into the filled form of Fe2O3 at 50 mol % in BN.
void TestInput::numberFields_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<double>("value"); // what the field sets, in the state's units
    QTest::addColumn<QString>("message"); // in the status bar when refused
    QTest::newRow("weight with unit") << "SetTgtWeight" << "15 mg" << true << 0.015 << "";
    QTest::newRow("weight with comma") << "SetTgtWeight" << "1,5" << true << 0.0015 << "";
    QTest::newRow("diameter in mm") << "SetCylDiam" << "10 mm" << true << 1.0 << "";
    QTest::newRow("density with unit") << "SetTgtDens" << "2,2 g/cm3" << true << 2.2 << "";
    QTest::newRow("thickness in the chosen unit") << "SampleThickness" << "2 mm" << true << 0.2 << "";
    QTest::newRow("calculation point in keV") << "SetCalcPointE" << "7.1 keV" << true << 7.1 << "";
    QTest::newRow("weight with a thousands comma") << "SetTgtWeight" << "1,500 mg" << false << 0.0 << "1,500: write 1500 or 1.5";
    QTest::newRow("weight in another unit") << "SetTgtWeight" << "15 kg" << false << 0.0 << "Not a number: 15 kg";
    QTest::newRow("diameter in keV") << "SetCylDiam" << "7 keV" << false << 0.0 << "Not a number: 7 keV";
    QTest::newRow("thickness in cm while mm shows") << "SampleThickness" << "2 cm" << false << 0.0 << "Not a number: 2 cm";
    QTest::newRow("junk in a ratio") << "SetTgtBndMolR" << "half" << false << 0.0 << "Not a number: half";
    QTest::newRow("empty density") << "SetBndDens" << "" << false << 0.0 << "Not a number: ";
    QTest::newRow("overflow in the calculation point") << "SetCalcPointE" << "1e999" << false << 0.0 << "Not a number: 1e999";
    QTest::newRow("nan as wanted step") << "SetDMuT" << "nan" << false << 0.0 << "Not a number: nan";
    QTest::newRow("no diameter") << "SetCylDiam" << "0" << false << 0.0 << "Must be at least 0.000001 mm: 0";
    QTest::newRow("negative density") << "SetBndDens" << "-2" << false << 0.0 << "Must be at least 0.000001 g/cm3: -2";
    QTest::newRow("no target weight") << "SetTgtWeight" << "0 mg" << false << 0.0 << "Must be above 0: 0 mg";
    QTest::newRow("negative binder weight") << "SetBndWeight" << "-1" << false << 0.0 << "Must be 0 or more: -1";
    QTest::newRow("no binder weight") << "SetBndWeight" << "0" << true << 0.0 << "";
    QTest::newRow("0 mol %") << "SetTgtBndMolR" << "0" << false << 0.0 << "Must be above 0 and at most 100: 0";
    QTest::newRow("above 100 wt %") << "SetTgtBndWtR" << "100.5 %" << false << 0.0 << "Must be above 0 and at most 100: 100.5 %";
    QTest::newRow("no thickness") << "SampleThickness" << "0" << false << 0.0 << "Must be above 0: 0";
    // The fluorescence and detector fields are held to what the physics takes.
    QTest::newRow("no distance") << "Distance" << "0" << false << 0.0 << "Must be above 0: 0";
    QTest::newRow("negative I0") << "I0Flux" << "-1" << false << 0.0 << "Must be 0 or more: -1";
    QTest::newRow("negative filter") << "Filter1Thickness" << "-1" << false << 0.0 << "Must be 0 or more: -1";
    QTest::newRow("negative channel") << "MCAResolution" << "-0.01" << false << 0.0 << "Must be above 0: -0.01";
    QTest::newRow("no detector radius") << "DetRadius" << "0" << false << 0.0 << "Must be above 0: 0";
    // Below a physical floor a tablet weighs nothing and absorbs nothing.
    QTest::newRow("diameter below the floor") << "SetCylDiam" << "1e-320" << false << 0.0
                                              << "Must be at least 0.000001 mm: 1e-320";
    QTest::newRow("density below the floor") << "SetTgtDens" << "1e-320" << false << 0.0
                                             << "Must be at least 0.000001 g/cm3: 1e-320";
    // The plotted range lies where the cross sections are known, and increases.
    QTest::newRow("start below the data") << "StartE0" << "-3" << false << 0.0
                                          << "Must be from 0.1 to 500 keV, where the cross sections are known: -3";
    QTest::newRow("end beyond the data") << "EndE0" << "800 keV" << false << 0.0
                                         << "Must be from 0.1 to 500 keV, where the cross sections are known: 800 keV";
    QTest::newRow("start above the end") << "StartE0" << "30" << false << 0.0
                                         << "The energy range must increase: 30 to 20 keV";
    // What a sample file could not hold is refused where it is typed.
    QTest::newRow("huge flux") << "I0Flux" << "2e15" << false << 0.0 << "Too large: 2e15";
    QTest::newRow("huge end energy") << "EndE0" << "2e15" << false << 0.0 << "Too large: 2e15";
    QTest::newRow("huge wanted mu t") << "SetMuT" << "-2e15" << false << 0.0 << "Too large: -2e15";
}

void TestInput::numberFields()
{
    QFETCH(QString, name);
    QFETCH(QString, text);
    QFETCH(bool, ok);
    QFETCH(double, value);
    QFETCH(QString, message);
    enter("SetTgtCmp", "Fe2O3");
    enter("SetTgtBndMolR", "50");
    plot()->grab();
    const SampleState before = w->sampleState();
    const double pointBefore = w->calculationPoint();
    const QString result = label("MuPt")->text();

    type(name, text);
    plot()->grab();
    if (ok) {
        const SampleState &s = w->sampleState();
        const double got = name == "SetTgtWeight" ? s.tgtWeight
            : name == "SetBndWeight"               ? s.bndWeight
            : name == "SetCylDiam"                 ? s.cylDiam
            : name == "SetTgtDens"                 ? s.tgtDens
            : name == "SampleThickness"            ? s.cylThick
                                                   : w->calculationPoint();
        QVERIFY2(std::fabs(got - value) <= 1e-12 * std::fabs(value), qPrintable(QString::number(got)));
        QCOMPARE(field(name)->styleSheet(), inputStyle);
        return;
    }
    QCOMPARE(field(name)->styleSheet(), errorStyle);
    QCOMPARE(status(), message);
    QVERIFY(sameState(w->sampleState(), before));
    QCOMPARE(w->calculationPoint(), pointBefore);
    QCOMPARE(label("MuPt")->text(), result);
    for (const QString &t : allTexts())
        QVERIFY2(t.endsWith('=' + text) || !(t.contains("inf") || t.contains("nan", Qt::CaseInsensitive)),
                 qPrintable(t));
}

void TestInput::refusedPlotFieldKeepsItsNumber_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("accepted"); // another value, drawn differently
    QTest::addColumn<QString>("junk");
    QTest::newRow("distance") << "Distance" << "5 cm" << "5 m";
    QTest::newRow("excitation") << "ExtEnergy" << "12,5 keV" << "12.5.0";
    QTest::newRow("range end") << "EndE0" << "15" << "end";
}

// A refused text leaves the picture as the last accepted number drew it.
void TestInput::refusedPlotFieldKeepsItsNumber()
{
    QFETCH(QString, name);
    QFETCH(QString, accepted);
    QFETCH(QString, junk);
    enter("SetTgtCmp", "Fe2O3");
    const QImage before = plot()->grab().toImage();
    const QString own = field(name)->styleSheet();
    type(name, accepted);
    QCOMPARE(field(name)->styleSheet(), own);
    const QImage changed = plot()->grab().toImage();
    QVERIFY(changed != before);
    type(name, junk);
    QCOMPARE(field(name)->styleSheet(), errorStyle);
    QCOMPARE(status(), "Not a number: " + junk);
    QCOMPARE(plot()->grab().toImage(), changed);
}

void TestInput::tabPassChangesNothing_data()
{
    QTest::addColumn<bool>("filled");
    QTest::newRow("default form") << false;
    QTest::newRow("filled sample") << true;
}

// Focus passes through every field three times: nothing is recomputed and
// nothing drifts.
void TestInput::tabPassChangesNothing()
{
    QFETCH(bool, filled);
    if (filled) {
        type("SetTgtCmp", "Pt5O11");
        type("SetTgtDens", "10.2"); // in no table
        type("SetTgtBndWtR", "0.5");
        type("SetDMuT", "0.2");
        type("SetMuT", "2");
        // A film on its base: its base thickness takes input too.
        w->findChild<QRadioButton *>("FilmOnBase")->click();
        type("SetBaseThickness", "0.3");
    }
    QApplication::setActiveWindow(w.get());
    QVERIFY(QTest::qWaitForWindowActive(w.get()));
    field("SetTgtCmp")->setFocus();
    const SampleState before = w->sampleState();
    const double point = w->calculationPoint();
    const QStringList texts = allTexts();
    const int stops = 32;
    QSet<QString> visited;
    for (int i = 0; i < 3 * stops; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        visited.insert(QApplication::focusWidget()->objectName());
    }
    // Every field that takes input; a tablet's base thickness does not.
    for (QLineEdit *f : w->findChildren<QLineEdit *>())
        QVERIFY2(visited.contains(f->objectName()) || (!filled && f->objectName() == QLatin1String("SetBaseThickness")),
                 qPrintable(f->objectName()));
    QVERIFY(sameState(w->sampleState(), before));
    QCOMPARE(w->calculationPoint(), point);
    QCOMPARE(allTexts(), texts);
}

// Enter applies even an unchanged wanted value, as the workflow expects; the
// value the calculator wrote back is used at full precision.
void TestInput::enterInWantedFieldApplies()
{
    enter("SetTgtCmp", "Fe2O3");
    enter("SetTgtBndMolR", "20");
    QVERIFY(w->runMuTScan());
    QTest::keyClick(field("SetDMuT"), Qt::Key_Return); // shows "1"
    QVERIFY(w->runMuTScan());
    QVERIFY(std::fabs(w->calculatedDMuT() - 1) < 1e-9);
    const SampleState once = w->sampleState();
    for (int i = 0; i < 5; ++i)
        QTest::keyClick(field("SetTgtWeight"), Qt::Key_Return);
    const SampleState &again = w->sampleState();
    QCOMPARE(again.tgtWeight, once.tgtWeight);
    QVERIFY(std::fabs(again.cylThick / once.cylThick - 1) < 1e-12);
}

// Formulas as they were typed into the target field, with what it shows.
void TestInput::typedFormulas_data()
{
    QTest::addColumn<QString>("formula");
    QTest::addColumn<QString>("shown");
    QTest::newRow("capitals") << "FE2O3" << "FE2O3: did you mean Fe2O3?";
    QTest::newRow("heavy water") << "D2O" << "Unknown element: D";
    QTest::newRow("unknown symbol") << "Fe2O3Xx" << "Unknown element: Xx";
    QTest::newRow("lowercase") << "fe2o3" << "fe2o3: did you mean Fe2O3?";
    QTest::newRow("subscripts") << "Fe\u2082O\u2083" << "Fe2 O3 ";
    QTest::newRow("square group alone") << "[Fe2O3]" << "Square groups go as [Fe2O3]30[SiO2]70";
    QTest::newRow("hydrate, middle dot") << "CuSO4\u00b75H2O" << "Cu1 S1 O9 H10 ";
    QTest::newRow("hydrate, bullet") << "CuSO4\u20225H2O" << "Cu1 S1 O9 H10 ";
    QTest::newRow("hydrate, asterisk") << "CuSO4*5H2O" << "Cu1 S1 O9 H10 ";
    QTest::newRow("hydrate, point") << "CuSO4.5H2O" << "Cu1 S1 O9 H10 ";
    QTest::newRow("hydrate, blank") << "CuSO4 5H2O" << "Cu1 S1 O9 H10 ";
    QTest::newRow("point stays decimal") << "Fe2O3.5" << "Fe2 O3.5 ";
    QTest::newRow("point both ways") << "Al2O3.2SiO2.2H2O"
                                     << QStringLiteral("Al2O3.2SiO2.2H2O: write Al2O3·2SiO2·2H2O or Al2O3.2SiO2·2H2O");
    QTest::newRow("decimal commas") << "La0,7Sr0,3MnO3" << "La0.7 Sr0.3 Mn1 O3 ";
}

void TestInput::typedFormulas()
{
    QFETCH(QString, formula);
    QFETCH(QString, shown);
    type("SetTgtCmp", formula);
    QCOMPARE(label("ExtendedTgtMolecularForm")->text(), shown);
    QCOMPARE(w->targetComposition().valid, shown.endsWith(' '));
}

// An opened sample's numbers are shown rounded; Enter in them takes the full
// values, so the sample does not move.
void TestInput::enterKeepsOpenedSample()
{
    type("SetTgtCmp", "Pt5O11");
    type("SetTgtDens", "10.2"); // in no table
    type("SetTgtBndWtR", "0.5");
    type("SetDMuT", "0.2");
    const QString path = workDir.filePath("sample.json");
    w->saveSample(path);
    w = std::make_unique<MainWindow>();
    w->openSample(path);
    const SampleState before = w->sampleState();
    for (const char *name : {"SetTgtWeight", "SetBndWeight", "SetCylDiam", "SetTgtBndMolR",
                             "SetTgtBndWtR", "SetTgtDens", "SetBndDens", "SampleThickness",
                             "SetCalcPointE"})
        for (int i = 0; i < 3; ++i)
            QTest::keyClick(field(name), Qt::Key_Return);
    const SampleState &after = w->sampleState();
    for (auto m : {&SampleState::tgtWeight, &SampleState::bndWeight, &SampleState::cylThick,
                   &SampleState::tgtBndMolR, &SampleState::tgtBndWtR})
        QVERIFY2(std::fabs(after.*m / (before.*m) - 1) < 1e-12,
                 qPrintable(QString::number(after.*m, 'g', 17) + " " + QString::number(before.*m, 'g', 17)));
}

// A saved sample holds the numbers the fields took, units and commas too,
// and for a refused text the number still in use.
void TestInput::savedSampleHasTypedNumbers()
{
    enter("SetTgtCmp", "Fe2O3");
    type("EndE0", "18 keV");
    type("SetDMuT", "1,5");
    type("Distance", "12 cm");
    plot()->grab();
    type("Distance", "twelve");
    const QString path = workDir.filePath("typed.json");
    w->saveSample(path);
    SampleInputs in;
    QString error;
    QVERIFY2(readSampleFile(path, in, error), qPrintable(error));
    QCOMPARE(in.endKeV, 18.0);
    QCOMPARE(in.wantedEdgeStep, 1.5);
    QCOMPARE(in.distanceCm, 12.0);
}

void TestInput::invalidTargetClearsResults_data()
{
    QTest::addColumn<QString>("formula");
    QTest::addColumn<QString>("message");
    QTest::newRow("unknown element") << "Fe2O3Xx" << "Unknown element: Xx";
    QTest::newRow("deuterium") << "D2O" << "Unknown element: D";
    QTest::newRow("capitals") << "FE2O3" << "FE2O3: did you mean Fe2O3?";
    QTest::newRow("lowercase") << "fe2o3" << "fe2o3: did you mean Fe2O3?";
    QTest::newRow("square group without weight") << "[Fe2O3]" << "Square groups go as [Fe2O3]30[SiO2]70";
    QTest::newRow("brackets") << "Fe(OH" << "Brackets do not match: 1 \"(\" not closed";
    QTest::newRow("closing bracket first") << "]71OC" << "Brackets do not match: 1 \"]\" without \"[\"";
}

void TestInput::invalidTargetClearsResults()
{
    QFETCH(QString, formula);
    QFETCH(QString, message);
    enter("SetTgtCmp", "Fe2O3");
    plot()->grab();
    QVERIFY(!label("MuPt")->text().isEmpty());
    enter("SetTgtCmp", formula);
    plot()->grab();
    QCOMPARE(label("ExtendedTgtMolecularForm")->text(), message);
    QCOMPARE(label("ExtendedTgtMolecularForm")->styleSheet(), errorStyle);
    for (const char *name : {"dMut", "MuPt", "TransM"})
        QVERIFY2(label(name)->text().isEmpty(), name);
    QCOMPARE(w->calculationPoint() > 0.7, true); // not moved to a stray light element
    // The field is marked and the reason said in norvex-calc's words, and
    // stays marked while other fields are used.
    QCOMPARE(field("SetTgtCmp")->styleSheet(), errorStyle);
    QCOMPARE(status(), QStringLiteral("target: invalid formula \"%1\" (%2)").arg(formula, message));
    enter("SetCylDiam", "10");
    QCOMPARE(field("SetTgtCmp")->styleSheet(), errorStyle);
    enter("SetTgtCmp", "Fe2O3");
    QVERIFY(label("ExtendedTgtMolecularForm")->styleSheet() != errorStyle);
    QVERIFY(field("SetTgtCmp")->styleSheet() != errorStyle);
}

void TestInput::resultsFollowWithEqualRangeEnds()
{
    // Typed, equal ends are refused; a file may still hold them.
    QFile f(workDir.filePath(QStringLiteral("equal-ends.norvex")));
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("{\"target\": \"Fe2O3\", \"start_kev\": 10, \"end_kev\": 10}");
    f.close();
    w->openSample(f.fileName());
    QVERIFY(!w->runMuTScan());
    enter("SetTgtWeight", "20");
    plot()->grab();
    QCOMPARE(label("MuPt")->text(),
             QString::number(w->sampleMuT(w->calculationPoint() + 0.0001), 'g', 3));
}

// A formula without a density leaves a 1 mm tablet without weights; a
// diameter typed then left it without a thickness too, and the weights'
// 0/0 replaced the typed ratio: Wt % showed "nan", and neither a ratio nor
// a thickness typed later ever gave a tablet again (a random session's end).
void TestInput::sampleWithoutWeightsOrThicknessRecovers()
{
    enter("SetTgtCmp", "Fe2O3");
    enter("SetTgtBndMolR", "50");
    enter("SetTgtCmp", "Cs2ZrCl6"); // in no density table
    QVERIFY(field("SetTgtWeight")->text().isEmpty());
    enter("SetCylDiam", "10");
    QVERIFY(field("SampleThickness")->text().isEmpty());
    QCOMPARE(field("SetTgtBndMolR")->text(), QStringLiteral("50"));
    enter("SetTgtCmp", "Fe2O3");
    enter("SetTgtDens", "1");
    enter("SetTgtBndMolR", "100");
    QCOMPARE(field("SetTgtBndWtR")->text(), QStringLiteral("100"));
    enter("SampleThickness", "1");
    // 1 g/cm3 over 10 mm across and 1 mm thick, all target.
    QCOMPARE(field("SetTgtWeight")->text(), QStringLiteral("78.5"));
    QCOMPARE(field("SetBndWeight")->text(), QStringLiteral("0"));
    for (const QString &t : allTexts())
        QVERIFY2(!t.contains(QLatin1String("nan"), Qt::CaseInsensitive), qPrintable(t));
}

void TestInput::wantedValueMessages_data()
{
    QTest::addColumn<QString>("formula"); // empty: no target
    QTest::addColumn<QString>("point");   // calculation point typed first, if any
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("wanted");
    QTest::addColumn<QString>("message"); // %1: the target's own mu t
    QTest::newRow("mu t below the target's own") << "Fe2O3" << "" << "SetMuT" << "3"
                                                 << "The wanted \u03bct 3 is below the target's own %1";
    QTest::newRow("edge step off an edge") << "Fe2O3" << "8" << "SetDMuT" << "1"
                                           << "No edge at the calculation point: choose an element and edge";
    QTest::newRow("edge step before a target") << "" << "" << "SetDMuT" << "1"
                                               << "Enter a target formula first";
    QTest::newRow("mu t before a target") << "" << "" << "SetMuT" << "2.5"
                                          << "Enter a target formula first";
    QTest::newRow("edge step of 0") << "Fe2O3" << "" << "SetDMuT" << "0"
                                    << "The wanted \u0394\u03bct must be above 0";
}

void TestInput::wantedValueMessages()
{
    QFETCH(QString, formula);
    QFETCH(QString, point);
    QFETCH(QString, name);
    QFETCH(QString, wanted);
    QFETCH(QString, message);
    if (!formula.isEmpty())
        enter("SetTgtCmp", formula);
    enter("SetTgtDens", "5.24"); // the target alone: mu t 6.7 or so at the Fe K edge
    if (!point.isEmpty())
        enter("SetCalcPointE", point);
    const SampleState before = w->sampleState();
    const QStringList texts = allTexts();
    enter(name, wanted);
    const double own = before.tgtPerArea
        * w->targetComposition().absorption(w->calculationPoint() + 0.0001);
    QCOMPARE(status(), message.contains("%1") ? message.arg(QString::number(own, 'g', 3)) : message);
    QVERIFY(sameState(w->sampleState(), before));
    QStringList after = allTexts();
    after.removeAll(name + '=' + wanted);
    QVERIFY(after.size() == texts.size() - 1 || after == texts);
}

// Before anything was plotted there is no scale: the mouse changes nothing.
void TestInput::noZoomBeforeFirstPlot()
{
    plot()->grab(); // no target: a white plot
    wheel(120);
    mouse(QEvent::MouseButtonPress, 300);
    mouse(QEvent::MouseMove, 364);
    mouse(QEvent::MouseButtonRelease, 364);
    mouse(QEvent::MouseMove, 281, Qt::ShiftModifier);
    QCOMPARE(field("StartE0")->text(), QStringLiteral("5"));
    QCOMPARE(field("EndE0")->text(), QStringLiteral("20"));
    QCOMPARE(field("ExtEnergy")->text(), QStringLiteral("10"));
    enter("SetTgtCmp", "Fe2O3");
    plot()->grab();
    wheel(120);
    // Drawn now: one notch zooms in around the cursor.
    QVERIFY(field("StartE0")->text().toDouble() > 5);
    QVERIFY(field("EndE0")->text().toDouble() < 20);
}

void TestInput::narrowZoomKeepsEndsApart()
{
    enter("SetTgtCmp", "Fe2O3");
    enter("StartE0", "7.1120");
    enter("EndE0", "7.1125");
    for (int i = 0; i < 10; ++i) {
        plot()->grab();
        wheel(120);
        const auto start = numberinput::parse(field("StartE0")->text());
        const auto end = numberinput::parse(field("EndE0")->text());
        QVERIFY(start && end);
        QVERIFY2(*start < *end, qPrintable(field("StartE0")->text() + " " + field("EndE0")->text()));
        QVERIFY(field("StartE0")->text().section('.', 1).size() >= 3);
    }
    QVERIFY(w->runMuTScan());
}

void TestInput::controlsRepaint_data()
{
    QTest::addColumn<QString>("control");
    for (const char *name : {"SelTable1", "SelTable2", "IntensityPeak", "MCAResolution"})
        QTest::newRow(name) << QString::fromLatin1(name);
}

void TestInput::controlsRepaint()
{
    QFETCH(QString, control);
    enter("SetTgtCmp", "Fe2O3");
    PaintCounter counter;
    plot()->installEventFilter(&counter);
    QTest::qWait(50);
    const int before = counter.paints;
    if (auto *b = w->findChild<QAbstractButton *>(control))
        b->click();
    else
        type(control, "0.02");
    QTRY_VERIFY(counter.paints > before);
    plot()->removeEventFilter(&counter);
}

void TestInput::densitySuggestion()
{
    type("SetTgtCmp", "Fe2O3");
    QCOMPARE(field("SetTgtDens")->text(), QStringLiteral("5.2"));
    QCOMPARE(w->sampleState().tgtDens, 5.2);
    QCOMPARE(field("SetTgtDens")->styleSheet(), suggestionStyle);
    QVERIFY(field("SetTgtDens")->toolTip().contains(":Dens0.dat"));
    QVERIFY(!field("SetTgtDens")->toolTip().contains(", of ")); // one phase: none named
    // A 7 mm tablet 1 mm thick at 5.2 g/cm3.
    QCOMPARE(field("SetTgtWeight")->text(), QStringLiteral("200"));

    type("SetBndCmp", "C12H22O11");
    QCOMPARE(field("SetBndDens")->text(), QStringLiteral("1.5805"));
    type("SetTgtCmp", "Cu");
    QCOMPARE(field("SetTgtDens")->text(), QStringLiteral("8.96"));
    QVERIFY(field("SetTgtDens")->toolTip().contains("xraylib"));
    // Not in the tables: no density left over from Cu, nothing that needs one.
    type("SetTgtCmp", "Pt5O11");
    QCOMPARE(field("SetTgtDens")->text(), QString());
    QCOMPARE(field("SetTgtDens")->styleSheet(), errorStyle);
    QCOMPARE(field("SetTgtDens")->placeholderText(), QStringLiteral("No density known for Pt5O11: type one"));
    // The tip says what goes without it.
    QVERIFY(field("SetTgtDens")->toolTip().contains(QLatin1String("the thickness and the volume are not known")));
    // Silica has several phases: the tip says which the density is of.
    type("SetTgtCmp", "SiO2");
    QCOMPARE(field("SetTgtDens")->text(), QStringLiteral("2.648"));
    QCOMPARE(field("SetTgtDens")->toolTip(), QStringLiteral("Density last recorded for SiO2 in :Dens0.dat, of alpha-quartz"));
    type("SetTgtCmp", "Pt5O11");
    QCOMPARE(field("SetTgtWeight")->text(), QString());
    QCOMPARE(field("SampleThickness")->text(), QStringLiteral("1"));

    // A typed density is for its formula alone, and comes back with it.
    type("SetTgtDens", "10.2");
    QCOMPARE(field("SetTgtDens")->styleSheet(), inputStyle);
    QCOMPARE(field("SetTgtWeight")->text(), QStringLiteral("393"));
    type("SetTgtCmp", "Fe2O3");
    QCOMPARE(field("SetTgtDens")->text(), QStringLiteral("5.2"));
    QCOMPARE(w->sampleState().tgtDens, 5.2);
    type("SetTgtCmp", "Cs2ZrCl6");
    QCOMPARE(field("SetTgtDens")->styleSheet(), errorStyle);
    QVERIFY(!std::isfinite(w->sampleState().tgtDens));

    // The user's own table wins, its last entry first; a new window reads it.
    w.reset();
    QFile f(QStringLiteral("Dens.dat"));
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("Fe2O3\t5.24\tg/cm-3\nFe2O3\t5.1\tg/cm-3\n");
    f.close();
    w = std::make_unique<MainWindow>();
    type("SetTgtCmp", "Fe2O3");
    QCOMPARE(field("SetTgtDens")->text(), QStringLiteral("5.1"));
    QVERIFY(field("SetTgtDens")->toolTip().contains("Dens.dat"));
}

void TestInput::densityAppendedOnlyOnChange()
{
    enter("SetTgtCmp", "Fe2O3");
    QApplication::setActiveWindow(w.get());
    QVERIFY(QTest::qWaitForWindowActive(w.get()));
    QLineEdit *dens = field("SetTgtDens");
    dens->setFocus();
    QTest::keyClick(dens, Qt::Key_Tab); // left unchanged
    QVERIFY(!QFile::exists(QStringLiteral("Dens.dat")));
    type("SetTgtDens", "5,24 g/cm3");
    QTest::keyClick(dens, Qt::Key_Return); // Enter again, no change
    dens->setFocus();
    QTest::keyClick(dens, Qt::Key_Tab);
    QFile f(QStringLiteral("Dens.dat"));
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), QByteArray("Fe2O3\t5.24\tg/cm-3\n"));
    type("SetTgtDens", "junk");
    QCOMPARE(QFileInfo(f).size(), qint64(strlen("Fe2O3\t5.24\tg/cm-3\n")));
}

void TestInput::failedAppendIsReported()
{
    QVERIFY(QDir().mkdir(QStringLiteral("Dens.dat")));
    enter("SetTgtCmp", "Fe2O3");
    type("SetTgtDens", "5.24");
    QCOMPARE(status(), QStringLiteral("Cannot add the density to Dens.dat: not a regular file"));
    QCOMPARE(w->sampleState().tgtDens, 5.24);
    QVERIFY(QDir().rmdir(QStringLiteral("Dens.dat")));

    // The per-user table is named by its path.
    const QString perUser = DensTable::userTablePath();
    QVERIFY(QFile::remove(perUser) && QDir().mkpath(perUser));
    type("SetTgtDens", "5.3");
    QCOMPARE(status(), QStringLiteral("Cannot add the density to %1: not a regular file")
                           .arg(QDir::toNativeSeparators(perUser)));
    QVERIFY(QDir().rmdir(perUser));

#ifdef Q_OS_UNIX
    // The disk fills up halfway through the line.
    type("SetTgtDens", "5.2");
    w->statusBar()->clearMessage();
    {
        FileSizeLimit full(QFileInfo(QStringLiteral("Dens.dat")).size() + 4);
        QVERIFY(full.ok);
        type("SetTgtDens", "5.24");
    }
    // A file grown past the process's limit, as the system says it.
    QCOMPARE(status(), QStringLiteral("Cannot add the density to Dens.dat: ") + qt_error_string(EFBIG));
    QCOMPARE(w->sampleState().tgtDens, 5.24);
#endif
}

// Another program holding "Dens.dat" locked: the confirmed density is used
// at once, the window says the table is busy, and the line goes in, once,
// when the lock is free.
void TestInput::lockedTableLeavesTheWindowFree()
{
#ifndef Q_OS_UNIX
    QSKIP("needs flock");
#else
    enter("SetTgtCmp", "Fe2O3");
    {
        QFile table(QStringLiteral("Dens.dat"));
        QVERIFY(table.open(QIODevice::WriteOnly));
    }
    // Its own open file, so locked as by another process.
    HeldLock holder("Dens.dat");
    QVERIFY(holder.held());
    type("SetTgtDens", "5.24");
    const QString busy = QStringLiteral("Dens.dat is in use by another program: the density is kept for this "
                                        "sample and added to the table once it is free");
    QCOMPARE(status(), busy);
    QCOMPARE(w->sampleState().tgtDens, 5.24);
    QCOMPARE(QFileInfo(QStringLiteral("Dens.dat")).size(), qint64(0));

    holder.release();
    const QByteArray line("Fe2O3\t5.24\tg/cm-3\n");
    const auto tableBytes = [] {
        QFile f(QStringLiteral("Dens.dat"));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    QTRY_COMPARE(tableBytes(), line);
    // Cleared when the retries stop: nothing more is written after that.
    QTRY_COMPARE(status(), QString());
    QCOMPARE(tableBytes(), line);
#endif
}

void TestInput::japaneseMessages()
{
    QTranslator ja;
    QVERIFY(ja.load(QStringLiteral(":Norvex_ja_JP")));
    qApp->installTranslator(&ja);
    w = std::make_unique<MainWindow>();
    type("SetTgtCmp", "Fe2O3Xx");
    QCOMPARE(label("ExtendedTgtMolecularForm")->text(), QStringLiteral("未知の元素: Xx"));
    type("SetTgtWeight", "abc");
    QCOMPARE(status(), QStringLiteral("数値ではありません: abc"));
    type("SetDMuT", "1");
    QCOMPARE(status(), QStringLiteral("先に対象物質の組成を入力してください"));
    qApp->removeTranslator(&ja);
}

QTEST_MAIN(TestInput)
#include "test_input.moc"
